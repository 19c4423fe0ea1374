/*
 * Checks the calculations behind the reports on small in-memory values, without writing files. The
 * tests cover batch counters, report type names, speaker, power and material totals, data
 * warnings, the copy of the zones made for a report, and amplifier choice. Most build Json input,
 * call one static or free function and compare the exact value, often as text so that whole and
 * real numbers stay distinct. No slot depends on another, so they can run alone or in any order.
 */
#include "core/reports/amplifier_sizing.h"
#include "core/reports/batch_report_result.h"
#include "core/reports/report_test_data.h"
#include "core/reports/report_type.h"
#include "core/reports/report_zones_data.h"
#include "core/reports/text_report_formatter.h"
#include "core/support/formatting.h"
#include "support/test_env.h"

using namespace divuzez;

class TestReportRecords : public QObject {
    Q_OBJECT
private slots:
    // A batch is partial only with at least one success and one failure, so "none" is neither
    // complete nor partial. Two of three gives a rate of 200/3, about 66.7.
    void batch_derived_values_data() {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("successes");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("partial");
        QTest::newRow("nothing requested") << 0 << 0 << 0.0 << true << false;
        QTest::newRow("all") << 3 << 3 << 100.0 << true << false;
        QTest::newRow("some") << 3 << 2 << 200.0 / 3.0 << false << true;
        QTest::newRow("none") << 2 << 0 << 0.0 << false << false;
    }
    void batch_derived_values() {
        QFETCH(int, requested);
        QFETCH(int, successes);
        QFETCH(double, rate);
        QFETCH(bool, complete);
        QFETCH(bool, partial);
        BatchReportResult batch;
        // Set by hand because record() only counts outcomes and does not raise the number
        // requested.
        batch.total_requested = requested;
        // The first results succeed and the rest fail. For 3 requested and 2 successes, type0 and
        // type1 succeed and type2 fails; the names differ so that no result replaces another.
        for (int i = 0; i < requested; ++i) {
            const QString type = QStringLiteral("type%1").arg(i);
            batch.record(type, i < successes ? ReportGenerationResult::succeeded("/x")
                                             : ReportGenerationResult::failed("no"));
        }
        QCOMPARE(batch.successful, successes);
        QCOMPARE(batch.failed, requested - successes);
        QCOMPARE(batch.success_rate(), rate);
        QCOMPARE(batch.is_complete_success(), complete);
        QCOMPARE(batch.is_partial_success(), partial);
    }

    // The counters and the result list treat a repeated type differently. Three records give 2
    // successes and 1 failure, but the list has two entries, so the counts cannot be worked out
    // from the list.
    void batch_keeps_last_result_of_a_repeated_type() {
        BatchReportResult batch;
        batch.total_requested = 3;
        batch.record("project", ReportGenerationResult::failed("first"));
        batch.record("material", ReportGenerationResult::succeeded("/m.csv"));
        batch.record("project", ReportGenerationResult::succeeded("/p.html"));
        QCOMPARE(batch.results().size(), size_t(2));
        // The later result takes over the place of the first one, so "project" stays ahead of
        // "material".
        QCOMPARE(batch.results()[0].first, "project");
        QCOMPARE(*batch.result("project")->file_path, "/p.html");
        QCOMPARE(batch.successful, 2);
        QCOMPARE(batch.failed, 1);
        // A type that was never recorded gives an empty answer, so callers must test it before
        // dereferencing.
        QVERIFY(!batch.result("speaker"));
    }

    // The command line and the batch name the report types; the names are
    // exact (no other case, no spaces).
    void report_type_names_data() {
        QTest::addColumn<QString>("name");
        // An optional column lets rejected names stand in the same table as valid ones, with an
        // empty value as the expected result.
        QTest::addColumn<std::optional<ReportType>>("type");
        QTest::newRow("project") << "project" << std::optional(ReportType::Project);
        QTest::newRow("speaker") << "speaker" << std::optional(ReportType::Speaker);
        QTest::newRow("material") << "material" << std::optional(ReportType::Material);
        QTest::newRow("empty") << "" << std::optional<ReportType>();
        QTest::newRow("other case") << "Project" << std::optional<ReportType>();
        QTest::newRow("padded") << " speaker" << std::optional<ReportType>();
        QTest::newRow("unknown") << "summary" << std::optional<ReportType>();
    }
    void report_type_names() {
        QFETCH(QString, name);
        QFETCH(std::optional<ReportType>, type);
        QCOMPARE(report_type_from_name(name), type);
        // Only a known type has a name to turn back into, and the round trip must give the same
        // text.
        if (type)
            QCOMPARE(report_type_name(*type), name);
    }

