/*
 * Checks the plain text report that TextReportFormatter builds from a ReportData, mostly by
 * splitting the text into lines and looking at them by position or content. Which form comes out
 * depends on the data: with a speaker layout the report lists speakers, totals and amplifier
 * sizes, and without one it lists zones with their controllers and materials. Tests with render()
 * look at the text alone, while the last two call generate() and also check the written file or
 * the returned result. Slots ending in _data supply rows for the slot of the same base name.
 */
#include "core/reports/report_test_data.h"
#include "core/reports/text_report_formatter.h"
#include "support/test_env.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace divuzez;

namespace {

QString render(const ReportData& data) {
    return TextReportFormatter().render(data);
}

// Empty parts are kept, so blank lines hold their place and the fixed offsets used in the tests
// stay valid. The newline at the end of the text adds one empty element.
QStringList lines_of(const QString& text) {
    return text.split('\n');
}

// Puts one speaker per given power into a single zone, whose id 1 matches the layout key "1". The
// powers stay Json so that 15 and 15.0 reach the formatter as an integer and a real, which print
// differently. Numbered ids keep the speakers from overwriting one another in the map.
ReportData speaker_report_with_power(const Json& powers) {
    ReportData data;
    data.project_data = Json{{"name", "Amp"}};
    data.zones_data = Json{{"zones", Json::array({Json{{"id", 1}, {"name", "Z"}}})}};
    Json speakers = Json::object();
    int n = 0;
    for (const auto& power : powers) {
        const std::string id = "spk-" + std::to_string(++n);
        speakers[id] = test::speaker(id.c_str(), n * 10, 0, "In-Ceiling", power);
    }
    data.speaker_layout = Json{{"1", speakers}};
    return data;
}

} // namespace

