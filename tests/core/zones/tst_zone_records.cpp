/*
 * Exercises how zone records and the section that holds them are read from JSON, edited and
 * written back. Most tests parse a literal text, build a ZonesData or a ZoneRecord from it, and
 * then compare either the JSON that comes out or the value of a typed accessor. Two ideas run
 * through them: a record is a shared handle, so an edit through one copy shows in the others, and
 * odd input is kept in the JSON while accessors fall back to a default. No objects are shared
 * between tests, so they can run alone or in any order.
 */
#include "core/support/json_io.h"
#include "core/zones/zone_record.h"
#include "core/zones/zones_data.h"
#include "support/test_env.h"

#include <QUuid>

using namespace divuzez;

namespace {

// Goes through json_io::parse because some rows hold NaN and Infinity, which standard JSON does
// not allow. A literal that does not parse aborts the whole test program, so callers can use the
// result unchecked.
Json parse_or_fail(const std::string& text) {
    auto value = json_io::parse(text);
    if (!value)
        qFatal("test JSON does not parse");
    return *value;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data only fills the
// table for the slot of the same name, which then runs once per row.
class TestZoneRecords : public QObject {
    Q_OBJECT

private slots:
    void copies_share_the_record();
    void detached_copy_is_independent();
    void section_round_trips_byte_for_byte_data();
    void section_round_trips_byte_for_byte();
    void section_writes_live_records();
    void non_array_zones_is_kept_until_zones_are_added();
    void new_section_key_order_data();
    void new_section_key_order();
    void typed_accessors_fall_back_data();
    void typed_accessors_fall_back();
    void color_index_reads_only_int_values_data();
    void color_index_reads_only_int_values();
    void points_skip_malformed_entries();
    void points_keep_integer_or_real_form();
    void set_point_refuses_bad_index();
    void ensure_text_id_data();
    void ensure_text_id();
    void find_zone_by_text_id();
    void area_at_scale_data();
    void area_at_scale();
};

void TestZoneRecords::copies_share_the_record() {
    ZonesData data = *ZonesData::from_json(
        parse_or_fail("{\"scale_factor\": 24.0, \"zones\": [{\"id\": 7, \"name\": \"Bar\"}]}"));
    QList<ZoneRecord> canvas_list = data.zones(); // the list is copied, the record is not
    // Written through the copied list, yet expected in data below, because both lists hold handles
    // to one record.
    canvas_list[0].set("pendant_height", 11.5);
    canvas_list.append(ZoneRecord());

    // The append above went to canvas_list alone, so the section still has one zone.
    QCOMPARE(data.zones().size(), 1);
    QVERIFY(data.zones()[0].same_record(canvas_list[0]));
    // 9.0 is only the fallback for a missing value; reading 11.5 proves the edit arrived.
    QCOMPARE(data.zones()[0].pendant_height_or(9.0), 11.5);
    QCOMPARE(data.to_json()["zones"][0]["pendant_height"].get<double>(), 11.5);
}

// The counterpart of the sharing test: detached_copy must duplicate the records themselves, or
// renaming the zone in the copy would rename the original too.
void TestZoneRecords::detached_copy_is_independent() {
    ZonesData data = *ZonesData::from_json(parse_or_fail("{\"zones\": [{\"name\": \"A\"}]}"));
    ZonesData copy = data.detached_copy();
    copy.zones()[0].set_name("B");
    QCOMPARE(data.zones()[0].name_or(""), QString("A"));
    QCOMPARE(copy.zones()[0].name_or(""), QString("B"));
}

void TestZoneRecords::section_round_trips_byte_for_byte_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown keys and order") << QString::fromUtf8(
        "{\n  \"zones\": [\n    {\n      \"custom\": true,\n      \"id\": \"a-b\",\n"
        "      \"points\": [\n        [\n          1,\n          2.5\n        ]\n      ]\n"
        "    }\n  ],\n  \"extra\": {\n    \"k\": 1e-05\n  },\n  \"scale_factor\": 12.0\n}");
    // The doubled backslashes put the escapes themselves into the JSON text. The last character of
    // the name needs a surrogate pair, so both halves must come back in order.
    QTest::newRow("non-ascii, NaN, null area") << QString::fromUtf8(
        "{\n  \"scale_factor\": 33.3,\n  \"background_path\": \"/home/j\\u00f6rg/plan.png\",\n"
        "  \"zones\": [\n    {\n      \"name\": \"Caf\\u00e9 \\ud83c\\udfb5\",\n      \"area\": "
        "null,\n"
        "      \"target_spl\": NaN,\n      \"length\": 1e+16\n    }\n  ]\n}");
    // Entries that are not objects stay in the array instead of being dropped or replaced.
    QTest::newRow("malformed record kept") << QString::fromUtf8(
        "{\n  \"scale_factor\": 12.0,\n  \"zones\": [\n    5,\n    \"x\"\n  ]\n}");
    // Proves that writing adds no default keys to a section that had none.
    QTest::newRow("empty object") << QString::fromUtf8("{}");
}

