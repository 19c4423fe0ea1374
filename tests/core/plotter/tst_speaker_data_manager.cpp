/*
 * Exercises SpeakerDataManager, which keeps speaker records as JSON objects per zone and announces
 * changes through Qt signals. A record is built when a speaker is added, from basic keys plus
 * those of the profile set at that moment, and can then be updated, removed, cleared, counted or
 * exported. Changes by speaker id work only in the current zone, while counting and clearing also
 * accept a zone id. Whole layouts go in through load_speaker_layout and come out through
 * get_layout_data. Signal spies are connected before the action they watch, as they miss earlier
 * signals.
 */
#include "core/acoustics/speaker_profile.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/plotter/speaker_layout.h"
#include "support/test_env.h"

#include <QSignalSpy>

using namespace divuzez;

namespace {

// A profile with an explicitly empty list of power taps, so the tests can see which power a
// speaker gets when there is no tap to take it from.
SpeakerProfile pendant_profile() {
    SpeakerProfileOptions options;
    options.name = "Drop 5";
    options.manufacturer = "Acme";
    options.model_type = "Pendant";
    options.power_taps = std::vector<ProfileNumber>{};
    options.dispersion_angle_h = 120;
    options.diameter = 5.25;
    return SpeakerProfile(options);
}

// Expects a position of two numbers: get<double>() throws on other kinds of value, so this is for
// records the manager has built itself.
QPointF position_of(const Json& record) {
    return QPointF(record["position"][0].get<double>(), record["position"][1].get<double>());
}

} // namespace

class TestSpeakerDataManager : public QObject {
    Q_OBJECT
private slots:
    void speaker_without_profile_has_only_basic_keys() {
        SpeakerDataManager manager;
        manager.set_current_zone("1700000000");
        QSignalSpy added(&manager, &SpeakerDataManager::speaker_added);
        const QString id = manager.add_speaker(10, 20);
        QVERIFY(!id.isEmpty());
        QCOMPARE(added.count(), 1);
        const Json* record = manager.get_speaker(id);
        QVERIFY(record);
        std::vector<std::string> keys;
        // The keys are gathered in the record's own order and compared as a list, so a missing
        // key, an additional one or a changed order each fail the test.
        for (const auto& [key, value] : record->items())
            keys.push_back(key);
        QCOMPARE(keys, (std::vector<std::string>{"id", "position", "type", "dispersion_angle"}));
        QCOMPARE((*record)["type"], Json("In-Ceiling"));
        QCOMPARE((*record)["dispersion_angle"], Json(90));
        QCOMPARE(position_of(*record), QPointF(10, 20));
        // Ids are random UUIDs, which keeps them distinct without a counter.
        QCOMPARE(QUuid::fromString(id).version(), QUuid::Random);
    }

    void profile_is_stamped_on_new_speakers() {
        SpeakerDataManager manager;
        manager.set_current_zone("z");
        const QString before = manager.add_speaker(1, 1);
        SpeakerProfileOptions options;
        // The stamped power comes from this list: 30.0, which is both its first and its largest
        // entry.
        options.power_taps = std::vector<ProfileNumber>{30.0, 15.0};
        const SpeakerProfile profile(options);
        manager.set_speaker_profile(&profile);
        manager.set_speaker_profile(nullptr); // ignored
        // The record is copied, so the checks below do not depend on the returned pointer staying
        // valid.
        const Json record = *manager.get_speaker(manager.add_speaker(5, 5));
        const std::vector<std::string> expected{"id",
                                                "position",
                                                "type",
                                                "dispersion_angle",
                                                "dispersion_angle_h",
                                                "dispersion_angle_v",
                                                "sensitivity",
                                                "power",
                                                "power_taps",
                                                "manufacturer",
                                                "name",
                                                "diameter"};
        std::vector<std::string> keys;
        for (const auto& [key, value] : record.items())
            keys.push_back(key);
        QCOMPARE(keys, expected);
        QCOMPARE(record["power"], Json(30.0));
        // The options above set only the power taps, so the name and the diameter show the
        // profile's own defaults reaching the record.
        QCOMPARE(record["name"], Json("Generic Speaker"));
        QCOMPARE(record["diameter"], Json(6.0));
        // Speakers placed earlier are not restamped.
        QVERIFY(!manager.get_speaker(before)->contains("power"));
    }