class TestTextReport : public QObject {
    Q_OBJECT
private slots:
    // Pins the speaker form line by line down to the heading of the recommendations, then checks
    // the first recommendation and the end of the text. The input leaves most fields out, so the
    // expected lines also fix the default texts.
    void speaker_form_layout() {
        ReportData data;
        // The literal is split because a hex escape takes in every hex digit after it: without the
        // break, \x9f would swallow the e that follows. The bytes are UTF-8 for ß and é.
        data.project_data = Json{{"name", "Stra\xc3\x9f"
                                          "e Caf\xc3\xa9"},
                                 {"description", "Two speakers"},
                                 {"voltage_240_available", true}};
        // There is no ceiling height or environment type, and the area is null; the expected lines
        // below show these as "N/A", "Enclosed" and "None".
        Json zone = Json{{"id", 7}, {"name", "Hall"}, {"target_spl", 85.0}, {"area", nullptr}};
        data.zones_data = Json{{"scale_factor", 12.0}, {"zones", Json::array({zone})}};
        Json speakers = Json::object();
        speakers["0123456789abcdef"] = test::speaker("0123456789abcdef", 0, 0);
        Json pendant = test::speaker("fedcba9876543210", 10, 0, "Pendant", 7.5);
        // With no sensitivity stored, the report prints 0dB and does not drop the line.
        pendant.erase("sensitivity");
        speakers["fedcba9876543210"] = pendant;
        data.speaker_layout = Json{{"7", speakers}};

        const QString text = render(data);
        const QString rule80(80, '='), dash80(80, '-'), rule60(60, '='), dash40(40, '-');
        // Upper case turns ß into SS, hence STRASSE. The power lines follow from the two speakers:
        // 15 + 7.5 = 22.5W, plus 20% is 27W, which fits the 120W amplifier. "GENERATED" holds the
        // place of the line with the time.
        QStringList expected{rule80,
                             "SPEAKER PLACEMENT REPORT",
                             "STRASSE CAF\u00c9",
                             rule80,
                             "GENERATED",
                             rule80,
                             "",
                             "PROJECT OVERVIEW",
                             dash80,
                             "Project Name: Stra\u00dfe Caf\u00e9",
                             "Project Status: Planning",
                             "Project Type: Background Music",
                             "Facility Type: Not specified",
                             "Budget Range: Not specified",
                             "Installation Type: Not specified",
                             "Target Completion: Not specified",
                             "Created: Not specified",
                             "Last Modified: Not specified",
                             "",
                             "Project Description:",
                             "  Two speakers",
                             "",
                             "",
                             "CLIENT INFORMATION",
                             dash80,
                             "Client Name: Not specified",
                             "Project Contact: Not specified",
                             "Contact Phone: Not specified",
                             "Project Location: Not specified",
                             "",
                             "SYSTEM REQUIREMENTS",
                             dash80,
                             "Audio Sources:",
                             "  \u2022 None specified",
                             "",
                             "Control Methods:",
                             "  \u2022 None specified",
                             "",
                             "Network Infrastructure: Not specified",
                             "",
                             "Environmental Considerations:",
                             "  \u2022 None specified",
                             "",
                             "Power Requirements:",
                             "  \u2022 120V AC Standard",
                             "  \u2022 240V Available",
                             "",
                             "SPEAKER CONFIGURATION",
                             dash80,
                             "",
                             "ZONE: Hall",
                             rule60,
                             "Ceiling Height: N/A ft",
                             "Target SPL: 85.0 dB",
                             "Area: None ft\u00b2",
                             "Environment: Enclosed",
                             "",
                             "Speakers (2):",
                             dash40,
                             "  Speaker ID: 89abcdef",
                             "    Type: In-Ceiling",
                             "    Power: 15W",
                             "    Sensitivity: 89dB",
                             "    Dispersion: 90\u00b0",
                             "    Diameter: 6 in",
                             "",
                             "  Speaker ID: 76543210",
                             "    Type: Pendant",
                             "    Power: 7.5W",
                             "    Sensitivity: 0dB",
                             "    Dispersion: 90\u00b0",
                             "    Mounting Height: 8 ft",
                             "",
                             "Zone Summary:",
                             "  Total Power: 22.5W",
                             "  Speaker Types: 1 In-Ceiling, 1 Pendant",
                             "",
                             rule60,
                             "",
                             "PROJECT SUMMARY",
                             dash80,
                             "Total Zones with Speakers: 1",
                             "Total Speakers: 2",
                             "Total Power Consumption: 22.5W",
                             "",
                             "Speaker Type Breakdown:",
                             "  \u2022 In-Ceiling: 1",
                             "  \u2022 Pendant: 1",
                             "",
                             "AMPLIFIER RECOMMENDATIONS",
                             dash40,
                             "Required Power (with 20% headroom): 27W",
                             "",
                             "Recommended Amplifier Configuration:",
                             "  \u2022 Single 120W 70V amplifier",
                             "",
                             "RECOMMENDATIONS",
                             dash80};
        QStringList actual = lines_of(text);
        // The fifth line holds the time of the run, so its start is checked here and the line is
        // then replaced, or the list comparison below could not succeed.
        QVERIFY(actual[4].startsWith("Generated: "));
        actual[4] = "GENERATED";
        QCOMPARE(actual.mid(0, expected.size()), expected);
        QCOMPARE(actual[expected.size()],
                 "1. Pre-Installation Verification: Confirm all speaker locations are accessible "
                 "and comply with local building codes before installation begins.");
        QVERIFY(text.endsWith("8. Emergency Integration: Verify system integration with fire "
                              "alarm and emergency notification systems as required by local "
                              "codes.\n\n" +
                              dash80 + "\nEnd of Report\n" + dash80 + "\n"));
    }

    // The pattern is the Qt::TextDate form in English, such as "Generated: Wed Jan 7 10:15:00
    // 2026". The day may have one digit, and the anchors rule out trailing text such as a time
    // zone.
    void generated_line_uses_qt_text_date() {
        const QString line = lines_of(render(ReportData()))[4];
        static const QRegularExpression text_date(
            "^Generated: [A-Z][a-z]{2} [A-Z][a-z]{2} \\d{1,2} \\d{2}:\\d{2}:\\d{2} \\d{4}$");
        QVERIFY2(text_date.match(line).hasMatch(), qPrintable(line));
    }

