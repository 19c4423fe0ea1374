/*
 * Renders report data to HTML and looks for exact fragments in the page, with a parser check that
 * the tags balance. Data with a speaker layout gives the speaker form of the page, and data
 * without one gives the zones form; several tests depend on that switch. The spacing figures are
 * also tested directly through SpacingSummary, first on small rows worked out by hand and then
 * against a plain search over every pair.
 */
#include "core/reports/html_check.h"
#include "core/reports/html_report_formatter.h"
#include "core/reports/report_test_data.h"
#include "core/reports/spacing_summary.h"
#include "support/test_env.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <set>

using namespace divuzez;

// Lets Json be used as a Qt Test column, which stores its values by meta type. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(divuzez::Json)

namespace {

QString render(const ReportData& data) {
    return HTMLReportFormatter().render(data, ReportConfig());
}

// QSKIP and QVERIFY2 return from the function they stand in, so this helper must return void, and
// the calling test goes on with its next check.
void verify_well_formed(const QString& html) {
    const QString problems = test::html_problems(html);
    if (problems == "SKIP")
        QSKIP("python3 is not available");
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// Places speakers on the line y = 0 with the ids "A", "B", "C" and so on, each used as the map key
// too.
Json row_of_speakers(const std::vector<double>& xs) {
    Json speakers = Json::object();
    char id = 'A';
    for (const double x : xs) {
        const std::string key(1, id++);
        speakers[key] = test::speaker(key.c_str(), x, 0);
    }
    return speakers;
}

} // namespace

class TestHtmlReport : public QObject {
    Q_OBJECT
private slots:
    void speaker_form_is_well_formed_and_escaped() {
        ReportData data = test::sample_report();
        data.zones_data["zones"][0]["name"] = "<script>alert('x')</script> & \"Lobby\"";
        data.speaker_layout["1"]["s-aaaaaaaa-11111111"]["manufacturer"] = "<b>Acme</b>";
        // The type ends up inside a class attribute. It is put in lower case, its space becomes a
        // dash, and its quotes are escaped so that they cannot close the attribute.
        data.speaker_layout["1"]["s-aaaaaaaa-11111111"]["type"] = "Odd\" onmouseover=\"x";
        data.project_data["project_notes"] = "Use < and > with care";
        const QString html = render(data);
        verify_well_formed(html);
        QVERIFY(!html.contains("<script>"));
        QVERIFY(!html.contains("<b>Acme"));
        QVERIFY(html.contains("<title>Audio System Report: Bar &amp; Grill &lt;East&gt;</title>"));
        QVERIFY(html.contains("<h1 class=\"project-title\">Bar &amp; Grill &lt;East&gt;</h1>"));
        QVERIFY(html.contains("Ana &quot;Q&quot; Diaz"));
        // Apostrophes stay as they are, while double quotes become entities.
        QVERIFY(html.contains("&lt;script&gt;alert('x')&lt;/script&gt; &amp; &quot;Lobby&quot;"));
        QVERIFY(html.contains("class=\"odd&quot;-onmouseover=&quot;x-speakers\""));
        QVERIFY(html.contains("Use &lt; and &gt; with care"));
        QVERIFY(html.contains("<div class=\"report-subtitle\">Speaker Placement Report</div>"));
        QVERIFY(html.startsWith("<!DOCTYPE html>"));
        QVERIFY(html.contains("<meta charset=\"UTF-8\">"));
    }