    // Just two types are counted. A different type, a missing type and an entry that is not a map
    // are skipped without an error and add no key of their own.
    void speaker_type_counts() {
        Json speakers = Json::object();
        speakers["a"] = Json{{"type", "In-Ceiling"}};
        speakers["b"] = Json{{"type", "Pendant"}};
        speakers["c"] = Json{{"type", "Surface Mount"}};
        speakers["d"] = Json::object();
        speakers["e"] = "not a speaker";
        const Json counts = BaseReportFormatter::count_speaker_types(speakers);
        QCOMPARE(QString::fromStdString(counts.dump()), "{\"In-Ceiling\":1,\"Pendant\":1}");
        // Input that is not a map still gives both keys at zero, so a caller can read them without
        // checking first.
        QCOMPARE(QString::fromStdString(BaseReportFormatter::count_speaker_types("x").dump()),
                 "{\"In-Ceiling\":0,\"Pendant\":0}");
    }

    void total_power_keeps_whole_and_real_data() {
        QTest::addColumn<Json>("powers");
        QTest::addColumn<QString>("total");
        QTest::newRow("whole") << Json::array({15, 15}) << "30";
        // A single real value turns the whole sum real, which shows in the text as "30.0" instead
        // of "30".
        QTest::newRow("real") << Json::array({15, 15.0}) << "30.0";
        QTest::newRow("missing counts zero") << Json::array({nullptr, 7}) << "7";
        QTest::newRow("text ignored") << Json::array({"loud", 7}) << "7";
        QTest::newRow("none") << Json::array() << "0";
        // One more than INT64_MAX does not fit a 64-bit integer, so the sum has to change to a
        // real number instead of wrapping round to a negative one.
        QTest::newRow("overflow") << Json::array({INT64_MAX, 1}) << "9.223372036854776e+18";
    }
    void total_power_keeps_whole_and_real() {
        QFETCH(Json, powers);
        QFETCH(QString, total);
        Json layout = Json::object();
        int n = 0;
        for (const auto& power : powers) {
            Json speaker = Json::object();
            // A null in the row means a speaker with no "power" key at all, not a key holding
            // null.
            if (!power.is_null())
                speaker["power"] = power;
            // Alternate zones so the sum runs across zone maps.
            layout[n % 2 ? "z2" : "z1"][std::to_string(n)] = speaker;
            ++n;
        }
        // Compared as text because 30 and 30.0 are equal as numbers, and the test is about which
        // kind comes out.
        QCOMPARE(format::value_text(BaseReportFormatter::calculate_total_power(layout)), total);
    }

    void material_summary_merges_by_key() {
        const MaterialSummary summary =
            BaseReportFormatter::get_material_summary(test::sample_report().zones_data);
        QCOMPARE(summary.controllers.entries().size(), size_t(1));
        QCOMPARE(summary.controllers.entries()[0].first, "Keypad");
        // The quantities of one controller are added up over the sample's entries, which leaves
        // one key with the total.
        QCOMPARE(summary.controllers.entries()[0].second.value(), Json(3));
        // The key is the type followed by the details in brackets, so the same type with other
        // details stays a separate material.
        QCOMPARE(summary.materials.entries()[0].first, "Cable (Cat6, plenum)");

        // Three incomplete materials: no quantity counts as 1, empty details leave out the
        // brackets and so make a key of their own, and a missing type becomes "Unknown".
        Json zones =
            Json{{"zones",
                  Json::array({Json{{"materials", Json::array({
                                                      Json{{"type", "Cable"}, {"details", "Cat6"}},
                                                      Json{{"type", "Cable"}, {"details", ""}},
                                                      Json{{"details", "x"}, {"quantity", 4}},
                                                  })}}})}};
        const MaterialSummary materials = BaseReportFormatter::get_material_summary(zones);
        QStringList keys;
        for (const auto& [key, quantity] : materials.materials.entries())
            keys << key + "=" + format::value_text(quantity.value());
        // The order is that of first appearance. Sorting would put "Cable" ahead of "Cable
        // (Cat6)".
        QCOMPARE(keys, (QStringList{"Cable (Cat6)=1", "Cable=1", "Unknown (x)=4"}));
        QVERIFY(materials.controllers.empty());
    }

