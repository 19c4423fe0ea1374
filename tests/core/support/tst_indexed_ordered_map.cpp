#include "core/support/json_io.h"
#include "support/test_env.h"

using namespace divuzez;

namespace {

// An object of `count` members "k0", "k1", ... holding their number.
Json numbered(int count) {
    Json object = Json::object();
    for (int i = 0; i < count; ++i)
        object["k" + std::to_string(i)] = i;
    return object;
}

// Every member is found by its key and the members are in order.
void verify_members(const Json& object, const std::vector<int>& numbers) {
    QCOMPARE(object.size(), numbers.size());
    std::size_t position = 0;
    for (const auto& [key, value] : object.items()) {
        QCOMPARE(key, "k" + std::to_string(numbers[position++]));
        QVERIFY(object.contains(key));
        QCOMPARE(object.at(key), value);
    }
}

} // namespace

// Objects keep their members in insertion order and find them by key, small
// (searched in order) or large (hashed), after every kind of change.
class TestIndexedOrderedMap : public QObject {
    Q_OBJECT
private slots:
    void changes_keep_order_and_lookup_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("small") << 5;
        QTest::newRow("at the index threshold") << 16;
        QTest::newRow("large") << 2000;
    }
    void changes_keep_order_and_lookup() {
        QFETCH(int, count);
        Json object = numbered(count);
        std::vector<int> numbers(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            numbers[static_cast<std::size_t>(i)] = i;
        verify_members(object, numbers);

        // Writing an existing key changes its value in place.
        object["k0"] = "changed";
        QCOMPARE(object.size(), static_cast<std::size_t>(count));
        QCOMPARE(object.begin().value(), Json("changed"));
        object["k0"] = 0;

        // Erasing by key and by position closes the gap.
        QCOMPARE(object.erase("k1"), std::size_t{1});
        QCOMPARE(object.erase("k1"), std::size_t{0});
        numbers.erase(numbers.begin() + 1);
        object.erase(object.begin());
        numbers.erase(numbers.begin());
        verify_members(object, numbers);
        QVERIFY(!object.contains("k0"));
        QVERIFY(object.find("k1") == object.end());

        // A copy and a moved-to object find their members on their own.
        Json copy = object;
        object.clear();
        QVERIFY(object.empty());
        QVERIFY(!object.contains("k2"));
        verify_members(copy, numbers);
        Json moved = std::move(copy);
        moved["k0"] = 0;
        numbers.push_back(0);
        verify_members(moved, numbers);
    }

    void parsed_documents_keep_key_order() {
        const std::string text = json_io::dump(numbered(500));
        const std::optional<Json> parsed = json_io::parse(text);
        QVERIFY(parsed);
        QCOMPARE(json_io::dump(*parsed), text);
        QCOMPARE((*parsed)["k499"], Json(499));
        // A repeated key keeps its first place and takes the last value.
        const std::optional<Json> repeated = json_io::parse(R"({"b": 1, "a": 2, "b": 3})");
        QCOMPARE(json_io::dump(*repeated), std::string("{\n  \"b\": 3,\n  \"a\": 2\n}"));
    }
};

DZ_TEST_MAIN(TestIndexedOrderedMap)
#include "tst_indexed_ordered_map.moc"