    void material_list_data_uses_defaults() {
        ReportData data;
        data.zones_data = test::sample_report().zones_data;
        const QStringList lines = lines_of(render(data));
        QCOMPARE(lines[1], "VUREVIRA ZAVERA REPORT");
        QCOMPARE(lines[2], "UNNAMED PROJECT");
        // contains() on a list matches whole lines, so an extra unit or space would fail, but the
        // order of the lines is not checked. A zone without an area reads "Not calculated" here,
        // where the speaker form prints "None" for a null area.
        for (const char* line :
             {"Project Name: Unnamed Project",
              "Project Status: Planning",
              "Project Type: Background Music",
              "Created: Not specified",
              "  No description provided",
              "Client Name: Not specified",
              "Network Infrastructure: Not specified",
              "ZONE CONFIGURATION (2 zones)",
              "Zone 1: Lobby",
              "Ceiling Height: 9.0 ft",
              "Area: 1234.5 ft\u00b2",
              "  \u2022 Keypad: 2",
              "  \u2022 Cable (Cat6, plenum): 3",
              "Zone 2: Patio",
              "Environment Type: outdoor",
              "Area: Not calculated ft\u00b2",
              "Total Zones: 2",
              "Total Controllers: 3",
              "Total Materials: 3",
              "1. Zone Planning Review: Verify all zone assignments provide appropriate coverage "
              "for intended use and acoustic requirements."})
            QVERIFY2(lines.contains(QString::fromUtf8(line)), line);
        QVERIFY(!lines.contains("Project Notes:"));
        // The outdoor zone has no ceiling line in the zones form.
        const qsizetype patio = lines.indexOf("Zone 2: Patio");
        // The slice holds the zone heading and the five lines after it, so Lobby's own ceiling
        // line cannot match. The line list above has already shown that the heading exists.
        QCOMPARE(lines.mid(patio, 6).filter("Ceiling Height").size(), 0);
    }

    void no_zones_message() {
        const QStringList lines = lines_of(render(ReportData()));
        const qsizetype at = lines.indexOf("ZONE CONFIGURATION (0 zones)");
        QVERIFY(at > 0);
        QCOMPARE(lines[at + 3], "No zones have been configured for this project.");
    }

    // The speaker form prints its ceiling line for outdoor zones too, with "N/A" when there is no
    // height, unlike the zones form. The key "b" is the id of Patio, and the speaker added under
    // it gives the zone something to list.
    void outdoor_zone_keeps_ceiling_line_in_speaker_form() {
        ReportData data = test::sample_report();
        data.speaker_layout["b"] = Json{{"x1", test::speaker("x1", 0, 0)}};
        const QStringList lines = lines_of(render(data));
        const qsizetype patio = lines.indexOf("ZONE: Patio");
        QVERIFY(patio > 0);
        QCOMPARE(lines[patio + 2], "Ceiling Height: N/A ft");
        QCOMPARE(lines[patio + 5], "Environment: outdoor");
    }

