/*
 * Checks the visual HTML report end to end: report data goes through VisualReportFormatter into a
 * file, and the page is read back and searched for titles, counts, pictures and figures. The write
 * helper joins both halves, so a test sees the returned result and the page of the same run. The
 * sound level test also parses the printed figures and computes them a second time from the
 * reference map over the same zone, speakers and grid. Where pictures are wanted, the formatter is
 * handed the address of a ScaleManager, which is therefore declared first and outlives it.
 */
#include "core/geometry/scale_manager.h"
#include "core/rendering/spl_figures.h"
#include "core/rendering/spl_reference.h"
#include "core/rendering/spl_renderer.h"
#include "core/rendering/spl_scene.h"
#include "core/reports/visual_report_formatter.h"
#include "support/test_env.h"

#include "html_check.h"
#include "report_test_data.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace divuzez;

namespace {

// The sample project with outlines, a column in the lobby and the patio
// visited on the plotter but left without speakers.
ReportData visual_sample() {
    ReportData data = test::sample_report();
    Json& zones = data.zones_data["zones"];
    zones[0]["points"] = Json::array({{-50, -50}, {300, -50}, {300, 300}, {-50, 300}});
    zones[1]["points"] = Json::array({{400, 0}, {700, 0}, {700, 200}, {400, 200}});
    // An empty object keeps the zone in the layout with zero speakers, which differs from the null
    // layout that turns the whole report into its zones form.
    data.speaker_layout["b"] = Json::object();
    // The column at (60, 60) lies inside the first outline, which runs from -50 to 300 on both
    // axes.
    data.obstruction_layout =
        Json{{"1", {{"o1", {{"id", "o1"}, {"position", {60, 60}}, {"type", "Column"}}}}}};
    return data;
}

// Keeps the outcome of a run beside its page, because warnings are read from the result and markup
// from the file.
struct Written {
    ReportGenerationResult result;
    QString html;
};

// Generates first and reads the file afterwards. The folder is static and the file name fixed, so
// a later call overwrites the earlier page; the text is already held in the returned value by
// then.
Written write(VisualReportFormatter& formatter, const ReportData& data) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("visual.html"));
    Written written{formatter.generate(data, path), {}};
    written.html = test::read_text(path);
    return written;
}

// Scale shared by the layout data, the ScaleManager and the exact scene. At 12 pixels per foot a
// hall 180 ft wide spans 2160 pixels.
constexpr double PIXELS_PER_FOOT = 12.0;

// One zone of `width` x `depth` ft with ceiling speakers on a `spacing` ft
// grid, every `odd`-th of them a louder pendant with a narrower pattern: large
// enough that the map bounds the far speakers by cells instead of summing
// each of them at every sample.
ReportData venue_report(double width, double depth, double spacing, int odd, double target) {
    ReportData data;
    data.project_data = Json{{"id", 1700000001}, {"name", "Hall"}};
    const double w = width * PIXELS_PER_FOOT;
    const double d = depth * PIXELS_PER_FOOT;
    data.zones_data =
        Json{{"scale_factor", PIXELS_PER_FOOT},
             {"zones", Json::array({Json{{"id", 7},
                                         {"name", "Hall"},
                                         {"points", {{0.0, 0.0}, {w, 0.0}, {w, d}, {0.0, d}}},
                                         {"ceiling_height", 12.0},
                                         {"target_spl", target}}})}};
    Json speakers = Json::object();
    int n = 0;
    // Speakers start half a spacing from the walls. For 180 x 120 ft at 8 ft, x runs 4, 12, ...
    // 172 and y runs 4, 12, ... 116, giving 22 x 15 = 330 speakers.
    for (double y = spacing / 2; y < depth; y += spacing) {
        for (double x = spacing / 2; x < width; x += spacing, ++n) {
            const std::string id = "s" + std::to_string(n);
            Json record = test::speaker(id.c_str(), x * PIXELS_PER_FOOT, y * PIXELS_PER_FOOT);
            // Testing odd > 0 first keeps a zero from reaching the modulo. With odd = 5 the
            // speakers s0, s5, s10 and so on become pendants, 84 of the 420 in a 150 x 140 ft hall
            // at 7 ft.
            if (odd > 0 && n % odd == 0) {
                record["type"] = "Pendant";
                record["mounting_height"] = 8.0;
                record["power"] = 30;
                record["dispersion_angle"] = 60;
            }
            speakers[id] = record;
        }
    }
    // The key is the zone's id as text; it has to agree with the id 7 above for the speakers to
    // belong to the hall.
    data.speaker_layout = Json{{"7", speakers}};
    return data;
}

