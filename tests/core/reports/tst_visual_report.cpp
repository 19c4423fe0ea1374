#include "core/geometry/scale_manager.h"
#include "core/reports/visual_report_formatter.h"
#include "support/test_env.h"

#include "html_check.h"
#include "report_test_data.h"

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
    data.speaker_layout["b"] = Json::object();
    data.obstruction_layout =
        Json{{"1", {{"o1", {{"id", "o1"}, {"position", {60, 60}}, {"type", "Column"}}}}}};
    return data;
}

struct Written {
    ReportGenerationResult result;
    QString html;
};

Written write(VisualReportFormatter& formatter, const ReportData& data) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("visual.html"));
    Written written{formatter.generate(data, path), {}};
    written.html = test::read_text(path);
    return written;
}

} // namespace

class TestVisualReport : public QObject {
    Q_OBJECT

private slots:
    void speaker_report_embeds_thumbnails_and_snapshots() {
        ScaleManager scale;
        VisualReportFormatter formatter(ReportPictureSource{&scale, {}});
        const Written written = write(formatter, visual_sample());
        QVERIFY(written.result.success);
        const QString& html = written.html;
        QVERIFY(html.contains(
            QStringLiteral("<title>Visual Report: Bar &amp; Grill &lt;East&gt;</title>")));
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
        const QString problems = test::html_problems(html);
        if (problems != QLatin1String("SKIP"))
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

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
        data.zones_data["zones"][0]["points"] = Json::parse(points.toStdString());
        const Written written = write(formatter, data);
        QVERIFY(written.result.success);
        const QString line =
            QStringLiteral("No picture of Lobby: its outline encloses no area to draw.");
        QCOMPARE(written.html.count(line), 2);
        QVERIFY(!written.html.contains(QStringLiteral("alt=\"Lobby Layout\"")));
        QVERIFY(written.html.contains(QStringLiteral("Patio<br>0 Speakers")));
    }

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