    // A 200-letter word is kept whole however long the line gets, while two 40-letter words, 81
    // characters with the space, break at the space. An empty description and an absent one give
    // different texts; a null in the table means that the key is left out.
    void description_wrapping_data() {
        QTest::addColumn<Json>("description");
        QTest::addColumn<QStringList>("lines");
        const QString word(200, 'x');
        QTest::newRow("long word") << Json(word.toStdString()) << QStringList{"  " + word};
        QTest::newRow("empty") << Json("") << QStringList{"  None"};
        QTest::newRow("absent") << Json() << QStringList{"  No description provided"};
        QTest::newRow("number") << Json(42) << QStringList{"  42"};
        QTest::newRow("wrapped") << Json((QString(40, 'a') + ' ' + QString(40, 'b')).toStdString())
                                 << QStringList{"  " + QString(40, 'a'), "  " + QString(40, 'b')};
    }
    void description_wrapping() {
        QFETCH(Json, description);
        QFETCH(QStringList, lines);
        ReportData data;
        data.project_data = Json{{"name", "P"}};
        if (!description.is_null())
            data.project_data["description"] = description;
        const QStringList all = lines_of(render(data));
        const qsizetype at = all.indexOf("Project Description:");
        // Two lines more than the text are compared so that the blank lines are checked too. With
        // the next heading at its exact offset below, an extra wrapped line would fail: for one
        // text line it stands four lines after "Project Description:".
        QCOMPARE(all.mid(at + 1, lines.size() + 2), lines + QStringList({"", ""}));
        QCOMPARE(all[at + lines.size() + 3], "CLIENT INFORMATION");
    }

    // Text that parses as a date, with or without leading zeros, prints as month name, two-digit
    // day and year. Other text is cut to ten characters: "2026-13-45T00:00" has no valid month and
    // prints "2026-13-45", and "sometime next year" prints "sometime n".
    void dates_data() {
        QTest::addColumn<Json>("created");
        QTest::addColumn<QString>("line");
        QTest::newRow("iso") << Json("2026-01-07T10:15:00") << "Created: January 07, 2026";
        QTest::newRow("short") << Json("2026-3-5") << "Created: March 05, 2026";
        QTest::newRow("word") << Json("yesterday") << "Created: yesterday";
        QTest::newRow("invalid") << Json("2026-13-45T00:00") << "Created: 2026-13-45";
        QTest::newRow("long text") << Json("sometime next year") << "Created: sometime n";
        QTest::newRow("empty") << Json("") << "Created: Not specified";
        QTest::newRow("null") << Json() << "Created: Not specified";
    }
    void dates() {
        QFETCH(Json, created);
        QFETCH(QString, line);
        ReportData data;
        // The null row stores a null under the key, so it checks a present but null date and not
        // an absent one.
        data.project_data = Json{{"created_at", created}};
        QVERIFY(lines_of(render(data)).contains(line));
    }

    void amplifier_sizing_data() {
        QTest::addColumn<Json>("powers");
        QTest::addColumn<QStringList>("block");
        const QString head = "AMPLIFIER RECOMMENDATIONS";
        // The size follows from the sum plus 20%: 100W needs exactly 120W and still fits the 120W
        // unit.
        QTest::newRow("100 W") << Json::array({50, 50})
                               << QStringList{"Total Power Consumption: 100W",
                                              "Required Power (with 20% headroom): 120W",
                                              "  \u2022 Single 120W 70V amplifier"};
        // 101 × 1.2 = 121.2, printed as 121W, is just past the 120W unit, so the next size, 250W,
        // is chosen.
        QTest::newRow("101 W") << Json::array({100, 1})
                               << QStringList{"Required Power (with 20% headroom): 121W",
                                              "  \u2022 Single 250W 70V amplifier"};
        // One real among the powers makes the sum real, so it prints 30.0W and not 30W.
        QTest::newRow("real sum") << Json::array({15, 15.0})
                                  << QStringList{"Total Power Consumption: 30.0W",
                                                 "  \u2022 Single 120W 70V amplifier"};
        // 450 × 1.2 = 540W is more than one 500W unit gives, so two are proposed, along with a
        // single unit of at least 540W.
        QTest::newRow("450 W")
            << Json::array({150, 150, 150})
            << QStringList{"Required Power (with 20% headroom): 540W",
                           "  \u2022 Multiple amplifiers: 2 \u00d7 500W 70V amplifiers",
                           "  \u2022 Alternative: Single high-power amplifier (540W or higher)"};
        QTest::newRow("half to even") << Json::array({202.5})
                                      << QStringList{"Required Power (with 20% headroom): 243W",
                                                     "  \u2022 Single 250W 70V amplifier"};
    }
    void amplifier_sizing() {
        QFETCH(Json, powers);
        QFETCH(QStringList, block);
        const QStringList lines = lines_of(render(speaker_report_with_power(powers)));
        QVERIFY(lines.contains("AMPLIFIER RECOMMENDATIONS"));
        for (const QString& line : block)
            QVERIFY2(lines.contains(line), qPrintable(line));
    }

