/*
 * Checks that three ways of reading a number from a JSON record agree: ZoneRecord's number_or, and
 * json_fields' number_or and number. A table of record texts is parsed once per row and given to
 * all three with the same fallback of 7.0. A second test covers as_point, which is more lenient
 * and also takes coordinates written as text.
 */
#include "core/plotter/json_fields.h"
#include "core/support/json_io.h"
#include "core/zones/zone_record.h"
#include "support/test_env.h"

using namespace divuzez;

// The zone records and the plotter's record readers read a number field by
// one rule, so a zone's `ceiling_height` means the same to the zone panel and
// to the grid, the layout and the pictures.
class TestNumberFields : public QObject {
    Q_OBJECT
private slots:
    void one_rule_for_every_reader_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << "{\"h\": 12}" << 12.0;
        QTest::newRow("real") << "{\"h\": 12.5}" << 12.5;
        QTest::newRow("negative") << "{\"h\": -3}" << -3.0;
        QTest::newRow("absent") << "{}" << 7.0;
        QTest::newRow("NaN") << "{\"h\": NaN}" << 7.0;
        QTest::newRow("infinite") << "{\"h\": Infinity}" << 7.0;
        QTest::newRow("numeric text") << "{\"h\": \"12\"}" << 7.0;
        QTest::newRow("other text") << "{\"h\": \"high\"}" << 7.0;
        QTest::newRow("null") << "{\"h\": null}" << 7.0;
        QTest::newRow("boolean") << "{\"h\": true}" << 7.0;
        QTest::newRow("array") << "{\"h\": [12]}" << 7.0;
        QTest::newRow("record not an object") << "[12]" << 7.0;
    }
    void one_rule_for_every_reader() {
        QFETCH(QString, record);
        QFETCH(double, expected);
        // The dereference needs a successful parse, so the NaN and Infinity rows also rely on
        // json_io accepting those two words, which standard JSON does not have.
        const Json json = *json_io::parse(record.toStdString());
        QCOMPARE(ZoneRecord(json).number_or("h", 7.0), expected);
        QCOMPARE(json_fields::number_or(json, "h", 7.0), expected);
        // number leaves the fallback to its caller, hence value_or here.
        QCOMPARE(json_fields::number(json, "h").value_or(7.0), expected);
    }

    void coordinates_still_accept_numeric_text() {
        QCOMPARE(json_fields::as_point(Json::array({"1", " 2.5"})).value_or(QPointF()),
                 QPointF(1.0, 2.5));
        // One unusable coordinate rejects the whole point, even though "1" alone would do.
        QVERIFY(!json_fields::as_point(Json::array({"1", "NaN"})));
    }
};

DZ_TEST_MAIN(TestNumberFields)
#include "tst_number_fields.moc"