void TestZoneRecords::section_round_trips_byte_for_byte() {
    QFETCH(QString, text);
    const std::string original = text.toStdString();
    const auto data = ZonesData::from_json(parse_or_fail(original));
    // from_json can return no value, so this check has to come before the dereference.
    QVERIFY(data);
    QCOMPARE(QString::fromStdString(json_io::dump(data->to_json())), text);
}

void TestZoneRecords::section_writes_live_records() {
    ZonesData data = *ZonesData::from_json(
        parse_or_fail("{\"scale_factor\": 12.0, \"zones\": [{\"id\": 1}], \"z\": 0}"));
    ZoneRecord added;
    added.set_id(2);
    // Appends a handle, not a snapshot, which is why the name set afterwards is written too.
    data.zones().append(added);
    added.set_name("Patio"); // edited after it was added: the section sees it
    const Json out = data.to_json();
    QCOMPARE(out["zones"].size(), size_t(2));
    QCOMPARE(out["zones"][1]["name"].get<std::string>(), std::string("Patio"));
    // With scale_factor still first and z still last, the rewritten zones key has kept its place
    // between them rather than moving to the end.
    QCOMPARE(out.begin().key(), std::string("scale_factor"));
    QCOMPARE((--out.end()).key(), std::string("z"));
}

// A zones value of the wrong type reads as an empty list but is written back unchanged while that
// list stays empty. Once a zone is added, an array replaces it.
void TestZoneRecords::non_array_zones_is_kept_until_zones_are_added() {
    ZonesData data = *ZonesData::from_json(parse_or_fail("{\"zones\": \"broken\"}"));
    QVERIFY(data.zones().isEmpty());
    QCOMPARE(data.to_json()["zones"], Json("broken"));
    data.zones().append(ZoneRecord());
    QVERIFY(data.to_json()["zones"].is_array());
    // Only an object can be a section: an array or null at the top level gives no value.
    QVERIFY(!ZonesData::from_json(Json::array()));
    QVERIFY(!ZonesData::from_json(Json()));
}

void TestZoneRecords::new_section_key_order_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("expected");
    // The enum travels as an int and is cast back in the test. A missing background path is
    // written as null and an empty zone list as [], so all three keys are present in either order.
    QTest::newRow("scale first") << int(ZonesData::KeyOrder::ScaleFirst)
                                 << "{\"scale_factor\":24.0,\"background_path\":null,\"zones\":[]}";
    QTest::newRow("zones first") << int(ZonesData::KeyOrder::ZonesFirst)
                                 << "{\"zones\":[],\"scale_factor\":24.0,\"background_path\":null}";
}

void TestZoneRecords::new_section_key_order() {
    QFETCH(int, order);
    QFETCH(QString, expected);
    const ZonesData data(24.0, std::nullopt, {}, static_cast<ZonesData::KeyOrder>(order));
    QCOMPARE(QString::fromStdString(data.to_json().dump()), expected);
}