    // The warnings are compared as a list, so their order is fixed too. A value of the wrong type
    // counts as empty, and one zone is enough to silence the zone warning even if that zone has no
    // content.
    void base_warnings_data() {
        QTest::addColumn<Json>("project");
        QTest::addColumn<Json>("zones");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("all empty") << Json::object() << Json::object()
                                   << QStringList{"Project data is empty", "Zones data is empty",
                                                  "No zones found in project"};
        QTest::newRow("zones list empty") << Json{{"name", "P"}} << Json{{"zones", Json::array()}}
                                          << QStringList{"No zones found in project"};
        QTest::newRow("zones not a list") << Json{{"name", "P"}} << Json{{"zones", "x"}}
                                          << QStringList{"No zones found in project"};
        QTest::newRow("wrong types") << Json("P") << Json::array({1})
                                     << QStringList{"Project data is empty", "Zones data is empty",
                                                    "No zones found in project"};
        QTest::newRow("complete") << Json{{"name", "P"}}
                                  << Json{{"zones", Json::array({Json::object()})}}
                                  << QStringList{};
    }
    void base_warnings() {
        QFETCH(Json, project);
        QFETCH(Json, zones);
        QFETCH(QStringList, warnings);
        ReportData data;
        data.project_data = project;
        data.zones_data = zones;
        // The text formatter is used only as a concrete class on which to call validate_data.
        QCOMPARE(TextReportFormatter().validate_data(data), warnings);
    }

    void report_copy_of_zones() {
        Json section = Json::object();
        // Differs from the 24.0 passed below, so the test can tell which scale is used. With 99
        // the first zone would come out near 1.47 instead of 25.
        section["scale_factor"] = 99.0;
        section["background_path"] = "/plans/a.png";
        // The four zones cover a triangle with an outdated area, an outline of two points, no
        // outline, and a square. Zones 1 and 4 have no name.
        section["zones"] =
            Json::array({Json{{"id", 1}, {"points", {{0, 0}, {240, 0}, {240, 120}}}, {"area", 1.0}},
                         Json{{"id", 2}, {"name", "Two"}, {"points", {{0, 0}, {5, 5}}}},
                         Json{{"id", 3}, {"name", "No outline"}, {"area", 42}},
                         Json{{"id", 4}, {"points", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}}}});
        const ZonesData live = *ZonesData::from_json(section);
        const Json copy = zones_data_for_report(live, 24.0);
        QCOMPARE(copy["scale_factor"], Json(24.0));
        QCOMPARE(copy["background_path"], Json("/plans/a.png"));
        const Json& zones = copy["zones"];
        // The triangle covers 240 * 120 / 2 = 14400 square units, and dividing by 24 * 24 = 576
        // gives 25. The stored area of 1.0 is replaced.
        QCOMPARE(zones[0]["area"], Json(25.0));
        // A missing name is filled in from the id, not from the position in the list.
        QCOMPARE(zones[0]["name"], Json("Zone 1"));
        // Two points enclose nothing, so the area is 0 and not an error.
        QCOMPARE(zones[1]["area"], Json(0.0));
        // Without an outline there is nothing to compute from, so the stored area is kept, still
        // as a whole number.
        QCOMPARE(zones[2]["area"], Json(42));
        QCOMPARE(zones[3]["area"], Json(0.17)); // 100 / 576 rounded
        QCOMPARE(zones[3]["name"], Json("Zone 4"));
        // The live records keep their values.
        QCOMPARE(live.zones()[0].json()["area"], Json(1.0));
        QVERIFY(!live.zones()[0].contains("name"));
    }

    // The power gets 20% headroom and then the smallest of 120, 250 and 500 W that covers it. A 0
    // in the second column means that no single amplifier is enough.
    void amplifier_sizing_data() {
        QTest::addColumn<double>("power");
        QTest::addColumn<int>("single");
        QTest::addColumn<double>("count");
        // 100 W needs exactly 120 W, so a size that is just reached still counts as enough. One
        // watt more needs 121.2 W and moves up to 250.
        QTest::newRow("100 W") << 100.0 << 120 << 1.0;
        QTest::newRow("101 W") << 101.0 << 250 << 1.0;
        QTest::newRow("208 W") << 208.0 << 250 << 1.0;
        QTest::newRow("416 W") << 416.0 << 500 << 1.0;
        // 417 W needs 500.4 W, just over the largest size, so two amplifiers are required. 416 W
        // needs 499.2 W and still fits one.
        QTest::newRow("417 W") << 417.0 << 0 << 2.0;
        QTest::newRow("450 W") << 450.0 << 0 << 2.0;
        // 2000 W needs 2400 W. Divided by 500 that is 4.8, rounded up to 5.
        QTest::newRow("2000 W") << 2000.0 << 0 << 5.0;
    }
    void amplifier_sizing() {
        QFETCH(double, power);
        QFETCH(int, single);
        QFETCH(double, count);
        const AmplifierSizing sizing = AmplifierSizing::for_total_power(power);
        QCOMPARE(sizing.required_power, power * 1.2);
        QCOMPARE(sizing.single_amplifier_watts, single);
        QCOMPARE(sizing.needs_several(), single == 0);
        // The count is checked only when several amplifiers are needed, so the 1.0 in the other
        // rows is not compared.
        if (sizing.needs_several())
            QCOMPARE(sizing.amplifier_count, count);
    }
};

DZ_TEST_MAIN(TestReportRecords)
#include "tst_report_records.moc"
