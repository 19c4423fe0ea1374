/*
 * Runs ReportValidator against tables of JSON input and compares the errors and warnings it
 * returns. Qt Test calls a slot ending in _data first to fill a table, then runs the slot of the
 * same base name once for each row, which fetches its columns by name. QCOMPARE on the two string
 * lists checks wording, count and order, so a message that is reworded, added or moved breaks a
 * row here.
 */
#include "core/reports/report_test_data.h"
#include "core/reports/report_validator.h"
#include "support/test_env.h"

using namespace divuzez;

namespace {

// The scale factor keeps this object non-empty even when the list is empty, so an empty list gives
// "No zones found in project" and not "Zones data is missing".
Json zones(const Json& list) {
    return Json{{"scale_factor", 12.0}, {"zones", list}};
}

// Fills what the zone checks look for, so a row built on it gets no zone warnings. It names no
// environment type, and no ceiling height warning follows from that. The id is Json so that a zone
// can carry a number or a string.
Json good_zone(const Json& id, const char* name) {
    return Json{{"id", id}, {"name", name}, {"target_spl", 85}, {"area", 100.0}};
}

} // namespace

class TestReportValidator : public QObject {
    Q_OBJECT
private slots:
    void project_checks_data() {
        QTest::addColumn<Json>("project");
        QTest::addColumn<Json>("zones_data");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("clean") << Json{{"name", "P"}, {"description", "D"}}
                               << zones(Json::array({good_zone(1, "A")})) << QStringList{}
                               << QStringList{};
        // An empty object counts as missing data. Each section gives that one error, with no
        // further complaints about an unset name or an empty zone list.
        QTest::newRow("no project, no zones")
            << Json::object() << Json::object()
            << QStringList{"Project data is missing", "Zones data is missing"} << QStringList{};
        QTest::newRow("name without description")
            << Json{{"name", "P"}} << zones(Json::array({good_zone(1, "A")})) << QStringList{}
            << QStringList{"Project description is not set"};
        QTest::newRow("empty name")
            << Json{{"name", ""}, {"description", "D"}} << zones(Json::array())
            << QStringList{"No zones found in project"} << QStringList{"Project name is not set"};
        // A "zones" value that is not an array is handled like an empty list.
        QTest::newRow("zones not a list")
            << Json{{"name", "P"}, {"description", "D"}} << Json{{"zones", "x"}}
            << QStringList{"No zones found in project"} << QStringList{};
        // The first zone has a name key that is empty, so later messages quote ''; the second has
        // no such key and falls back to 'Zone 2'. A target of 0 or "" and an area of null or 0 all
        // count as unset. The height of 9 silences the ceiling warning for the second zone, and
        // the outdoor deck needs no height.
        QTest::newRow("zone warnings") << Json{{"name", "P"}, {"description", "D"}}
                                       << zones(Json::array({Json{{"name", ""},
                                                                  {"environment_type", "enclosed"},
                                                                  {"target_spl", 0},
                                                                  {"area", nullptr}},
                                                             Json{{"environment_type", "enclosed"},
                                                                  {"ceiling_height", 9},
                                                                  {"target_spl", ""},
                                                                  {"area", 0}},
                                                             Json{{"name", "Deck"},
                                                                  {"environment_type", "outdoor"},
                                                                  {"target_spl", 80},
                                                                  {"area", 1.0}}}))
                                       << QStringList{}
                                       << QStringList{"Zone 1 has no name set",
                                                      "Zone '' has no target SPL set",
                                                      "Enclosed zone '' has no ceiling height set",
                                                      "Zone '' has no area calculated",
                                                      "Zone 2 has no name set",
                                                      "Zone 'Zone 2' has no target SPL set",
                                                      "Zone 'Zone 2' has no area calculated"};
    }
    void project_checks() {
        QFETCH(Json, project);
        QFETCH(Json, zones_data);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, warnings);
        const ReportValidation result =
            ReportValidator().validate_project_report_data(project, zones_data);
        QCOMPARE(result.errors, errors);
        QCOMPARE(result.warnings, warnings);
    }

    void speaker_checks_data() {
        QTest::addColumn<Json>("zones_data");
        QTest::addColumn<Json>("layout");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("warnings");
        // One id is a number and the other a string, while layout keys are strings: the key "1"
        // has to match the numeric id 1.
        const Json two = zones(Json::array({good_zone(1, "A"), good_zone("uuid-b", "B")}));
        QTest::newRow("clean") << two << Json{{"1", Json{{"s1", Json{{"type", "Pendant"}}}}}}
                               << QStringList{} << QStringList{};
        QTest::newRow("missing layout")
            << two << Json::object() << QStringList{"Speaker layout data is missing"}
            << QStringList{};
        QTest::newRow("layout not a map")
            << two << Json("x") << QStringList{"Speaker layout data is missing"} << QStringList{};
        // The layout object itself has keys, so it is not missing; the error comes from finding no
        // speakers under them.
        QTest::newRow("only empty entries")
            << two << Json{{"1", Json::object()}, {"uuid-b", Json::object()}}
            << QStringList{"No speakers found in speaker layout"} << QStringList{};
        // A speaker under an unknown zone still counts as found, so the error is about valid
        // speakers, and the key '9' is named in a warning.
        QTest::newRow("unknown zone only")
            << two << Json{{"9", Json{{"s1", Json{{"type", "Pendant"}}}}}}
            << QStringList{"No valid speakers found in layout"}
            << QStringList{"Speaker layout contains zone '9' that doesn't exist in zones data"};
        // Ids are cut to their last eight characters, so 0123456789abcdef shows as 89abcdef while
        // x stays whole. An absent type and an empty one get the same warning.
        QTest::newRow("untyped speakers")
            << two
            << Json{{"uuid-b", Json{{"0123456789abcdef", Json::object()},
                                    {"x", Json{{"type", ""}}},
                                    {"y", Json{{"type", "In-Ceiling"}}}}}}
            << QStringList{}
            << QStringList{"Speaker 89abcdef in zone 'B' has no type specified",
                           "Speaker x in zone 'B' has no type specified"};
        // A zone without an id is known by its position counting from 0.
        QTest::newRow("position ids")
            << zones(Json::array({Json{{"name", "First"}, {"target_spl", 85}, {"area", 1}}}))
            << Json{{"7", Json{{"s", Json{{"type", "Pendant"}}}}},
                    {"0", Json{{"s", Json::object()}}}}
            << QStringList{}
            << QStringList{"Speaker layout contains zone '7' that doesn't exist in zones data",
                           "Speaker s in zone 'Zone 0' has no type specified"};
    }
    void speaker_checks() {
        QFETCH(Json, zones_data);
        QFETCH(Json, layout);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, warnings);
        // The project is complete here, so it adds no messages of its own to the lists.
        const ReportValidation result = ReportValidator().validate_speaker_report_data(
            Json{{"name", "P"}, {"description", "D"}}, zones_data, layout);
        QCOMPARE(result.errors, errors);
        QCOMPARE(result.warnings, warnings);
    }

    void material_checks_data() {
        QTest::addColumn<Json>("zones_data");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("no zones") << Json{{"scale_factor", 12.0}}
                                  << QStringList{"No zones found in project",
                                                 "No materials or controllers found in any zones"}
                                  << QStringList{};
        QTest::newRow("both") << test::sample_report().zones_data << QStringList{}
                              << QStringList{"Zone 'Patio' has no area calculated"};
        // A quantity of 0 counts as unspecified, and a controller without a type is called
        // 'Unknown' in the quantity message. Despite both gaps it counts as a controller, so there
        // is no error.
        QTest::newRow("controllers only")
            << zones(Json::array({Json{{"id", 1},
                                       {"name", "A"},
                                       {"target_spl", 85},
                                       {"area", 1},
                                       {"controllers", Json::array({Json{{"quantity", 0}}})}}}))
            << QStringList{}
            << QStringList{"Controller in zone 'A' has no type specified",
                           "Controller 'Unknown' has no quantity specified",
                           "No materials found - only controllers will be listed"};
        // Unnamed zones are numbered from 1 in this warning, unlike the fallback ids in the
        // speaker checks, which count from 0.
        QTest::newRow("materials only")
            << zones(Json::array({Json{{"target_spl", 85},
                                       {"area", 1},
                                       {"materials", Json::array({Json{{"type", "Tile"}}})}}}))
            << QStringList{}
            << QStringList{"Zone 1 has no name set", "Material 'Tile' has no quantity specified",
                           "No controllers found - only materials will be listed"};
    }
    void material_checks() {
        QFETCH(Json, zones_data);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, warnings);
        const ReportValidation result = ReportValidator().validate_material_list_data(zones_data);
        QCOMPARE(result.errors, errors);
        QCOMPARE(result.warnings, warnings);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after it
// for the meta-object code to be built.
DZ_TEST_MAIN(TestReportValidator)
#include "tst_report_validator.moc"