// 9.0 is the default built into ceiling_height, while 85.0 and "fallback" are passed in by the
// test. The first row also shows that the integer 12 is accepted where a real is expected.
void TestZoneRecords::typed_accessors_fall_back_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<double>("ceiling");
    QTest::addColumn<double>("spl");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("has_area");
    QTest::newRow("present") << "{\"ceiling_height\": 12, \"target_spl\": 80.5, \"name\": \"N\","
                                " \"area\": 3.5}"
                             << 12.0 << 80.5 << "N" << true;
    QTest::newRow("absent") << "{}" << 9.0 << 85.0 << "fallback" << false;
    QTest::newRow("wrong types") << "{\"ceiling_height\": \"9\", \"target_spl\": null,"
                                    " \"name\": 4, \"area\": \"big\"}"
                                 << 9.0 << 85.0 << "fallback" << false;
    // A record that is not an object can still be queried; each accessor acts as if its key were
    // absent.
    QTest::newRow("not an object") << "[1, 2]" << 9.0 << 85.0 << "fallback" << false;
    // NaN and infinities are numbers to the parser but count as missing here.
    QTest::newRow("not finite") << "{\"ceiling_height\": NaN, \"target_spl\": -Infinity}" << 9.0
                                << 85.0 << "fallback" << false;
}

void TestZoneRecords::typed_accessors_fall_back() {
    QFETCH(QString, record);
    QFETCH(double, ceiling);
    QFETCH(double, spl);
    QFETCH(QString, name);
    QFETCH(bool, has_area);
    const ZoneRecord zone(parse_or_fail(record.toStdString()));
    QCOMPARE(zone.ceiling_height(), ceiling);
    QCOMPARE(zone.target_spl_or(85.0), spl);
    QCOMPARE(zone.name_or("fallback"), name);
    QCOMPARE(zone.area().has_value(), has_area);
    // Holds for every row, even where the record has no materials key or is not an object.
    QVERIFY(zone.materials().is_array());
}

void TestZoneRecords::color_index_reads_only_int_values_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("integer") << "4" << 4;
    // The fraction is cut off, not rounded: 2.7 gives 2.
    QTest::newRow("real") << "2.7" << 2;
    QTest::newRow("negative") << "-3" << -3;
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would give a
    // wider type than the column's.
    QTest::newRow("lowest int") << "-2147483648" << -2147483647 - 1;
    // One above the largest int, so the fallback 7 is expected. Converting such a value straight
    // to int would be undefined behaviour.
    QTest::newRow("beyond int") << "2147483648" << 7;
    QTest::newRow("huge") << "1e308" << 7;
    QTest::newRow("huge negative") << "-1e308" << 7;
    QTest::newRow("not a number") << "NaN" << 7;
    QTest::newRow("infinite") << "Infinity" << 7;
}

void TestZoneRecords::color_index_reads_only_int_values() {
    QFETCH(QString, value);
    QFETCH(int, expected);
    const ZoneRecord zone(parse_or_fail("{\"color_index\": " + value.toStdString() + "}"));
    QCOMPARE(zone.color_index_or(7), expected);
}

// Of eight entries four survive, in their original order: "x" is not an array, [1] is too short,
// [null, 2] holds a non-number and [1, 2, 3] is too long.
void TestZoneRecords::points_skip_malformed_entries() {
    const ZoneRecord zone(parse_or_fail(
        "{\"points\": [[0, 0], [10, 0.5], \"x\", [1], [null, 2], [10, 10], [1, 2, 3], [0, 10]]}"));
    const QPolygonF expected{QPointF(0, 0), QPointF(10, 0.5), QPointF(10, 10), QPointF(0, 10)};
    QCOMPARE(zone.points(), expected);
    QVERIFY(zone.has_outline());
    QVERIFY(!ZoneRecord().has_outline());
}

// The overload decides the stored form: QPoint coordinates become JSON integers, QPointF
// coordinates become reals, so 50 is written as 50.0 in the second case.
void TestZoneRecords::points_keep_integer_or_real_form() {
    ZoneRecord zone;
    zone.set_points(QList<QPoint>{{50, 50}, {170, 50}});
    QCOMPARE(QString::fromStdString(zone.json()["points"].dump()), QString("[[50,50],[170,50]]"));
    zone.set_points(QPolygonF{QPointF(50, 50), QPointF(170.5, 50)});
    QCOMPARE(QString::fromStdString(json_io::dump(zone.json()["points"][1])),
             QString("[\n  170.5,\n  50.0\n]"));
}

