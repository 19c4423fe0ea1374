/*
 * Checks that ProjectDocument turns a stored JSON object into a document and back without losing
 * anything. Keys keep their order, and keys it has no accessor for survive. The zones section is
 * special: its records are shared with whoever holds them, and to_json() writes their current
 * state, not the text that was loaded.
 */
#include "core/persistence/project_document.h"
#include "core/support/json_io.h"
#include "support/test_env.h"

using namespace divuzez;

namespace {

// Stops the whole run on bad test text, so a typing error there can't pass for a document that
// from_json() refused.
Json parse_or_fail(const std::string& text) {
    auto value = json_io::parse(text);
    if (!value)
        qFatal("test JSON does not parse");
    return *value;
}

const char* const STORED_PROJECT =
    "{\n  \"name\": \"Caf\\u00e9 Nord\",\n  \"id\": 1700000000,\n  \"zones_data\": {\n"
    "    \"scale_factor\": 12.0,\n    \"zones\": [\n      {\n        \"id\": \"z1\",\n"
    "        \"area\": 1e-05,\n        \"target_spl\": NaN\n      }\n    ],\n"
    "    \"background_path\": null\n  },\n  \"custom_key\": [\n    1,\n    2.5\n  ],\n"
    "  \"app_version\": \"0.9.2\"\n}";

} // namespace

class TestProjectDocument : public QObject {
    Q_OBJECT

private slots:
    void only_objects_are_documents_data();
    void only_objects_are_documents();
    void round_trips_byte_for_byte();
    void writes_the_live_zone_records();
    void zones_section_that_is_not_an_object_is_kept();
    void set_zones_data_keeps_or_appends_the_key();
    void identity_accessors();
};

void TestProjectDocument::only_objects_are_documents_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("array") << "[1]";
    QTest::newRow("string") << "\"x\"";
    QTest::newRow("null") << "null";
    QTest::newRow("number") << "3";
}

// The text has parsed by this point, so an empty result comes from from_json() refusing a value
// that isn't an object.
void TestProjectDocument::only_objects_are_documents() {
    QFETCH(QString, text);
    QVERIFY(!ProjectDocument::from_json(parse_or_fail(text.toStdString())));
}

void TestProjectDocument::round_trips_byte_for_byte() {
    const auto document = ProjectDocument::from_json(parse_or_fail(STORED_PROJECT));
    QVERIFY(document);
    QCOMPARE(QString::fromStdString(json_io::dump(document->to_json())), QString(STORED_PROJECT));
    QCOMPARE(document->name(), QString::fromUtf8("Café Nord"));
}

void TestProjectDocument::writes_the_live_zone_records() {
    auto document = ProjectDocument::from_json(parse_or_fail(STORED_PROJECT));
    QList<ZoneRecord> canvas_zones = document->zones_data()->zones(); // as the canvas holds them
    // This changes the copied list's element, yet the document sees it: copying a ZoneRecord
    // copies a reference to the same record, not its contents.
    canvas_zones[0].set("ceiling_height", 14.0);

    const Json written = document->to_json();
    QCOMPARE(written["zones_data"]["zones"][0]["ceiling_height"].get<double>(), 14.0);
    // value() has to agree with to_json() and show the live records too, not the section as it was
    // loaded.
    QCOMPARE(document->value("zones_data")["zones"][0]["ceiling_height"].get<double>(), 14.0);
    // The section keeps its place among the document's keys.
    QCOMPARE(std::next(written.begin(), 2).key(), std::string("zones_data"));

    ProjectDocument copy = *document; // copies share the records too
    canvas_zones[0].set_name("Lobby");
    QCOMPARE(copy.zones_data()->zones()[0].name_or(""), QString("Lobby"));
}

// There is no typed section to hand out here, so zones_data() is empty, but the raw value must
// still be written back unchanged.
void TestProjectDocument::zones_section_that_is_not_an_object_is_kept() {
    auto document = ProjectDocument::from_json(parse_or_fail("{\"zones_data\": [1, 2]}"));
    QVERIFY(!document->zones_data());
    QCOMPARE(document->to_json()["zones_data"], parse_or_fail("[1, 2]"));
}

// The first call appends zones_data after name, and speaker_layout follows it. The second call
// replaces the section where it stands, so the key doesn't move to the end.
void TestProjectDocument::set_zones_data_keeps_or_appends_the_key() {
    auto document = ProjectDocument::from_json(parse_or_fail("{\"id\": 1, \"name\": \"P\"}"));
    ZoneRecord zone;
    zone.set_id(5);
    document->set_zones_data(ZonesData(24.0, std::nullopt, {zone}));
    document->set("speaker_layout", Json::object());
    zone.set_name("After");
    document->set_zones_data(ZonesData(24.0, QString("/plan.png"), {zone}));

    const std::vector<std::string> expected{"id", "name", "zones_data", "speaker_layout"};
    QCOMPARE(document->keys(), expected);
    const Json written = document->to_json();
    QCOMPARE(written["zones_data"]["background_path"].get<std::string>(), std::string("/plan.png"));
    QCOMPARE(written["zones_data"]["zones"][0]["name"].get<std::string>(), std::string("After"));

    // Erasing has to drop the typed section along with the key, or to_json() would write the zones
    // back.
    document->erase("zones_data");
    QVERIFY(!document->zones_data());
    QVERIFY(!document->to_json().contains("zones_data"));
}

// A numeric id is given as text, a name that isn't a string reads as empty, and absent scale data
// is a JSON null, so none of these accessors fails on odd content.
void TestProjectDocument::identity_accessors() {
    const auto document = ProjectDocument::from_json(
        parse_or_fail("{\"id\": 1700000000, \"name\": 5, \"preview_thumbnail\": \"abc\"}"));
    QCOMPARE(document->id_text(), QString("1700000000"));
    QCOMPARE(document->name(), QString());
    QCOMPARE(*document->preview_thumbnail(), QString("abc"));
    QVERIFY(document->scale_data().is_null());
}

DZ_TEST_MAIN(TestProjectDocument)
#include "tst_project_document.moc"
