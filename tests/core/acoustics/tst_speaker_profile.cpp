/*
 * Pins down how a speaker profile fills in what it is not given, derives its figures and reads and
 * writes JSON. Qt Test runs the private slots as tests; a slot ending in _data fills the table for
 * the test of the same name, which then runs once per row, and the column names and types must
 * match its QFETCH lines. Profiles are either built from designated initialisers or loaded through
 * from_json, and the two ways differ in defaults and in what they refuse.
 */
#include "core/acoustics/speaker_profile.h"
#include "support/test_env.h"

#include <QDate>
#include <cmath>
#include <numbers>

using namespace divuzez;

namespace {

using Taps = QList<double>;

Taps values(const std::vector<ProfileNumber>& taps) {
    Taps result;
    for (const ProfileNumber& tap : taps)
        result << tap.value();
    return result;
}

// Text that fails to parse becomes null, which the caller then hands to from_json, so a typo in a
// row does not show up as a parse error.
Json parse(const char* text) {
    const std::optional<Json> json = json_io::parse(text);
    return json ? *json : Json();
}

} // namespace

class TestSpeakerProfile : public QObject {
    Q_OBJECT
private slots:
    void constructed_defaults() {
        const SpeakerProfile p;
        QCOMPARE(p.name, QString("Generic Speaker"));
        QCOMPARE(p.manufacturer, QString("Generic"));
        QCOMPARE(p.model_type, QString("In-Ceiling"));
        QCOMPARE(p.sensitivity.value(), 89.0);
        QCOMPARE(p.impedance.value(), 8.0);
        QCOMPARE(p.diameter.value(), 6.0);
        QCOMPARE(values(p.power_taps), Taps({2.0, 5.0, 10.0, 15.0}));
        QCOMPARE(p.power_rating.value(), 15.0);
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QCOMPARE(p.metadata, Json({{"source", "custom"},
                                   {"created_date", today.toStdString()},
                                   {"modified_date", today.toStdString()}}));
        QVERIFY(p.frequency_data.is_object() && p.frequency_data.empty());
        QCOMPARE(p.profile_key(), QString("Generic_Generic Speaker"));
        QCOMPARE(p.file_name(), QString("Generic_Generic_Speaker.json"));
    }

    // The rows stand on both sides of the steps: 4 inches still takes the small set, 4.5 and 6 the
    // middle one, and 6.5 the large one.
    void taps_by_diameter_data() {
        QTest::addColumn<double>("diameter");
        QTest::addColumn<Taps>("taps");
        QTest::addColumn<double>("rating");
        QTest::newRow("4.0") << 4.0 << Taps{1.0, 2.0, 5.0} << 5.0;
        QTest::newRow("4.5") << 4.5 << Taps{2.0, 5.0, 10.0, 15.0} << 15.0;
        QTest::newRow("6.0") << 6.0 << Taps{2.0, 5.0, 10.0, 15.0} << 15.0;
        QTest::newRow("6.5") << 6.5 << Taps{5.0, 10.0, 15.0, 30.0, 60.0} << 60.0;
    }
    void taps_by_diameter() {
        QFETCH(double, diameter);
        QFETCH(Taps, taps);
        QFETCH(double, rating);
        const SpeakerProfile p({.diameter = diameter});
        QCOMPARE(values(p.power_taps), taps);
        QCOMPARE(p.power_rating.value(), rating);
    }

    // The taps are not sorted, and the rating is the last one given, 10, not the largest, 15. It
    // also keeps that tap's whole-number form.
    void given_taps_keep_their_order() {
        const SpeakerProfile p({.power_taps = std::vector<ProfileNumber>{15, 5, 10}});
        QCOMPARE(values(p.power_taps), Taps({15, 5, 10}));
        QCOMPARE(p.power_rating.value(), 10.0);
        QVERIFY(p.power_rating.is_integer());
    }

    // An empty list counts as given, so the set chosen by diameter is not filled in. With no last
    // tap to follow, the rating falls back to 30.
    void empty_taps_stay_empty() {
        const SpeakerProfile p({.power_taps = std::vector<ProfileNumber>{}});
        QVERIFY(p.power_taps.empty());
        QCOMPARE(p.power_rating.value(), 30.0);
        QCOMPARE(p.validate(), std::pair(false, QString("At least one power tap must be defined")));
    }