    // A sum of zero still prints its total, but there is nothing to size and the whole amplifier
    // block is left out.
    void no_power_no_amplifier_block() {
        const QStringList lines = lines_of(render(speaker_report_with_power(Json::array({0, 0}))));
        QVERIFY(lines.contains("Total Power Consumption: 0W"));
        QVERIFY(!lines.contains("AMPLIFIER RECOMMENDATIONS"));
    }

    // Zone "b" has an entry without speakers and is not counted, while "gone" matches no zone yet
    // adds to the totals: "1" and "gone" make two zones, and the sample's three speakers plus g1
    // make four. "gone" gets no section of its own.
    void totals_count_zone_entries_with_speakers() {
        ReportData data = test::sample_report();
        data.speaker_layout["b"] = Json::object();
        data.speaker_layout["gone"] = Json{{"g1", test::speaker("g1", 0, 0, "Surface Mount")}};
        const QStringList lines = lines_of(render(data));
        QVERIFY(lines.contains("Total Zones with Speakers: 2"));
        QVERIFY(lines.contains("Total Speakers: 4"));
        QVERIFY(lines.contains("Total Power Consumption: 75W"));
        QVERIFY(lines.contains("  \u2022 In-Ceiling: 2"));
        QVERIFY(lines.contains("  \u2022 Pendant: 1"));
        QVERIFY(!lines.contains("ZONE: gone"));
    }

    void surface_mount_speaker() {
        ReportData data = test::sample_report();
        Json surface = test::speaker("surface-0001", 50, 50, "Surface Mount");
        data.speaker_layout["1"]["surface-0001"] = surface;
        const QStringList lines = lines_of(render(data));
        // The last eight characters of surface-0001 are ace-0001, which is how the speaker is
        // found.
        const qsizetype at = lines.indexOf("  Speaker ID: ace-0001");
        QVERIFY(at > 0);
        // Five lines below the id is where the size line stands: this type gets a diameter, as
        // In-Ceiling does, and not a mounting height.
        QCOMPARE(lines[at + 5], "    Diameter: 6 in");
        QVERIFY(lines.contains("  Speaker Types: 2 In-Ceiling, 1 Pendant, 1 Surface Mount"));
        QVERIFY(lines.contains("Total Speakers: 4"));
        // The zone summary and the speaker total count this type, but the breakdown by type has no
        // line for it. The colon in the filter skips the zone summary line, where no colon follows
        // the name.
        QVERIFY(lines.filter("Surface Mount:").isEmpty());
    }

    // A plain string is treated as a list of one; array items get a bullet each, and the number 3
    // is printed as text.
    void plain_text_list_is_one_bullet() {
        ReportData data;
        data.project_data = Json{{"primary_audio_sources", "Streaming"},
                                 {"control_system_type", Json::array({"Keypad", 3})}};
        const QStringList lines = lines_of(render(data));
        const qsizetype at = lines.indexOf("Audio Sources:");
        QCOMPARE(lines[at + 1], "  \u2022 Streaming");
        QCOMPARE(lines[at + 2], "");
        // The parentheses around the braced list are needed, since the macro would otherwise split
        // its arguments at the comma inside the braces.
        QCOMPARE(lines.mid(lines.indexOf("Control Methods:") + 1, 2),
                 (QStringList{"  \u2022 Keypad", "  \u2022 3"}));
    }

