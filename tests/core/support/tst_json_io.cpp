/*
 * Checks that JSON is written in one fixed layout and reads back to the same values, including NaN
 * and the infinities, for which standard JSON has no tokens. The spelling of reals is tested on
 * its own through shortest_real; dump and parse are then run against each other in round trips.
 * Input that cannot be read must give no value and a filled error text. The last test does the
 * same work through files in a temporary folder.
 */
#include "core/support/formatting.h"
#include "core/support/json_io.h"
#include "support/test_env.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>

using namespace divuzez;

class TestJsonIo : public QObject {
    Q_OBJECT
private slots:
    // The text holds the fewest digits that read back as the same double, and a whole value keeps
    // ".0" so that it stays a real. Fixed notation runs from 0.0001 to just below 1e16; outside
    // that range an exponent is used.
    void shortest_real_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        // Zero keeps its sign, so that it survives a round trip.
        QTest::newRow("negative zero") << -0.0 << "-0.0";
        QTest::newRow("small fixed") << 0.0001 << "0.0001";
        QTest::newRow("small sci") << 1e-05 << "1e-05";
        QTest::newRow("large fixed") << 1e15 << "1000000000000000.0";
        QTest::newRow("large sci") << 1e16 << "1e+16";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // The sum is the next double above 0.3, so it takes 17 digits to tell the two apart.
        QTest::newRow("sum") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("mantissa sci") << 1.5e-07 << "1.5e-07";
        // The largest finite double; it must not turn into Infinity.
        QTest::newRow("huge") << 1.7976931348623157e308 << "1.7976931348623157e+308";
        QTest::newRow("negative") << -3.25 << "-3.25";
        QTest::newRow("third") << 1.0 / 3.0 << "0.3333333333333333";
        // Non-finite values read as the file tokens instead of running off the digits.
        QTest::newRow("nan") << std::nan("") << "NaN";
        QTest::newRow("infinity") << HUGE_VAL << "Infinity";
        QTest::newRow("minus infinity") << -HUGE_VAL << "-Infinity";
    }
    void shortest_real() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(format::shortest_real(value)), text);
    }

    void dump_matches_file_convention() {
        Json j = Json::object();
        j["name"] = "Caf\xc3\xa9 \xf0\x9f\x8e\xb5";
        j["id"] = 1700000000;
        j["scale"] = 12.0;
        j["tiny"] = 1e-05;
        j["nan"] = std::nan("");
        j["inf"] = -HUGE_VAL;
        j["list"] = Json::array({1, 2.5, nullptr, true});
        j["empty"] = Json::object();
        j["none"] = Json::array();
        // Members stand in the order they were added, not sorted, each level is indented by two
        // spaces, and empty containers stay on one line.
        const std::string expected = "{\n"
                                     "  \"name\": \"Caf\\u00e9 \\ud83c\\udfb5\",\n"
                                     "  \"id\": 1700000000,\n"
                                     "  \"scale\": 12.0,\n"
                                     "  \"tiny\": 1e-05,\n"
                                     "  \"nan\": NaN,\n"
                                     "  \"inf\": -Infinity,\n"
                                     "  \"list\": [\n"
                                     "    1,\n"
                                     "    2.5,\n"
                                     "    null,\n"
                                     "    true\n"
                                     "  ],\n"
                                     "  \"empty\": {},\n"
                                     "  \"none\": []\n"
                                     "}";
        QCOMPARE(json_io::dump(j), expected);
        QVERIFY(json_io::dump(j, json_io::TextMode::Utf8).find("Caf\xc3\xa9") != std::string::npos);

        auto back = json_io::parse(expected);
        QVERIFY(back.has_value());
        // NaN is not equal to itself, so it cannot be checked by comparison.
        QVERIFY(std::isnan(back->at("nan").get<double>()));
        QCOMPARE(back->at("inf").get<double>(), -HUGE_VAL);
        // The number types have to survive reading: were 12.0 read as an integer, it would be
        // written back as 12 and the last comparison would fail.
        QVERIFY(back->at("id").is_number_integer());
        QVERIFY(back->at("scale").is_number_float());
        QCOMPARE(json_io::dump(*back), expected);
    }

    void parse_refuses_bad_text_data() {
        QTest::addColumn<QByteArray>("text");
        // An empty text is an error, not a null value.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << QByteArray("{\"id\": 1, \"name\": \"x");
        QTest::newRow("not json") << QByteArray("hello");
        // A hundred thousand open brackets: a reader that called itself once per level could run
        // out of stack, so this has to end in an ordinary error.
        QTest::newRow("deep") << QByteArray(100000, '[');
        // The word starts with the same letter as NaN, but only the complete tokens are accepted.
        QTest::newRow("bare word") << QByteArray("{\"a\": Nope}");
    }
    void parse_refuses_bad_text() {
        QFETCH(QByteArray, text);
        std::string error;
        QVERIFY(!json_io::parse(text.toStdString(), &error).has_value());
        QVERIFY(!error.empty());
    }

    void tokens_inside_strings_are_text() {
        // In the second text an escaped quote stands right before NaN. A scan that took it for the
        // end of the string would see a bare token there.
        auto v = json_io::parse("{\"a\": \"NaN Infinity -Infinity\", \"b\": \"\\\"NaN\"}");
        QVERIFY(v.has_value());
        QCOMPARE(v->at("a").get<std::string>(), std::string("NaN Infinity -Infinity"));
        QCOMPARE(v->at("b").get<std::string>(), std::string("\"NaN"));
    }

    // A text that happens to spell the reader's internal stand-in for a bare
    // token stays text, also when the same file holds that token.
    void text_never_becomes_a_number_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("after_nul"); // the text after its leading NUL
        QTest::newRow("nan beside its look-alike")
            << QByteArray(R"({"a": NaN, "b": "\u0000divuzez:NaN"})") << QByteArray("divuzez:NaN");
        QTest::newRow("infinity beside its look-alike")
            << QByteArray(R"({"a": Infinity, "b": "\u0000divuzez:Infinity"})")
            << QByteArray("divuzez:Infinity");
        // Here the text comes before the bare token, so the reader cannot rely on having met the
        // token first.
        QTest::newRow("minus infinity beside its look-alike")
            << QByteArray(R"({"b": "\u0000divuzez:-Infinity", "a": -Infinity})")
            << QByteArray("divuzez:-Infinity");
        QTest::newRow("bare nul text")
            << QByteArray(R"({"a": NaN, "b": "\u0000"})") << QByteArray();
        QTest::newRow("look-alike as a key")
            << QByteArray(R"({"a": NaN, "\u0000divuzez:NaN": "b"})") << QByteArray("divuzez:NaN");
    }
    void text_never_becomes_a_number() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, after_nul);
        // The NUL is added by count, because a string built from a literal that begins with NUL
        // would end at once.
        const std::string look_alike = std::string(1, '\0') + after_nul.toStdString();
        const std::optional<Json> value = json_io::parse(text.toStdString());
        QVERIFY(value.has_value());
        QVERIFY(value->at("a").is_number_float());
        QVERIFY(!std::isfinite(value->at("a").get<double>()));
        // The last row has no member "b"; there the look-alike is itself the key and has to be
        // found unchanged.
        if (value->contains("b")) {
            QVERIFY2(value->at("b").is_string(), value->at("b").type_name());
            QCOMPARE(value->at("b").get<std::string>(), look_alike);
        } else {
            QVERIFY(value->contains(look_alike));
            QCOMPARE(value->at(look_alike), Json("b"));
        }
        // Written back, the file reads the same.
        const std::string written = json_io::dump(*value);
        // The written texts are compared instead of the values, since a NaN inside would make
        // equal values differ.
        QCOMPARE(json_io::dump(json_io::parse(written).value()), written);
    }

    void bare_token_cannot_be_a_key() {
        std::string error;
        QVERIFY(!json_io::parse(R"({NaN: 1})", &error).has_value());
        QVERIFY(!error.empty());
    }

    void atomic_write_replaces_file() {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        QVERIFY(json_io::write_file_atomic(path, Json{{"a", 1}}, json_io::TextMode::AsciiEscaped));
        QVERIFY(json_io::write_file_atomic(path, Json{{"a", 2}}, json_io::TextMode::AsciiEscaped));
        QCOMPARE(json_io::read_file(path)->at("a").get<int>(), 2);
        // One file after two writes: the second replaced the first, and no temporary file is left.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
        // The writer does not create a missing folder; it reports failure.
        QVERIFY(!json_io::write_file_atomic(dir.filePath("missing/p.json"), Json::object(),
                                            json_io::TextMode::AsciiEscaped));
    }
};

DZ_TEST_MAIN(TestJsonIo)
#include "tst_json_io.moc"