    void pendant_profile_defaults() {
        SpeakerDataManager manager;
        manager.set_current_zone("z");
        const SpeakerProfile profile = pendant_profile();
        manager.set_speaker_profile(&profile);
        // A pendant height of 3.0 is stamped as 4.0, while 12.5 further down is stored unchanged,
        // so low values are raised and larger ones kept.
        manager.set_zone_pendant_height(3.0);
        const Json record = *manager.get_speaker(manager.add_speaker(0, 0));
        QCOMPARE(record["type"], Json("Pendant"));
        QCOMPARE(record["mounting_height"], Json(4.0));
        // With no taps to choose from, the power falls back to 15 and the empty list is still
        // written.
        QCOMPARE(record["power"], Json(15));
        QCOMPARE(record["power_taps"], Json::array());
        // The plain dispersion_angle follows the profile's horizontal angle of 120, not the 90
        // that a speaker without a profile gets.
        QCOMPARE(record["dispersion_angle"], Json(120));
        QCOMPARE(record["diameter"], Json(5.25));
        manager.set_zone_pendant_height(12.5);
        QCOMPARE((*manager.get_speaker(manager.add_speaker(1, 0)))["mounting_height"], Json(12.5));
    }

    // A refused speaker gives an empty id, stores nothing and emits no signal. The first call
    // lacks a zone, the second has a NaN coordinate.
    void adding_needs_a_zone_and_a_finite_position() {
        SpeakerDataManager manager;
        QSignalSpy added(&manager, &SpeakerDataManager::speaker_added);
        QVERIFY(manager.add_speaker(1, 2).isEmpty());
        manager.set_current_zone("z");
        QVERIFY(manager.add_speaker(qQNaN(), 2).isEmpty());
        QCOMPARE(added.count(), 0);
        QCOMPARE(manager.get_speaker_count(), 0);
    }

    void operations_only_reach_the_current_zone() {
        SpeakerDataManager manager;
        manager.set_current_zone("a");
        const QString in_a = manager.add_speaker(1, 1);
        QVERIFY(manager.set_current_zone("b"));
        // False means that the zone was already current.
        QVERIFY(!manager.set_current_zone("b"));
        QSignalSpy removed(&manager, &SpeakerDataManager::speaker_removed);
        QSignalSpy updated(&manager, &SpeakerDataManager::speaker_updated);
        QVERIFY(!manager.remove_speaker(in_a));
        QVERIFY(!manager.update_speaker(in_a, "power", 5));
        QVERIFY(!manager.get_speaker(in_a));
        // Failed operations must stay silent, or listeners would react to changes that never
        // happened.
        QCOMPARE(removed.count() + updated.count(), 0);
        QCOMPARE(manager.get_speaker_count("a"), 1);

        manager.set_current_zone("a");
        QVERIFY(manager.update_speaker(in_a, "power", 5));
        QCOMPARE(updated.count(), 1);
        // The second signal argument is the name of the changed key.
        QCOMPARE(updated.at(0).at(1).toString(), QString("power"));
        QCOMPARE(manager.get_zone_speakers("a")[in_a.toStdString()]["power"], Json(5));
        QVERIFY(manager.remove_speaker(in_a));
        QCOMPARE(removed.count(), 1);
        QVERIFY(!manager.has_speakers());
    }

    // Making a zone current is enough to create its entry, even if no speaker follows.
    // get_layout_data returns such empty zones, and speaker_layout::for_document leaves them out
    // of what is written.
    void empty_zones_are_kept_but_not_written() {
        SpeakerDataManager manager;
        manager.set_current_zone("empty");
        manager.set_current_zone("full");
        manager.add_speaker(3, 4);
        manager.set_current_zone(QString());
        const Json layout = manager.get_layout_data();
        QVERIFY(layout.contains("empty"));
        QCOMPARE(layout["empty"], Json::object());
        QCOMPARE(layout["full"].size(), size_t(1));
        const Json written = speaker_layout::for_document(layout);
        QVERIFY(!written.contains("empty"));
        QVERIFY(written.contains("full"));
    }

    void clearing_counts_and_keeps_the_zone_entry() {
        SpeakerDataManager manager;
        // With neither a current zone nor an argument there is nothing to clear, which counts as
        // 0.
        QCOMPARE(manager.clear_speakers(), 0);
        manager.set_current_zone("other");
        manager.add_speaker(1, 1);
        manager.add_speaker(2, 2);
        manager.set_current_zone("here");
        manager.add_speaker(1, 1);
        QSignalSpy cleared(&manager, &SpeakerDataManager::speakers_cleared);
        // Naming a zone clears that one and leaves the current zone alone, whose single speaker is
        // still counted on the next line. Each of the two clears emits one signal.
        QCOMPARE(manager.clear_speakers("other"), 2);
        QCOMPARE(manager.get_speaker_count(), 1);
        QCOMPARE(manager.clear_speakers(), 1);
        QCOMPARE(cleared.count(), 2);
        QCOMPARE(manager.get_layout_data()["other"], Json::object());
        QCOMPARE(manager.get_layout_data()["here"], Json::object());
    }