// The numbers of the report's "Predicted Sound Level" block in the order it
// prints them: median, lowest, highest, mean, within 1 / 2 / 3 dB, at
// target, samples.
std::vector<double> printed_sound_level(const QString& html) {
    const QString heading = QStringLiteral("<h4>Predicted Sound Level</h4>");
    // A missing heading makes indexOf return -1, so start ends up one less than the heading's
    // length and the check below returns an empty list. A heading at position 0 gives exactly its
    // length and passes.
    const qsizetype start = html.indexOf(heading) + heading.size();
    const qsizetype end = html.indexOf(QStringLiteral("at listening height"), start);
    if (start < heading.size() || end < 0)
        return {};
    // The labels go first: the digits in "±1 / ±2 / ±3" and "−3" are no figures.
    QString block = html.mid(start, end - start);
    block.remove(QRegularExpression(QStringLiteral("<span class=\"label\">[^<]*</span>")));
    block.remove(QRegularExpression(QStringLiteral("ft grid")));
    std::vector<double> numbers;
    // Takes whole and decimal numbers alike, so "97.3" is one match rather than two.
    const QRegularExpression number(QStringLiteral("\\d+(\\.\\d+)?"));
    for (const QRegularExpressionMatch& match : number.globalMatch(block))
        numbers.push_back(match.captured().toDouble());
    // The grid spacing is the last number of the block, after the sample count. The emptiness
    // check is needed because pop_back on an empty vector is undefined.
    if (!numbers.empty())
        numbers.pop_back(); // the grid's resolution
    return numbers;
}

} // namespace

// Lets ReportData travel as a column of a data-driven test. The macro has to stand at global
// scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(divuzez::ReportData)