    // The expected values follow Q = 4 * pi / (h * v) with the angles in radians. For 90 by 90
    // that is 4 * pi / (pi / 2)^2 = 16 / pi, about 5.09. For 45 by 45 it would be 64 / pi, about
    // 20.4, so the cap of 20 applies.
    void directivity_data() {
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("q");
        QTest::newRow("90x90") << 90.0 << 90.0 << 16.0 / std::numbers::pi;
        QTest::newRow("180x180") << 180.0 << 180.0 << 4.0 / std::numbers::pi;
        QTest::newRow("60x60") << 60.0 << 60.0 << 36.0 / std::numbers::pi;
        QTest::newRow("45x45 capped") << 45.0 << 45.0 << 20.0;
        // A vanishing pattern is the limit of an ever narrower one: the cap.
        QTest::newRow("zero angle") << 0.0 << 90.0 << 20.0;
        QTest::newRow("negative angle") << -10.0 << 90.0 << 20.0;
    }
    void directivity() {
        QFETCH(double, h);
        QFETCH(double, v);
        QFETCH(double, q);
        const SpeakerProfile p({.dispersion_angle_h = h, .dispersion_angle_v = v});
        QVERIFY(std::isfinite(p.directivity_factor));
        QVERIFY(qAbs(p.directivity_factor - q) < 1e-9);
    }

    // A given factor wins over the angles: 60 by the default 90 would yield 24 / pi, about 7.64,
    // but 3.5 stays. Zero is replaced by the value from the angles.
    void given_directivity_is_kept_unless_unusable() {
        const SpeakerProfile given({.dispersion_angle_h = 60, .directivity_factor = 3.5});
        QCOMPARE(given.directivity_factor.value(), 3.5);
        const SpeakerProfile zero({.directivity_factor = 0.0});
        QVERIFY(qAbs(zero.directivity_factor - 16.0 / std::numbers::pi) < 1e-12);
    }

    void spl_data() {
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("power");
        QTest::addColumn<double>("spl");
        // The level at 1 m and 1 W is the sensitivity plus 10 * log10(Q / (4 * pi)). With the
        // default Q of 16 / pi the fraction is 4 / pi^2, about 0.405, which takes 3.92 dB off 89
        // and leaves 85.08.
        const double at_1m = 89.0 + 10.0 * std::log10(4.0 / (std::numbers::pi * std::numbers::pi));
        QTest::newRow("1 m 1 W") << 1.0 << 1.0 << at_1m;
        // Zero distance and a power of zero or less have no usable logarithm and must give the
        // level at 1 m and 1 W. In the last two rows, ten times the distance costs 20 dB and ten
        // times the power adds 10 dB.
        QTest::newRow("distance 0") << 0.0 << 1.0 << at_1m;
        QTest::newRow("power 0") << 1.0 << 0.0 << at_1m;
        QTest::newRow("negative power") << 1.0 << -3.0 << at_1m;
        QTest::newRow("10 m") << 10.0 << 1.0 << at_1m - 20.0;
        QTest::newRow("10 W") << 1.0 << 10.0 << at_1m + 10.0;
    }
    void spl() {
        QFETCH(double, distance);
        QFETCH(double, power);
        QFETCH(double, spl);
        const SpeakerProfile p;
        QVERIFY(qAbs(p.calculate_spl_at_distance(distance, power) - spl) < 1e-9);
        if (distance == 1.0 && power == 1.0)
            QVERIFY(qAbs(spl - 85.08) < 0.005);
    }

    void coverage_radius_data() {
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("ceiling");
        QTest::addColumn<double>("listener");
        QTest::addColumn<double>("radius");
        // The radius is the height above the listener times the tangent of half the narrower
        // angle: (10 - 4) * tan(45 deg) = 6. With 120 by 60 the 60 decides, giving 6 * tan(30
        // deg), about 3.46. A ceiling at or below the listener gives 0 and not a negative radius.
        QTest::newRow("10 ft, 90 deg") << 90.0 << 90.0 << 10.0 << 4.0 << 6.0;
        QTest::newRow("narrower angle wins")
            << 120.0 << 60.0 << 10.0 << 4.0 << 6.0 * std::tan(std::numbers::pi / 6.0);
        QTest::newRow("ceiling at listener") << 90.0 << 90.0 << 5.0 << 5.0 << 0.0;
        QTest::newRow("ceiling below listener") << 90.0 << 90.0 << 4.0 << 5.0 << 0.0;
        QTest::newRow("zero angle") << 0.0 << 90.0 << 10.0 << 4.0 << 0.0;
    }
    void coverage_radius() {
        QFETCH(double, h);
        QFETCH(double, v);
        QFETCH(double, ceiling);
        QFETCH(double, listener);
        QFETCH(double, radius);
        const SpeakerProfile p({.dispersion_angle_h = h, .dispersion_angle_v = v});
        QVERIFY(qAbs(p.calculate_coverage_radius(ceiling, listener) - radius) < 1e-12);
    }