    // The layout mixes usable and unusable parts. Zone z2 is an array and the entry "bad" a
    // number, so both are dropped; z3 is an empty object and stays. Within s1 the unfamiliar keys
    // custom and position_note must survive the load and a later update.
    void loading_keeps_unknown_keys_and_drops_garbage() {
        const Json layout =
            json_io::parse("{\"z1\": {\"s1\": {\"id\": \"s1\", \"position\": [5, 6], "
                           "\"type\": \"Pendant\", \"custom\": {\"a\": [1, 2]}, "
                           "\"position_note\": \"x\"}, \"bad\": 7},"
                           " \"z2\": [1, 2], \"z3\": {}}")
                .value();
        SpeakerDataManager manager;
        manager.set_current_zone("z1");
        QSignalSpy loaded(&manager, &SpeakerDataManager::layout_loaded);
        QVERIFY(manager.load_speaker_layout(layout));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(manager.get_speaker_count(), 1);
        // Replaces exactly the key named position; position_note, which begins the same way, must
        // keep its value.
        manager.update_speaker("s1", "position", Json::array({8, 9}));
        const Json out = manager.get_layout_data();
        QVERIFY(!out.contains("z2"));
        QVERIFY(out.contains("z3"));
        const Json& record = out["z1"]["s1"];
        QCOMPARE(record["custom"], layout["z1"]["s1"]["custom"]);
        QCOMPARE(record["position_note"], Json("x"));
        QCOMPARE(record["position"], Json::array({8, 9}));
        QVERIFY(!out["z1"].contains("bad"));
    }

    void loading_nothing_empties_every_zone() {
        SpeakerDataManager manager;
        manager.set_current_zone("a");
        manager.add_speaker(1, 1);
        manager.set_current_zone("b");
        manager.add_speaker(1, 1);
        QSignalSpy loaded(&manager, &SpeakerDataManager::layout_loaded);
        // An empty object, a null and an array are all refused with false and without
        // layout_loaded, yet the speakers are removed from the current zone and the other one
        // alike. A false result therefore does not mean that the old layout is still there.
        QVERIFY(!manager.load_speaker_layout(Json::object()));
        QVERIFY(!manager.load_speaker_layout(Json()));
        QVERIFY(!manager.load_speaker_layout(Json::array({1})));
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(manager.get_speaker_count(), 0);
        QCOMPARE(manager.get_speaker_count("a"), 0);
        QCOMPARE(manager.get_layout_data(), Json::object());
        // Adding again recreates the current zone's entry.
        manager.add_speaker(2, 2);
        QCOMPARE(manager.get_layout_data()["b"].size(), size_t(1));
    }

    void dispersion_update_skips_excluded() {
        SpeakerDataManager manager;
        manager.set_current_zone("z");
        const QString a = manager.add_speaker(0, 0);
        const QString b = manager.add_speaker(1, 0);
        QSignalSpy updated(&manager, &SpeakerDataManager::speaker_updated);
        // The second argument names a speaker to leave out, so only b changes and only one signal
        // is sent.
        manager.update_all_speaker_dispersion(60, a);
        QCOMPARE(updated.count(), 1);
        QCOMPARE((*manager.get_speaker(a))["dispersion_angle"], Json(90));
        QCOMPARE((*manager.get_speaker(b))["dispersion_angle"], Json(60.0));
    }