    void every_value_from_data_is_escaped_data() {
        QTest::addColumn<bool>("speaker_form");
        QTest::newRow("speaker form") << true;
        QTest::newRow("zones form") << false;
    }
    void every_value_from_data_is_escaped() {
        QFETCH(bool, speaker_form);
        // Holds both angle brackets, a double quote, an ampersand and an apostrophe, so one value
        // covers the whole escaping rule.
        const Json evil = "<i>x</i>\"&'";
        ReportData data;
        for (const char* key :
             {"name", "project_status", "project_type", "facility_type", "budget_range",
              "installation_type", "target_completion_date", "created_at", "last_modified",
              "description", "client_name", "project_contact", "contact_phone", "project_location",
              "primary_audio_sources", "control_system_type", "environmental_factors",
              "network_infrastructure", "project_notes"})
            data.project_data[key] = evil;
        // Replaces the plain text set by the loop, so that the items of a list are covered too.
        data.project_data["control_system_type"] = Json::array({evil, evil});
        Json zone = Json::object();
        for (const char* key :
             {"id", "name", "ceiling_height", "target_spl", "area", "environment_type", "notes"})
            zone[key] = evil;
        zone["controllers"] = Json::array({Json{{"type", evil}, {"quantity", evil}}});
        zone["materials"] =
            Json::array({Json{{"type", evil}, {"details", evil}, {"quantity", evil}}});
        data.zones_data = Json{{"scale_factor", evil}, {"zones", Json::array({zone})}};
        if (speaker_form) {
            Json speaker = Json::object();
            for (const char* key : {"id", "type", "power", "sensitivity", "dispersion_angle",
                                    "mounting_height", "diameter", "manufacturer", "name"})
                speaker[key] = evil;
            speaker["position"] = Json::array({0, 0});
            // The layout key equals the zone's id, which ties the speaker to the zone. Its
            // position stays numeric.
            data.speaker_layout = Json{{evil.get<std::string>(), Json{{"a", speaker}}}};
        }
        const QString html = render(data);
        verify_well_formed(html);
        QVERIFY(!html.contains("<i>"));
        // The check before this one would also pass if the values were dropped, so this one proves
        // that escaped text was printed.
        QVERIFY(html.contains("&lt;i&gt;x&lt;/i&gt;&quot;&amp;'"));
        // Shows that the row produced the form of the page it was meant to test.
        QCOMPARE(html.contains("Speaker Details"), speaker_form);
    }

    void zones_form_is_well_formed() {
        ReportData data = test::sample_report();
        // A null layout selects the zones form.
        data.speaker_layout = nullptr;
        const QString html = render(data);
        verify_well_formed(html);
        QVERIFY(html.contains("Vurevira Zavera Report"));
        QVERIFY(html.contains("<h3>Zone 1: Lobby</h3>"));
        QVERIFY(html.contains("<li>Keypad: 2</li>"));
        QVERIFY(html.contains("<li>Cable (Cat6, plenum): 3</li>"));
        QVERIFY(html.contains("9.0 ft"));
        QVERIFY(html.contains("1234.5 ft\u00b2"));
        QVERIFY(html.contains("Not calculated"));
        // Totals of the zones form: 2 zones, 3 controllers, 3 materials.
        QVERIFY(html.contains("<div class=\"stat-number\">2</div><div "
                              "class=\"stat-label\">Total Zones</div>"));
        QVERIFY(html.contains("<div class=\"stat-number\">3</div><div "
                              "class=\"stat-label\">Controllers</div>"));
        QVERIFY(html.contains("<strong>Zone Planning Review:</strong> Verify all zone assignments "
                              "provide appropriate coverage for the intended use"));
    }

    // With zones but no project data, each project field falls back to its default text.
    void material_list_data_gives_defaults() {
        ReportData data;
        data.zones_data = test::sample_report().zones_data;
        const QString html = render(data);
        verify_well_formed(html);
        for (const char* text :
             {"<title>Audio System Report: Unnamed Project</title>",
              "<span class=\"status-badge status-planning\">Planning</span>", "Background Music",
              "No description provided", "No additional notes",
              "<span class=\"tag\">None specified</span>", "\u2022 120V AC Standard</div>"})
            QVERIFY2(html.contains(QString::fromUtf8(text)), text);
        // "Streaming" is in the sample's project data, which was not copied here.
        QVERIFY(!html.contains("<span class=\"tag\">Streaming"));
    }

    void status_badge_data() {
        QTest::addColumn<Json>("status");
        QTest::addColumn<QString>("badge");
        QTest::newRow("in progress")
            << Json("In Progress") << "status-badge status-in-progress\">In Progress<";
        // A null status stands for a project without the field, and status_badge() then leaves the
        // project data unset. Empty text gives the same "Planning" badge.
        QTest::newRow("absent") << Json() << "status-badge status-planning\">Planning<";
        QTest::newRow("empty") << Json("") << "status-badge status-planning\">Planning<";
        // The class name is built from the status itself, so "On Hold" gives status-on-hold.
        QTest::newRow("unstyled") << Json("On Hold") << "status-badge status-on-hold\">On Hold<";
    }
    void status_badge() {
        QFETCH(Json, status);
        QFETCH(QString, badge);
        ReportData data;
        if (!status.is_null())
            data.project_data = Json{{"project_status", status}};
        QVERIFY(render(data).contains(badge));
    }

    void generated_date_format() {
        // The time is that of the run, so only its shape can be checked: month name, two-digit
        // day, year and a 12-hour clock.
        static const QRegularExpression generated(
            "Generated: [A-Z][a-z]+ \\d{2}, \\d{4} at \\d{2}:\\d{2} (AM|PM)</div>");
        QVERIFY(generated.match(render(ReportData())).hasMatch());
    }