void TestZoneRecords::set_point_refuses_bad_index() {
    ZoneRecord zone;
    // A record without points has no valid index, not even 0.
    QVERIFY(!zone.set_point(0, QPoint(1, 1)));
    zone.set_points(QList<QPoint>{{0, 0}, {5, 0}, {5, 5}});
    QVERIFY(zone.set_point(2, QPoint(6, 6)));
    // With three points the valid indexes are 0 to 2; the index just past the end is refused and
    // does not append.
    QVERIFY(!zone.set_point(3, QPoint(1, 1)));
    QVERIFY(!zone.set_point(-1, QPointF(1, 1)));
    // The last point is still the one set at index 2, so neither refused call changed it.
    QCOMPARE(zone.points().last(), QPointF(6, 6));
}

void TestZoneRecords::ensure_text_id_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("expected"); // empty: a new UUID
    QTest::newRow("integer") << "{\"id\": 1700000000}"
                             << "1700000000";
    QTest::newRow("text") << "{\"id\": \"abc\"}"
                          << "abc";
    QTest::newRow("missing") << "{}" << QString();
    QTest::newRow("empty") << "{\"id\": \"\"}" << QString();
    QTest::newRow("null") << "{\"id\": null}" << QString();
}

void TestZoneRecords::ensure_text_id() {
    QFETCH(QString, record);
    QFETCH(QString, expected);
    ZoneRecord zone(parse_or_fail(record.toStdString()));
    const QString text = zone.ensure_text_id();
    QVERIFY(zone.id().is_string());
    // The returned text must also be the one stored, so a later lookup finds the same id.
    QCOMPARE(zone.id_text(), text);
    // A generated id cannot be predicted, so only its UUID version is checked. Text that is no
    // UUID parses to a null one and fails as well.
    if (expected.isEmpty())
        QCOMPARE(QUuid::fromString(text).version(), QUuid::Random);
    else
        QCOMPARE(text, expected);
}

// The integer id 17 is found by its text, and "17x" is not mistaken for it. Searching for an empty
// text must not match the record that has no id.
void TestZoneRecords::find_zone_by_text_id() {
    const ZonesData data = *ZonesData::from_json(
        parse_or_fail("{\"zones\": [{\"id\": 17}, {\"id\": \"17x\"}, {\"name\": \"no id\"}]}"));
    QVERIFY(data.find_zone("17")->same_record(data.zones()[0]));
    QVERIFY(data.find_zone("17x")->same_record(data.zones()[1]));
    QVERIFY(!data.find_zone(""));
    QVERIFY(!data.find_zone("18"));
}

void TestZoneRecords::area_at_scale_data() {
    QTest::addColumn<QString>("points");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("expected"); // negative: no area
    const QString square = "[[0, 0], [240, 0], [240, 240], [0, 240]]";
    // 240 px at 24 px per ft is 10 ft, so the square covers 100 square ft. At 12 px per ft the
    // side is 20 ft and the area 400.
    QTest::newRow("24 px per ft") << square << 24.0 << 100.0;
    QTest::newRow("uncalibrated") << square << 12.0 << 400.0;
    // A zero scale cannot be divided by, and two vertices enclose nothing; both must be reported
    // as no area.
    QTest::newRow("zero scale") << square << 0.0 << -1.0;
    QTest::newRow("two vertices") << "[[0, 0], [240, 0]]" << 24.0 << -1.0;
}

void TestZoneRecords::area_at_scale() {
    QFETCH(QString, points);
    QFETCH(double, scale);
    QFETCH(double, expected);
    ZoneRecord zone(parse_or_fail("{\"points\": " + points.toStdString() + ", \"area\": 1.5}"));
    const bool computed = zone.recalculate_area(scale);
    QCOMPARE(computed, expected >= 0);
    // A failed calculation leaves the stored area of 1.5 alone instead of clearing it.
    QCOMPARE(*zone.area(), computed ? expected : 1.5);
}

DZ_TEST_MAIN(TestZoneRecords)
#include "tst_zone_records.moc"