    // Wrapping turns the newline into a space, so two source lines join into one. The tab grows to
    // the next multiple of eight counted from the start of the text, before the indent: "Check"
    // has five characters, so three spaces follow.
    void project_notes_and_zone_notes_are_wrapped() {
        ReportData data;
        data.project_data = Json{{"project_notes", "Line one\nline two"}};
        data.zones_data =
            Json{{"zones", Json::array({Json{{"name", "Z"}, {"notes", "Check\tthe ceiling"}}})}};
        const QStringList lines = lines_of(render(data));
        const qsizetype notes = lines.indexOf("Project Notes:");
        QCOMPARE(lines.mid(notes + 1, 3), (QStringList{"  Line one line two", "", ""}));
        QVERIFY(lines.contains("  Check   the ceiling"));
    }

    // The rows put values of the wrong type at several levels: whole sections, the zone list,
    // single zones, controllers, speakers and a power of "loud".
    void odd_data_still_gives_a_report_data() {
        QTest::addColumn<Json>("project");
        QTest::addColumn<Json>("zones");
        QTest::addColumn<Json>("layout");
        QTest::newRow("wrong section types") << Json("text") << Json(42) << Json::array({1});
        QTest::newRow("zones not a list") << Json::object() << Json{{"zones", "none"}} << Json();
        QTest::newRow("odd records")
            << Json{{"name", Json::array({1, 2})}, {"created_at", 20260101}}
            << Json{{"zones",
                     Json::array({"not a zone", nullptr,
                                  Json{{"controllers", "x"}, {"materials", Json::array({7})}}})}}
            << Json();
        QTest::newRow("odd layout")
            << Json::object() << Json{{"zones", Json::array({Json{{"id", 1}}})}}
            << Json{{"1", Json{{"a", "not a speaker"}, {"b", Json{{"power", "loud"}}}}},
                    {"2", "not a map"}};
        // Two powers of 1e308 add up to more than a double can hold, and the area is not a number;
        // sizing and formatting must still finish.
        QTest::newRow("huge and nan")
            << Json{{"name", std::string(5000, 'N')}}
            << Json{{"zones", Json::array({Json{{"id", 1}, {"area", std::nan("")}}})}}
            << Json{{"1", Json{{"a", Json{{"power", 1e308}}}, {"b", Json{{"power", 1e308}}}}}};
    }
    // The content is not checked, just that generation succeeds and the file runs to its closing
    // block, which shows that no section stopped the report midway.
    void odd_data_still_gives_a_report() {
        QFETCH(Json, project);
        QFETCH(Json, zones);
        QFETCH(Json, layout);
        ReportData data;
        data.project_data = project;
        data.zones_data = zones;
        data.speaker_layout = layout;
        QTemporaryDir dir;
        const auto result = TextReportFormatter().generate(data, dir.filePath("r.txt"));
        QVERIFY(result.success);
        QVERIFY(test::read_text(dir.filePath("r.txt"))
                    .endsWith("End of Report\n" + QString(80, '-') + "\n"));
    }

    // An empty ReportData is no failure: the report is written, in folders that do not exist
    // beforehand, and the gaps come back as warnings.
    void result_carries_warnings_and_failures() {
        QTemporaryDir dir;
        TextReportFormatter formatter;
        const auto ok = formatter.generate(ReportData(), dir.filePath("sub/deeper/r.txt"));
        QVERIFY(ok.success);
        QCOMPARE(*ok.file_path, dir.filePath("sub/deeper/r.txt"));
        QCOMPARE(ok.warnings, (QStringList{"Project data is empty", "Zones data is empty",
                                           "No zones found in project"}));

        // A regular file takes the name where a folder is needed, so file/r.txt cannot be created
        // and generate() has to report an error.
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto failed = formatter.generate(ReportData(), dir.filePath("file/r.txt"));
        QVERIFY(!failed.success);
        QVERIFY(!failed.file_path);
        QVERIFY(failed.error_message->startsWith("Error generating text report: "));
        // The warnings survive a failed write: the same three as above for the same empty data.
        QCOMPARE(failed.warnings.size(), 3);
    }
};

DZ_TEST_MAIN(TestTextReport)
#include "tst_text_report.moc"