    void spacing_summary_examples_data() {
        QTest::addColumn<std::vector<double>>("xs");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("pairs");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("average");
        QTest::addColumn<bool>("uniform");
        QTest::newRow("two at 10 ft")
            << std::vector<double>{0, 120} << 12.0 << 1 << 10.0 << 10.0 << 10.0 << true;
        // Each speaker is paired with its nearest neighbour and a pair counts once. 0 and 10
        // choose each other (10 ft), and 25 chooses 10 (15 ft), so there are 2 pairs with an
        // average of 12.5; the distance from 0 to 25 is not measured.
        QTest::newRow("row 0 10 25")
            << std::vector<double>{0, 10, 25} << 1.0 << 2 << 10.0 << 15.0 << 12.5 << false;
        // A scale of zero or less is replaced by 12 px per foot: 120 / 12 = 10 ft here and 24 / 12
        // = 2 ft in the next row.
        QTest::newRow("zero scale")
            << std::vector<double>{0, 120} << 0.0 << 1 << 10.0 << 10.0 << 10.0 << true;
        QTest::newRow("negative scale")
            << std::vector<double>{0, 24} << -3.0 << 1 << 2.0 << 2.0 << 2.0 << true;
    }
    void spacing_summary_examples() {
        QFETCH(std::vector<double>, xs);
        QFETCH(double, scale);
        QFETCH(int, pairs);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, average);
        QFETCH(bool, uniform);
        const auto summary =
            SpacingSummary::of_zone(row_of_speakers(xs), Json{{"scale_factor", scale}});
        QVERIFY(summary.has_value());
        QCOMPARE(summary->pair_count, pairs);
        QCOMPARE(summary->min_ft, min);
        QCOMPARE(summary->max_ft, max);
        QCOMPARE(summary->average_ft, average);
        QCOMPARE(summary->uniform, uniform);
    }

    void spacing_needs_two_placed_speakers() {
        // "B" has an empty position and "C" has text for one, so only "A" is placed and there is
        // no summary.
        Json speakers = row_of_speakers({0});
        speakers["B"] = Json{{"id", "B"}, {"position", Json::array()}};
        speakers["C"] = Json{{"id", "C"}, {"position", "here"}};
        QVERIFY(!SpacingSummary::of_zone(speakers, Json::object()));
        // The same id twice: the records skip each other and nothing is measured.
        Json twins = Json::object();
        twins["x"] = test::speaker("same", 0, 0);
        twins["y"] = test::speaker("same", 10, 0);
        QVERIFY(!SpacingSummary::of_zone(twins, Json::object()));
    }

    void spacing_of_large_zones_is_the_every_pair_answer_data() {
        QTest::addColumn<Json>("speakers");
        Json grid = Json::object();
        Json scattered = Json::object();
        Json shared_ids = Json::object();
        // A fixed seed gives the same numbers on every run. The unsigned arithmetic wraps at 32
        // bits, and the results lie between 0 and 99999 / 7, about 14286 px.
        quint32 state = 7;
        const auto next = [&state] {
            state = state * 1103515245u + 12345u;
            return static_cast<double>(state % 100000) / 7.0;
        };
        for (int i = 0; i < 400; ++i) {
            const std::string key = "s" + std::to_string(i);
            // 20 columns by 20 rows at 91.8 px give inner speakers four neighbours at nominally
            // the same distance, so the choice between ties is put to the test.
            grid[key] = test::speaker(key.c_str(), (i % 20) * 91.8, (i / 20) * 91.8);
            // The compiler may run the two next() calls in either order. That does no harm,
            // because the expected figures are computed from these same records.
            scattered[key] = test::speaker(key.c_str(), next(), next());
            // Every id three times: records with one id never pair.
            shared_ids[key] =
                test::speaker(("id" + std::to_string(i % 133)).c_str(), next(), next());
        }
        Json absurd = scattered;
        // The squares of 1e300 overflow to infinity and comparisons with NaN are false. Neither
        // record is ever nearer than the HUGE_VAL starting value, so both stay without a partner
        // and the figures match those of the scattered row.
        absurd["far"] = test::speaker("far", 1e300, -1e300);
        absurd["nan"] = test::speaker("nan", std::nan(""), 0.0);
        QTest::newRow("grid with ties") << grid;
        QTest::newRow("scattered") << scattered;
        QTest::newRow("shared ids") << shared_ids;
        QTest::newRow("absurd positions") << absurd;
    }
    // Works out the expected summary by comparing all speakers with each other, then requires
    // SpacingSummary to agree.
    void spacing_of_large_zones_is_the_every_pair_answer() {
        QFETCH(Json, speakers);
        // Every speaker against every other, first closest in map order.
        struct Placed {
            std::string id;
            double x, y;
        };
        std::vector<Placed> placed;
        for (const auto& [key, speaker] : speakers.items())
            placed.push_back({speaker["id"].get<std::string>(),
                              speaker["position"][0].get<double>(),
                              speaker["position"][1].get<double>()});
        std::set<std::pair<std::string, std::string>> measured;
        std::vector<double> expected;
        for (const Placed& a : placed) {
            const Placed* nearest = nullptr;
            double best = HUGE_VAL;
            for (const Placed& b : placed) {
                const double d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
                // Comparing ids leaves out the speaker itself and any record that shares its id.
                // The strict "<" keeps the first of several equally near speakers.
                if (b.id != a.id && d < best) {
                    nearest = &b;
                    best = d;
                }
            }
            // std::minmax puts the two ids in order, so A with B and B with A are one key and only
            // the first insert counts. With shared ids, different records can give the same key;
            // the distance of the one visited first is kept, so the visiting order matters.
            if (nearest && measured.insert(std::minmax(a.id, nearest->id)).second)
                expected.push_back(best / 12.0);
        }
        const auto summary = SpacingSummary::of_zone(speakers, Json{{"scale_factor", 12.0}});
        QVERIFY(summary.has_value());
        QCOMPARE(summary->pair_count, static_cast<int>(expected.size()));
        // QCOMPARE allows a tiny relative difference between doubles, so rounding in the last
        // digits does not fail the test.
        QCOMPARE(summary->min_ft, *std::min_element(expected.begin(), expected.end()));
        QCOMPARE(summary->max_ft, *std::max_element(expected.begin(), expected.end()));
        double sum = 0.0;
        for (const double d : expected)
            sum += d;
        QCOMPARE(summary->average_ft, sum / static_cast<double>(expected.size()));
    }