    void statistics_tolerate_odd_records() {
        SpeakerDataManager manager;
        manager.set_current_zone("z");
        // A zone without speakers gives no statistics at all, not a set of zeros.
        QVERIFY(!manager.get_speaker_statistics());
        const Json layout =
            json_io::parse("{\"z\": {\"a\": {\"type\": \"Pendant\", \"power\": 15,"
                           " \"dispersion_angle\": 60},"
                           " \"b\": {\"power\": \"lots\", \"dispersion_angle\": NaN},"
                           " \"c\": {\"type\": \"Pendant\", \"power\": 15.0}}}")
                .value();
        manager.load_speaker_layout(layout);
        const auto stats = manager.get_speaker_statistics();
        QVERIFY(stats);
        QCOMPARE(stats->total_count, 3);
        // Speaker b has no type and is counted under "Unknown", so the counts by type still add up
        // to the total of 3.
        QCOMPARE(stats->by_type.at("Pendant"), 2);
        QCOMPARE(stats->by_type.at("Unknown"), 1);
        // The integer 15 and the real 15.0 fall into one group, because powers are grouped as
        // doubles. The text "lots" counts as 0.0, which makes the total 15 + 0 + 15 = 30.
        QCOMPARE(stats->by_power.at(15.0), 2);
        QCOMPARE(stats->by_power.at(0.0), 1);
        QCOMPARE(stats->total_power, 30.0);
        // A NaN or missing angle counts as 90: (60 + 90 + 90) / 3 = 80.
        QCOMPARE(stats->avg_dispersion, 80.0);
    }

    void export_adds_coordinates() {
        SpeakerDataManager manager;
        // Without a current zone there is nothing to export, and the result is empty.
        QVERIFY(!manager.export_speaker_data());
        const Json layout = json_io::parse("{\"7\": {\"a\": {\"id\": \"a\", \"position\": [1.5, "
                                           "2]}, \"b\": {\"id\": \"b\", \"position\": [1]}}}")
                                .value();
        manager.set_current_zone("7");
        manager.load_speaker_layout(layout);
        Json zone = Json::object();
        zone["name"] = "Bar";
        const Json exported = manager.export_speaker_data(&zone).value();
        QCOMPARE(exported["zone_id"], Json("7"));
        QCOMPARE(exported["zone_name"], Json("Bar"));
        // The export adds each coordinate as a key of its own beside the record's data.
        QCOMPARE(exported["speakers"][0]["position_x"], Json(1.5));
        QCOMPARE(exported["speakers"][0]["position_y"], Json(2.0));
        // Speaker b has only one coordinate; it is still exported, just without the added keys.
        QVERIFY(!exported["speakers"][1].contains("position_x"));
        // The zone's name comes from the optional zone record, so leaving that out gives the
        // placeholder name.
        QCOMPARE(manager.export_speaker_data()->at("zone_name"), Json("Unnamed Zone"));
    }

    void validation_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("message");
        QTest::newRow("ok") << "{\"id\": \"a\", \"position\": [1, 2.5], \"type\": \"Pendant\"}"
                            << true << "";
        // Coordinates written as text pass, including one with a leading space, as they do when a
        // point is read.
        QTest::newRow("numeric text")
            << "{\"id\": \"a\", \"position\": [\"1\", \" 2.5\"], \"type\": \"In-Ceiling\"}" << true
            << "";
        QTest::newRow("no id") << "{\"position\": [1, 2], \"type\": \"Pendant\"}" << false
                               << "Missing required field: id";
        QTest::newRow("no type") << "{\"id\": \"a\", \"position\": [1, 2]}" << false
                                 << "Missing required field: type";
        QTest::newRow("short") << "{\"id\": \"a\", \"position\": [1], \"type\": \"Pendant\"}"
                               << false << "Position must be a list/tuple of 2 coordinates";
        // The type "P" is invalid too, but the message is about the position, which shows that the
        // position is checked before the type.
        QTest::newRow("object") << "{\"id\": \"a\", \"position\": {\"x\": 1}, \"type\": \"P\"}"
                                << false << "Position must be a list/tuple of 2 coordinates";
        QTest::newRow("text") << "{\"id\": \"a\", \"position\": [1, \"y\"], \"type\": \"Pendant\"}"
                              << false << "Position coordinates must be numeric";
        QTest::newRow("nan") << "{\"id\": \"a\", \"position\": [NaN, 1], \"type\": \"Pendant\"}"
                             << false << "Position coordinates must be numeric";
        QTest::newRow("type") << "{\"id\": \"a\", \"position\": [1, 2], \"type\": \"Surface\"}"
                              << false << "Invalid speaker type: Surface";
    }
    void validation() {
        QFETCH(QString, record);
        QFETCH(bool, valid);
        QFETCH(QString, message);
        // The check is static and works on a lone record, so it needs neither a manager nor a
        // zone.
        const auto result =
            SpeakerDataManager::validate_speaker_data(json_io::parse(record.toStdString()).value());
        QCOMPARE(result.first, valid);
        QCOMPARE(result.second, message);
    }
};

DZ_TEST_MAIN(TestSpeakerDataManager)
#include "tst_speaker_data_manager.moc"
