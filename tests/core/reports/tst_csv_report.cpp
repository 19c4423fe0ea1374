/*
 * Pins the CSV material list down to the exact text: its header, the order of its rows, quoting
 * and the summing of quantities. Some tests compare the string from render(), others call
 * generate() with a path in a temporary directory and check the result's success flag, warnings or
 * error message as well. The field rules are tested on their own through csv_field().
 */
#include "core/reports/csv_report_formatter.h"
#include "core/reports/report_test_data.h"
#include "support/test_env.h"

#include <QTemporaryDir>

using namespace divuzez;

namespace {

// Both arguments may be any JSON value, which lets a test pass text or an object where a list
// belongs.
Json zone_with(const Json& controllers, const Json& materials) {
    return Json{{"controllers", controllers}, {"materials", materials}};
}

} // namespace

class TestCsvReport : public QObject {
    Q_OBJECT
private slots:
    void material_list_file() {
        QTemporaryDir dir;
        ReportData data;
        // Only the zones are filled in, so the missing project data gives a warning while the file
        // is still written. The keypads of both zones are added up: 2 + 1 = 3.
        data.zones_data = test::sample_report().zones_data;
        const auto result = CSVReportFormatter().generate(data, dir.filePath("list.csv"));
        QVERIFY(result.success);
        QCOMPARE(result.warnings, QStringList{"Project data is empty"});
        QCOMPARE(test::read_text(dir.filePath("list.csv")),
                 "Item Type,Item Description,Quantity,Zone Assignment\n"
                 "Controller,Keypad,3,Various\n"
                 "Material,\"Cable (Cat6, plenum)\",3,Various\n");
    }

    // Qt Test runs fields() once for each row added here. A row holds the raw text and the field
    // expected for it.
    void fields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Keypad"
                               << "Keypad";
        QTest::newRow("comma") << "Cable, plenum"
                               << "\"Cable, plenum\"";
        QTest::newRow("quote") << "12\" tile"
                               << "\"12\"\" tile\"";
        QTest::newRow("line break") << "two\nlines"
                                    << "\"two\nlines\"";
        // Text that a spreadsheet would take for a formula gets a leading apostrophe, which makes
        // it plain text.
        QTest::newRow("formula") << "=SUM(A1:A9)"
                                 << "'=SUM(A1:A9)";
        QTest::newRow("plus") << "+1-555"
                              << "'+1-555";
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3";
        QTest::newRow("at") << "@cmd"
                            << "'@cmd";
        QTest::newRow("tab") << "\tx"
                             << "'\tx";
        // The apostrophe goes in first and the quotes go around the result, because a carriage
        // return needs quoting and a tab does not.
        QTest::newRow("carriage return") << "\rx"
                                         << "\"'\rx\"";
        QTest::newRow("formula with comma") << "=A1,B1"
                                            << "\"'=A1,B1\"";
        // Leading blanks do not hide a formula: the first character after them decides.
        QTest::newRow("space, equals") << " =1+1"
                                       << "' =1+1";
        QTest::newRow("spaces, at") << "   @SUM(A1)"
                                    << "'   @SUM(A1)";
        QTest::newRow("space, plus") << " +1"
                                     << "' +1";
        QTest::newRow("line feed, minus") << "\n-2+3"
                                          << "\"'\n-2+3\"";
        QTest::newRow("carriage return, line feed, equals") << "\r\n=cmd"
                                                            << "\"'\r\n=cmd\"";
        QTest::newRow("tab, space, equals") << "\t =cmd"
                                            << "'\t =cmd";
        // A leading space alone changes nothing, and neither does an equals sign further in.
        QTest::newRow("space before text") << " Keypad"
                                           << " Keypad";
        QTest::newRow("inner equals") << "a=b"
                                      << "a=b";
        QTest::newRow("empty") << ""
                               << "";
    }
    void fields() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(CSVReportFormatter::csv_field(text), field);
    }

    void quantities_are_written_as_numbers() {
        ReportData data;
        // The number -2 stays bare although the text "-2+3" would get an apostrophe. The two Tile
        // rows merge to 1.5 + 1 = 2.5, and Box, which has no quantity, counts as 1.
        data.zones_data = Json{
            {"zones",
             Json::array({zone_with(
                 Json::array({Json{{"type", "=cmd|' /C calc'!A0"}, {"quantity", -2}}}),
                 Json::array({Json{{"type", "Tile"}, {"quantity", 1.5}},
                              Json{{"type", "Tile"}, {"quantity", 1}}, Json{{"type", "Box"}}}))})}};
        QCOMPARE(CSVReportFormatter().render(data),
                 "Item Type,Item Description,Quantity,Zone Assignment\n"
                 "Controller,'=cmd|' /C calc'!A0,-2,Various\n"
                 "Material,Tile,2.5,Various\n"
                 "Material,Box,1,Various\n");
    }

    void no_equipment_gives_header_only() {
        QTemporaryDir dir;
        ReportData data;
        data.project_data = Json{{"name", "P"}};
        // A zone without equipment lists still gives a successful result, with a warning and the
        // header line.
        data.zones_data = Json{{"zones", Json::array({Json{{"name", "Z"}}})}};
        const auto result = CSVReportFormatter().generate(data, dir.filePath("empty.csv"));
        QVERIFY(result.success);
        QCOMPARE(result.warnings, QStringList{"No materials or controllers found in any zones"});
        QCOMPARE(test::read_text(dir.filePath("empty.csv")),
                 "Item Type,Item Description,Quantity,Zone Assignment\n");
    }

    void odd_equipment_is_read_safely() {
        ReportData data;
        // Text or an object in place of a list adds no rows. List items that are not objects count
        // as one "Unknown" each, so "x" and null make 2, while the unreadable quantity "many"
        // counts as 0.
        data.zones_data =
            Json{{"zones", Json::array({zone_with("Keypad", Json::array({"x", nullptr})),
                                        zone_with(Json::array({Json{{"quantity", "many"}}}),
                                                  Json{{"type", "Cable"}})})}};
        QCOMPARE(CSVReportFormatter().render(data),
                 "Item Type,Item Description,Quantity,Zone Assignment\n"
                 "Controller,Unknown,0,Various\n"
                 "Material,Unknown,2,Various\n");
    }

    void failure_message() {
        QTemporaryDir dir;
        // The path is a directory, so it cannot be opened as a file for writing. Only the start of
        // the message is compared, as the rest may depend on the system.
        const auto result = CSVReportFormatter().generate(ReportData(), dir.path());
        QVERIFY(!result.success);
        QVERIFY(result.error_message->startsWith("Error generating CSV report: "));
    }
};

DZ_TEST_MAIN(TestCsvReport)
#include "tst_csv_report.moc"
