/*
 * Checks that speaker circuits and amplifiers stored in a project reach the schedule and the text,
 * HTML and CSV reports. restaurant() loads a project fixture and, on request, adds circuits, an
 * amplifier and a head end to its JSON. The tests run the variant with lines for exact rows and
 * the one without them to show that the extra sections disappear.
 */
#include "core/circuits/circuit_plan.h"
#include "core/reports/circuit_schedule.h"
#include "core/reports/csv_report_formatter.h"
#include "core/reports/html_report_formatter.h"
#include "core/reports/report_config.h"
#include "core/reports/text_report_formatter.h"
#include "support/test_env.h"

using namespace divuzez;

namespace {

// The restaurant project with its dining room and bar on two circuits of
// one 2 x 125 W amplifier and its head end by the bar.
ReportData restaurant(bool with_lines) {
    // The result is dereferenced at once, so the fixture has to exist and parse.
    Json project =
        *json_io::read_file(test::fixtures_dir() + "/coverage/restaurant_hex_project.json");
    if (with_lines) {
        CircuitPlan plan;
        // The explicit std::tuple on the first item sets the element type, which lets the second
        // be a plain brace list.
        for (const auto& [zone, name, channel] :
             {std::tuple{"1800000001", "A", "Amp 1 Ch 1"}, {"1800000002", "B", "Amp 1 Ch 2"}}) {
            Circuit circuit{name, zone, {}, channel, "14 AWG"};
            // The keys of a zone's layout are the speaker ids, so each circuit takes in its whole
            // zone.
            for (const auto& [id, record] : project["speaker_layout"][zone].items())
                circuit.speakers << QString::fromStdString(id);
            plan.circuits.push_back(circuit);
        }
        Amplifier amplifier;
        amplifier.name = "2 x 125 W";
        amplifier.channels = 2;
        amplifier.watts_70v = amplifier.watts_100v = 125.0;
        plan.amplifiers = {amplifier};
        project["head_end"] = CircuitPlan::head_end_json({880.0, 620.0});
        project["circuits"] = plan.circuits_json();
        project["amplifiers"] = plan.amplifiers_json();
    }
    ReportData data;
    data.project_data = project;
    data.zones_data = project["zones_data"];
    data.speaker_layout = project["speaker_layout"];
    return data;
}

} // namespace

class TestCircuitSchedule : public QObject {
    Q_OBJECT

private slots:
    void schedule_rows() {
        const CircuitSchedule schedule = CircuitSchedule::of(restaurant(true));
        QCOMPARE(schedule.line_voltage, QStringLiteral("70 V"));
        QCOMPARE(schedule.circuits.size(), size_t(2));
        const QStringList& dining = schedule.circuits[0];
        // The load is 150 W on a 125 W channel: 150 / 125 = 120 %.
        QCOMPARE(dining.mid(0, 7),
                 (QStringList{"A", "Dining Room", "Amp 1 Ch 1", "20", "150 W", "120 %", "14 AWG"}));
        QVERIFY(dining[9].contains("Load 120 % (over 100 %)"));
        QCOMPARE(schedule.amplifiers,
                 (std::vector<QStringList>{{"Amp 1", "Generic 2 x 125 W", "2", "125 W", "A, B"}}));
        // Both circuits use 14 AWG, so their cable is summed into one entry.
        QCOMPARE(schedule.cable.size(), size_t(1));
        QCOMPARE(schedule.cable[0].gauge, QStringLiteral("14 AWG"));
        QVERIFY(schedule.cable[0].feet > 0.0);
        QVERIFY(CircuitSchedule::of(restaurant(false)).empty());
    }

    // Every format lists the circuits and the amplifiers; a project without
    // circuits reads as before.
    void reports_carry_the_schedules() {
        const ReportData lines = restaurant(true);
        const ReportData plain = restaurant(false);
        const QString text = TextReportFormatter().render(lines);
        QVERIFY(text.contains("SPEAKER LINES (70 V)"));
        // The " +" parts accept any column padding, so a change of column width does not break the
        // match.
        QVERIFY(text.contains(QRegularExpression("\\n  A +Dining Room +Amp 1 Ch 1 +20 +150 W")));
        QVERIFY(
            text.contains(QRegularExpression("\\n  Amp 1 +Generic 2 x 125 W +2 +125 W +A, B\\n")));
        QVERIFY(!TextReportFormatter().render(plain).contains("SPEAKER LINES"));

        const QString html = HTMLReportFormatter().render(lines, ReportConfig());
        QVERIFY(html.contains("<h2 class=\"section-title\">Speaker Lines</h2>"));
        QVERIFY(html.contains("<td style=\"white-space: nowrap\">Generic 2 x 125 W</td>"));
        QVERIFY(!HTMLReportFormatter().render(plain, ReportConfig()).contains("Speaker Lines"));

        // The list input carries no project data; the line settings travel in speaker_lines
        // instead.
        ReportData list;
        list.zones_data = lines.zones_data;
        list.speaker_layout = lines.speaker_layout;
        for (const std::string& key : CircuitPlan::keys()) {
            // The const operator[] must not be used with an absent key, so the key is looked up
            // first.
            if (lines.project_data.contains(key))
                list.speaker_lines[key] = lines.project_data[key];
        }
        const QString csv = CSVReportFormatter().render(list);
        QVERIFY(csv.contains("\nAmplifier,Generic 2 x 125 W (70 V),1,Head End\n"));
        // The closing "$" pins the cable rows to the end of the file; the lengths themselves are
        // left open.
        QVERIFY(csv.contains(
            QRegularExpression("\\nCable,14 AWG speaker cable \\(ft\\),\\d+,Various\\n"
                               "Cable,14 AWG speaker cable \\(m\\),\\d+,Various\\n$")));
    }
};

// Q_OBJECT inside a .cpp file needs the generated .moc file included after the class.
DZ_TEST_MAIN(TestCircuitSchedule)
#include "tst_circuit_schedule.moc"