    void coverage_radius_of_wide_patterns_is_huge_but_finite() {
        // At half of 180 degrees the tangent has its pole, but in doubles it comes out near 1.6e16
        // and stays finite. Half of 270 is 135, whose tangent is -1, so that angle cannot enter
        // the formula unchanged and still give the huge positive radius expected.
        for (double angle : {180.0, 270.0}) {
            const SpeakerProfile p({.dispersion_angle_h = angle, .dispersion_angle_v = angle});
            const double r = p.calculate_coverage_radius(10.0);
            QVERIFY(std::isfinite(r));
            QVERIFY(r > 1e15);
        }
    }

    void validate_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("defaults") << "{}"
                                  << "";
        // This row and the next must pass, so the limits themselves are allowed: 70 and 110 dB, 1
        // and 1000 W, 30 and 180 degrees, 2 and 24 inches.
        QTest::newRow("lower bounds")
            << "{\"sensitivity\": 70, \"power_taps\": [1], \"dispersion_angle_h\": 30, "
               "\"dispersion_angle_v\": 30, \"diameter\": 2}"
            << "";
        QTest::newRow("upper bounds")
            << "{\"sensitivity\": 110, \"power_taps\": [1000.0], \"dispersion_angle_h\": 180, "
               "\"dispersion_angle_v\": 180, \"diameter\": 24}"
            << "";
        QTest::newRow("empty name") << "{\"name\": \"\"}"
                                    << "Speaker name is required";
        QTest::newRow("empty type") << "{\"model_type\": \"\"}"
                                    << "Speaker type is required";
        QTest::newRow("sensitivity") << "{\"sensitivity\": 69.9}"
                                     << "Sensitivity must be between 70 and 110 dB";
        QTest::newRow("sensitivity high") << "{\"sensitivity\": 110.5}"
                                          << "Sensitivity must be between 70 and 110 dB";
        // The first tap is valid, so the check has to go on to the second. The message keeps the
        // number's form, as the next two rows show with 1500.0W and 1500W.
        QTest::newRow("real tap") << "{\"power_taps\": [5, 0.5]}"
                                  << "Power tap 0.5W is outside valid range (1-1000W)";
        QTest::newRow("whole real tap") << "{\"power_taps\": [1500.0]}"
                                        << "Power tap 1500.0W is outside valid range (1-1000W)";
        QTest::newRow("integer tap") << "{\"power_taps\": [1500]}"
                                     << "Power tap 1500W is outside valid range (1-1000W)";
        QTest::newRow("horizontal") << "{\"dispersion_angle_h\": 29}"
                                    << "Horizontal dispersion angle must be between 30 and "
                                       "180 degrees";
        QTest::newRow("vertical") << "{\"dispersion_angle_v\": 200}"
                                  << "Vertical dispersion angle must be between 30 and 180 "
                                     "degrees";
        QTest::newRow("diameter") << "{\"diameter\": 1.5}"
                                  << "Speaker diameter must be between 2 and 24 inches";
        QTest::newRow("first failure wins") << "{\"name\": \"\", \"sensitivity\": 1}"
                                            << "Speaker name is required";
    }
    // Loading must succeed although values are out of range: a 29 degree angle is left to
    // validate, while from_json refuses malformed values. An empty message stands for a valid
    // profile, hence message.isEmpty() in the pair.
    void validate() {
        QFETCH(QString, json);
        QFETCH(QString, message);
        const std::optional<SpeakerProfile> p = SpeakerProfile::from_json(parse(qPrintable(json)));
        QVERIFY(p);
        QCOMPARE(p->validate(), std::pair(message.isEmpty(), message));
    }

    void from_dict_rules() {
        // A failed load yields a profile with a telling name, so the test ends in a failed
        // comparison instead of reading an empty optional.
        const auto load = [](const char* text) {
            const std::optional<SpeakerProfile> p = SpeakerProfile::from_json(parse(text));
            return p ? *p : SpeakerProfile({.name = "load failed"});
        };
        // "Surface Mount" is read as "In-Ceiling", while "Pendant" and "Wall" stay. An unnamed
        // entry loads as "Unknown Speaker", unlike the "Generic Speaker" of a constructed profile.
        QCOMPARE(load("{\"model_type\": \"Surface Mount\"}").model_type, QString("In-Ceiling"));
        QCOMPARE(load("{\"model_type\": \"Pendant\"}").model_type, QString("Pendant"));
        QCOMPARE(load("{\"model_type\": \"Wall\"}").model_type, QString("Wall"));
        QCOMPARE(load("{}").name, QString("Unknown Speaker"));
        // Without taps, a rating alone becomes the single tap, and null taps count as missing.
        // With neither, the diameter picks the set.
        QCOMPARE(values(load("{\"power_rating\": 40}").power_taps), Taps({40}));
        QCOMPARE(values(load("{\"power_taps\": null, \"power_rating\": 40}").power_taps),
                 Taps({40}));
        QCOMPARE(values(load("{\"diameter\": 8}").power_taps), Taps({5, 10, 15, 30, 60}));
        // The rating always follows the taps, whatever the file says.
        QCOMPARE(load("{\"power_taps\": [4, 8], \"power_rating\": 99}").power_rating.value(), 8.0);
        // A stored directivity is kept even when the angles say otherwise.
        QCOMPARE(load("{\"dispersion_angle_h\": 60, \"directivity_factor\": 2.5}")
                     .directivity_factor.value(),
                 2.5);
        const SpeakerProfile range = load("{\"frequency_range\": [45, 18000.5]}");
        QCOMPARE(range.frequency_range.low.value(), 45.0);
        QCOMPARE(range.frequency_range.high.value(), 18000.5);
    }

    void from_dict_refuses_malformed_values_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("reason");
        QTest::newRow("array") << "[1, 2]"
                               << "expected a JSON object, found array";
        QTest::newRow("name number") << "{\"name\": 5}"
                                     << "'name' must be text";
        QTest::newRow("taps text") << "{\"power_taps\": \"5, 10\"}"
                                   << "'power_taps' must be a list of numbers";
        QTest::newRow("tap text") << "{\"power_taps\": [5, \"10\"]}"
                                  << "'power_taps' must be a number";
        QTest::newRow("rating text") << "{\"power_rating\": \"40\"}"
                                     << "'power_rating' must be a number";
        // NaN is not standard JSON, yet the expected reason names the key, so the parser has to
        // let it through for the profile to refuse it.
        QTest::newRow("sensitivity nan") << "{\"sensitivity\": NaN}"
                                         << "'sensitivity' must be a finite number";
        QTest::newRow("range short") << "{\"frequency_range\": [80]}"
                                     << "'frequency_range' must hold exactly two numbers";
        // A constructed profile takes an angle of 0 and caps its directivity, but loading one is
        // refused.
        QTest::newRow("zero angle") << "{\"dispersion_angle_h\": 0}"
                                    << "dispersion angles must be greater than 0";
        QTest::newRow("negative angle") << "{\"dispersion_angle_v\": -90}"
                                        << "dispersion angles must be greater than 0";
        QTest::newRow("metadata text") << "{\"metadata\": \"x\"}"
                                       << "'metadata' must be an object";
    }
    void from_dict_refuses_malformed_values() {
        QFETCH(QString, json);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!SpeakerProfile::from_json(parse(qPrintable(json)), &error));
        QCOMPARE(error, reason);
    }

    void to_dict_writes_file_format() {
        // The input begins with frequency_data and the output with the name, so the key order
        // comes from the writer. The stored dates and the extra metadata note must survive.
        const std::optional<SpeakerProfile> p = SpeakerProfile::from_json(
            parse("{\"frequency_data\": {\"curve\": [1, 2]}, \"name\": \"Caf\\u00e9 6\", "
                  "\"manufacturer\": \"Generic\", \"model_type\": \"Surface Mount\", "
                  "\"sensitivity\": 90, \"power_taps\": [1.5, 3], \"diameter\": 6.5, "
                  "\"dispersion_angle_h\": 90, \"dispersion_angle_v\": 90.0, "
                  "\"directivity_factor\": 5.0, \"metadata\": {\"source\": \"default\", "
                  "\"created_date\": \"2024-03-01\", \"modified_date\": \"2024-03-02\", "
                  "\"note\": \"kept\"}}"));
        QVERIFY(p);
        // The rating 3 is the last tap, and 90 and 90.0 keep their own forms. Impedance and
        // frequency range are filled in from defaults, and the accented letter is written as an
        // escape.
        const std::string expected = "{\n"
                                     "  \"name\": \"Caf\\u00e9 6\",\n"
                                     "  \"manufacturer\": \"Generic\",\n"
                                     "  \"model_type\": \"In-Ceiling\",\n"
                                     "  \"sensitivity\": 90,\n"
                                     "  \"power_taps\": [\n"
                                     "    1.5,\n"
                                     "    3\n"
                                     "  ],\n"
                                     "  \"power_rating\": 3,\n"
                                     "  \"impedance\": 8.0,\n"
                                     "  \"frequency_range\": [\n"
                                     "    80,\n"
                                     "    20000\n"
                                     "  ],\n"
                                     "  \"dispersion_angle_h\": 90,\n"
                                     "  \"dispersion_angle_v\": 90.0,\n"
                                     "  \"directivity_factor\": 5.0,\n"
                                     "  \"diameter\": 6.5,\n"
                                     "  \"metadata\": {\n"
                                     "    \"source\": \"default\",\n"
                                     "    \"created_date\": \"2024-03-01\",\n"
                                     "    \"modified_date\": \"2024-03-02\",\n"
                                     "    \"note\": \"kept\"\n"
                                     "  },\n"
                                     "  \"frequency_data\": {\n"
                                     "    \"curve\": [\n"
                                     "      1,\n"
                                     "      2\n"
                                     "    ]\n"
                                     "  }\n"
                                     "}";
        QCOMPARE(json_io::dump(p->to_json()), expected);
        // Loading the written form and writing it again must give the same text, so repeated
        // saving does not alter a profile.
        const std::optional<SpeakerProfile> again = SpeakerProfile::from_json(p->to_json());
        QVERIFY(again);
        QCOMPARE(json_io::dump(again->to_json()), expected);
    }

    // The default angle is the whole number 90 and the sensitivity the real 89.0. Going through a
    // plain double would write the angle as 90.0.
    void numbers_assign_to_json_in_their_form() {
        const SpeakerProfile p;
        Json record = Json::object();
        record["dispersion_angle"] = p.dispersion_angle_h;
        record["sensitivity"] = p.sensitivity;
        QCOMPARE(json_io::dump(record),
                 std::string("{\n  \"dispersion_angle\": 90,\n  \"sensitivity\": 89.0\n}"));
    }

    void key_and_file_name_data() {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("file");
        QTest::newRow("spaces") << "Generic"
                                << "Generic Speaker"
                                << "Generic_Generic Speaker"
                                << "Generic_Generic_Speaker.json";
        // The C++ literal stands for one backslash. Slash, backslash and space each become an
        // underscore in the file name, while the key keeps them; the colon and umlaut in the next
        // row stay in both.
        QTest::newRow("slashes") << "A/V Co"
                                 << "6\\8 in"
                                 << "A/V Co_6\\8 in"
                                 << "A_V_Co_6_8_in.json";
        QTest::newRow("other characters") << "M\u00fcller"
                                          << "C:6.5"
                                          << "M\u00fcller_C:6.5"
                                          << "M\u00fcller_C:6.5.json";
    }
    void key_and_file_name() {
        QFETCH(QString, manufacturer);
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(QString, file);
        const SpeakerProfile p({.name = name, .manufacturer = manufacturer});
        QCOMPARE(p.profile_key(), key);
        QCOMPARE(p.file_name(), file);
    }
};

// A Q_OBJECT class declared in a source file needs its moc output included after it, as the next
// line does.
DZ_TEST_MAIN(TestSpeakerProfile)
#include "tst_speaker_profile.moc"