    void spacing_block_in_page_data() {
        QTest::addColumn<std::vector<double>>("xs");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("uniform") << std::vector<double>{0, 10}
                                 << QStringList{"10.0 ft",
                                                "<span class=\"uniform\">Uniform \u2713</span>"};
        // At a scale of 1 the pixel positions are feet. The pairs measure 10 and 15 ft, which
        // gives the 5.0 ft in the warning.
        QTest::newRow("variable")
            << std::vector<double>{0, 10, 25}
            << QStringList{"Min Spacing</div><div class=\"info-value\">10.0 ft",
                           "Max Spacing</div><div class=\"info-value\">15.0 ft",
                           "Avg Spacing</div><div class=\"info-value\">12.5 ft",
                           "<span class=\"variable\">Variable</span>",
                           "&#9888; Spacing varies by 5.0 ft across 2 measured pairs. Review "
                           "placement for uniform coverage."};
    }
    void spacing_block_in_page() {
        QFETCH(std::vector<double>, xs);
        QFETCH(QStringList, texts);
        ReportData data;
        data.zones_data = Json{{"scale_factor", 1.0}, {"zones", Json::array({Json{{"id", "z"}}})}};
        data.speaker_layout = Json{{"z", row_of_speakers(xs)}};
        const QString html = render(data);
        QVERIFY(html.contains("Speaker Spacing Analysis"));
        for (const QString& text : texts)
            QVERIFY2(html.contains(text), qPrintable(text));
    }

    void speaker_table_rows() {
        ReportData data;
        data.zones_data = Json{{"zones", Json::array({Json{{"id", 3}, {"name", "Bar"}}})}};
        Json speakers = Json::object();
        // Three ways to name a speaker: maker and model are trimmed and joined to "Acme X1", a
        // model alone is used as it is, and with neither the row number gives "Speaker 3".
        speakers["a"] = Json{{"manufacturer", "  Acme "},
                             {"name", " X1 "},
                             {"type", "Pendant"},
                             {"power", 30},
                             {"mounting_height", 10.5}};
        speakers["b"] = Json{{"name", "Solo"}, {"type", "Surface Mount"}};
        speakers["c"] = Json{{"type", "In-Ceiling"}, {"diameter", 8}};
        data.speaker_layout = Json{{"3", speakers}};
        const QString html = render(data);
        verify_well_formed(html);
        // The record has no sensitivity and no dispersion angle, so these cells show the defaults
        // 0 dB and 90 degrees.
        QVERIFY(html.contains("<td><strong>Acme X1</strong></td><td><span "
                              "class=\"pendant-speakers\">Pendant</span></td><td>30 W</td><td>0 "
                              "dB</td><td>90&deg;</td><td>Hanging height: 10.5 ft</td>"));
        QVERIFY(html.contains("<td><strong>Solo</strong></td><td><span "
                              "class=\"surface-speakers\">Surface Mount</span>"));
        QVERIFY(html.contains("<td class=\"speaker-number\">3</td><td><strong>Speaker "
                              "3</strong></td>"));
        QVERIFY(html.contains("<td>Diameter: 8\"</td>"));
        // Summary row: the counted types only, and the zone's power.
        QVERIFY(html.contains("<tr><td><strong>Bar</strong></td><td>3</td><td><span "
                              "class=\"ceiling-speakers\">1 In-Ceiling</span>, <span "
                              "class=\"pendant-speakers\">1 Pendant</span></td><td>30 "
                              "W</td><td>N/A</td></tr>"));
    }