class TestVisualReport : public QObject {
    Q_OBJECT

private slots:
    void speaker_report_embeds_thumbnails_and_snapshots() {
        ScaleManager scale;
        VisualReportFormatter formatter(ReportPictureSource{&scale, {}});
        const Written written = write(formatter, visual_sample());
        QVERIFY(written.result.success);
        const QString& html = written.html;
        // The project name contains & and <, so this also shows that text is escaped before it
        // enters the page.
        QVERIFY(html.contains(
            QStringLiteral("<title>Visual Report: Bar &amp; Grill &lt;East&gt;</title>")));
        // Both zones get a thumbnail, the patio included, since a thumbnail needs an outline but
        // no speakers.
        QCOMPARE(
            html.count(QStringLiteral("class=\"thumbnail-image\" src=\"data:image/png;base64,")),
            2);
        QVERIFY(html.contains(QStringLiteral("Patio<br>0 Speakers")));
        QVERIFY(html.contains(QStringLiteral("Lobby<br>3 Speakers")));
        // Only the zone with speakers gets a detailed section and a snapshot.
        QCOMPARE(html.count(QStringLiteral("class=\"zone-image\"")), 1);
        QVERIFY(html.contains(QStringLiteral("alt=\"Lobby Layout\"")));
        QCOMPARE(html.count(QStringLiteral("class=\"zone-section\"")), 1);
        QVERIFY(
            html.contains(QStringLiteral("<span class=\"label\">Area:</span> 1234.5 ft\u00b2")));
        QVERIFY(
            html.contains(QStringLiteral("<span class=\"label\">Environment:</span> Enclosed")));
        QVERIFY(html.contains(QStringLiteral("Zone Overview")));
        // The zone with speakers carries its predicted level figures.
        QCOMPARE(html.count(QStringLiteral("<h4>Predicted Sound Level</h4>")), 1);
        QVERIFY(html.contains(QStringLiteral("<span class=\"label\">Median:</span> ")));
        // The checker answers "SKIP" when it did not judge the page; the test then rests on the
        // searches above.
        const QString problems = test::html_problems(html);
        if (problems != QLatin1String("SKIP"))
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // The rows hold JSON text for the outline. Points on one line, a repeated point and an empty
    // list all enclose zero area.
    void zone_that_cannot_be_drawn_is_named_data() {
        QTest::addColumn<QString>("points");
        QTest::newRow("corners on one line") << "[[0, 0], [100, 0], [200, 0]]";
        QTest::newRow("one point") << "[[5, 5], [5, 5], [5, 5]]";
        QTest::newRow("no outline") << "[]";
    }

    // A degenerate zone's pictures give way to a line that says so, in the
    // overview and in its section, instead of leaving the zone out.
    void zone_that_cannot_be_drawn_is_named() {
        QFETCH(QString, points);
        ScaleManager scale;
        VisualReportFormatter formatter(ReportPictureSource{&scale, {}});
        ReportData data = visual_sample();
        // Only the outline is replaced. The lobby keeps its speakers and so its detailed section,
        // which is why the line is expected twice.
        data.zones_data["zones"][0]["points"] = Json::parse(points.toStdString());
        const Written written = write(formatter, data);
        QVERIFY(written.result.success);
        const QString line =
            QStringLiteral("No picture of Lobby: its outline encloses no area to draw.");
        QCOMPARE(written.html.count(line), 2);
        QVERIFY(!written.html.contains(QStringLiteral("alt=\"Lobby Layout\"")));
        QVERIFY(written.html.contains(QStringLiteral("Patio<br>0 Speakers")));
    }

    void sound_level_figures_are_exact_to_their_printed_precision_data() {
        QTest::addColumn<ReportData>("data");
        QTest::newRow("ceiling grid") << venue_report(180, 120, 8, 0, 97.0);
        QTest::newRow("ceiling grid with pendants") << venue_report(150, 140, 7, 5, 96.0);
    }

    // The report's sound level figures come from the fast map; printed, each
    // lies within one unit of its last digit (0.1 dB, 1 %) of the figure of
    // the exact sum over every speaker at every sample.
    void sound_level_figures_are_exact_to_their_printed_precision() {
        QFETCH(ReportData, data);
        ScaleManager scale;
        // The scale has to match the one in the report data, or the page and the exact scene would
        // describe different geometry.
        scale.set_scale_factor(PIXELS_PER_FOOT);
        VisualReportFormatter formatter(ReportPictureSource{&scale, {}});
        const Written written = write(formatter, data);
        QVERIFY(written.result.success);
        const std::vector<double> printed = printed_sound_level(written.html);

        const ZoneRecord zone(data.zones_data["zones"][0]);
        // Using the renderer's own resolution puts the reference on the report's grid, so the
        // sample counts can be compared for equality further down.
        const SplSceneBuild build = spl_scene(zone, data.speaker_layout["7"], PIXELS_PER_FOOT,
                                              SplRenderer::resolution_for(zone, PIXELS_PER_FOOT));
        QVERIFY(build.scene);
        const SplFiguresResult exact =
            spl_figures(compute_spl_map_reference(*build.scene), build.scene->target_spl_db);
        QVERIFY(exact.figures);
        const SplFigures& f = *exact.figures;
        // Follows the order in which the page prints its figures, since the loop pairs them by
        // index.
        const std::vector<double> expected{f.median_db,      f.min_db,         f.max_db,
                                           f.mean_db,        f.within_1db_pct, f.within_2db_pct,
                                           f.within_3db_pct, f.at_target_pct};
        // Eight figures plus the sample count make nine. A mismatch leaves the test here, before
        // printed is indexed.
        QCOMPARE(printed.size(), expected.size() + 1);
        for (size_t i = 0; i < expected.size(); ++i) {
            // The first four figures are decibels, the other four percentages. A printed 97.3
            // passes against an exact 97.349, being 0.049 away, while 97.4 against 97.25 fails.
            const double unit = i < 4 ? 0.1 : 1.0;
            QVERIFY2(std::abs(printed[i] - expected[i]) < unit,
                     qPrintable(QStringLiteral("figure %1: printed %2, exact %3")
                                    .arg(i)
                                    .arg(printed[i])
                                    .arg(expected[i], 0, 'f', 4)));
        }
        QCOMPARE(printed.back(), static_cast<double>(f.samples));
    }

    // A formatter built without a picture source still succeeds and still writes the speaker form;
    // the pictures give way to a warning in the result.
    void without_pictures_the_speaker_form_carries_a_warning() {
        VisualReportFormatter formatter;
        const Written written = write(formatter, visual_sample());
        QVERIFY(written.result.success);
        QVERIFY(written.result.warnings.contains(
            QStringLiteral("Speaker view not available - visual features will be disabled")));
        QVERIFY(!written.html.contains(QStringLiteral("<img")));
        QVERIFY(written.html.contains(QStringLiteral("Visual Report: ")));
        QVERIFY(written.html.contains(QStringLiteral("Detailed Zone Analysis")));
    }

    void project_reports_keep_the_zones_form() {
        ScaleManager scale;
        VisualReportFormatter formatter(ReportPictureSource{&scale, {}});
        ReportData data = visual_sample();
        // A null layout selects the zones form even though a picture source is present, so no
        // image may appear.
        data.speaker_layout = nullptr;
        const Written written = write(formatter, data);
        QVERIFY(written.result.success);
        QVERIFY(!written.html.contains(QStringLiteral("<img")));
        QVERIFY(written.html.contains(QStringLiteral("Visual Report: ")));
        QCOMPARE(formatter.format_name(), QStringLiteral("Visual HTML Report"));
        QCOMPARE(formatter.file_extension(), QStringLiteral(".html"));
    }
};

DZ_TEST_MAIN(TestVisualReport)
#include "tst_visual_report.moc"