    void amplifier_box_data() {
        QTest::addColumn<double>("power");
        QTest::addColumn<QString>("item");
        // 100 W still fits the 120 W size, and one watt more moves up to 250 W.
        QTest::newRow("100 W") << 100.0 << "<li>Single 120W 70V amplifier</li>";
        QTest::newRow("101 W") << 101.0 << "<li>Single 250W 70V amplifier</li>";
        QTest::newRow("400 W") << 400.0 << "<li>Single 500W 70V amplifier</li>";
        // 450 W is below 500 W and yet calls for two amplifiers, so the choice leaves headroom
        // above the speaker load.
        QTest::newRow("450 W") << 450.0
                               << "<li>Multiple amplifiers: 2 \u00d7 500W 70V amplifiers</li>";
        // Empty text means that the recommendation box must be absent altogether.
        QTest::newRow("none") << 0.0 << "";
    }
    void amplifier_box() {
        QFETCH(double, power);
        QFETCH(QString, item);
        ReportData data;
        data.zones_data = Json{{"zones", Json::array({Json{{"id", 1}}})}};
        data.speaker_layout = Json{{"1", Json{{"a", Json{{"power", power}}}}}};
        const QString html = render(data);
        QVERIFY(html.contains("<div class=\"stat-label\">Total Speakers</div>"));
        QCOMPARE(html.contains("Amplifier Recommendations"), !item.isEmpty());
        if (!item.isEmpty())
            QVERIFY(html.contains(item));
        QVERIFY(!html.contains("Required Power"));
    }

    void speaker_type_classes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("css_class");
        // Known types have fixed class names: "In-Ceiling" gives ceiling-speakers, not
        // in-ceiling-speakers. Any other type is put in lower case with dashes for its spaces, as
        // in the last row.
        QTest::newRow("ceiling") << "In-Ceiling"
                                 << "ceiling-speakers";
        QTest::newRow("pendant") << "Pendant"
                                 << "pendant-speakers";
        QTest::newRow("surface") << "Surface Mount"
                                 << "surface-speakers";
        QTest::newRow("other") << "Wall Mount Pro"
                               << "wall-mount-pro-speakers";
    }
    void speaker_type_classes() {
        QFETCH(QString, type);
        QFETCH(QString, css_class);
        ReportData data;
        data.zones_data = Json{{"zones", Json::array({Json{{"id", 1}}})}};
        data.speaker_layout = Json{{"1", Json{{"a", Json{{"type", type.toStdString()}}}}}};
        QVERIFY(render(data).contains("<span class=\"" + css_class + "\">" + type + "</span>"));
    }

    void style_sheet_is_embedded() {
        const QString html = render(ReportData());
        for (const char* rule :
             {".container {", ".status-in-progress { background: #fd7e14; }",
              ".ceiling-speakers { color: #0066cc;", "@media print", "#667eea 0%, #764ba2 100%"})
            QVERIFY2(html.contains(QLatin1String(rule)), rule);
    }

    void writes_utf8_file() {
        QTemporaryDir dir;
        ReportData data = test::sample_report();
        // These bytes are the UTF-8 form of the characters that the final check spells as code
        // points, so the name has to survive rendering, writing and reading back.
        data.project_data["name"] = "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac";
        const auto result = HTMLReportFormatter().generate(data, dir.filePath("r.html"));
        QVERIFY(result.success);
        // The sample has both project data and equipment, so nothing is left to warn about.
        QVERIFY(result.warnings.isEmpty());
        QVERIFY(test::read_text(dir.filePath("r.html")).contains("Caf\u00e9 \u65e5\u672c"));
    }
};

DZ_TEST_MAIN(TestHtmlReport)
#include "tst_html_report.moc"
