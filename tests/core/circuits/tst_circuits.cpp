/*
 * Checks the planning of 70 V and 100 V loudspeaker lines, from the loss in the cable up to a
 * whole stored plan. The early tests call one calculation each (line loss, chain order, tap
 * choice, amplifier choice); the later ones run assignment and circuit figures, which build on the
 * same rules for chains, loads and cable. Inputs are small plans made by the helpers below, which
 * take feet and store pixels. Expected values are worked by hand, or come from the sound level map
 * when a tap is checked against a target. The tests share no state, so their order does not
 * matter.
 */
#include "core/circuits/amplifier_choice.h"
#include "core/circuits/amplifier_library.h"
#include "core/circuits/circuit_assignment.h"
#include "core/circuits/circuit_figures.h"
#include "core/circuits/daisy_chain.h"
#include "core/circuits/line_loss.h"
#include "core/circuits/tap_choice.h"
#include "core/circuits/tap_target.h"
#include "core/circuits/wire_gauge.h"
#include "core/rendering/spl_figures.h"
#include "core/rendering/spl_map.h"
#include "core/rendering/spl_renderer.h"
#include "core/rendering/spl_scene.h"
#include "support/test_env.h"

#include <QLineF>
#include <algorithm>
#include <random>

using namespace divuzez;

// QTest::addColumn and QFETCH pass values through Qt's meta-type system, which does not know these
// types by itself. The macro has to stand at global scope and ahead of the first use.
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

constexpr double PPF = 10.0; // pixels per foot of the hand-made plans

// Takes feet and stores pixels, so (5, 50) becomes (50, 500). Without a taps argument the record
// lists an empty set of power taps.
Json speaker_at(double x_ft, double y_ft, double power, const Json& taps = Json::array()) {
    Json record = Json::object();
    record["position"] = Json::array({x_ft * PPF, y_ft * PPF});
    record["type"] = "In-Ceiling";
    record["power"] = power;
    record["power_taps"] = taps;
    return record;
}

// The first corner is at the origin and the sides run along the positive axes, so speakers need
// positive coordinates to lie inside. The helper starts from a copy of the extra keys and then
// sets id and points, which therefore win over keys of the same name in extra.
ZoneRecord square_zone(const QString& id, double side_ft, const Json& extra = Json::object()) {
    Json object = extra;
    object["id"] = id.toStdString();
    object["points"] = Json::array({Json::array({0.0, 0.0}), Json::array({side_ft * PPF, 0.0}),
                                    Json::array({side_ft * PPF, side_ft * PPF}),
                                    Json::array({0.0, side_ft * PPF})});
    return ZoneRecord(object);
}

// Both line voltages get the same rating, so the choice of V70 or V100 in a test does not change
// the watts per channel.
Amplifier amplifier(const QString& name, int channels, double watts) {
    Amplifier a;
    a.name = name;
    a.channels = channels;
    a.watts_70v = watts;
    a.watts_100v = watts;
    return a;
}

// Counts an intersection when it lies within both segments and away from their four end points.
// Chains that merely touch at a speaker are therefore no crossing.
bool segments_cross(QPointF a, QPointF b, QPointF c, QPointF d) {
    QPointF at;
    return QLineF(a, b).intersects(QLineF(c, d), &at) == QLineF::BoundedIntersection && at != a &&
           at != b && at != c && at != d;
}

} // namespace

// Qt Test runs a slot ending in _data first, then calls the slot of the same name once per row. A
// QFETCH must repeat the column's name and exact type, or the row aborts at run time.
class TestCircuits : public QObject {
    Q_OBJECT

private slots:
    // Hand-worked with the currents the taps draw at the line voltage
    // (I = P / V), each stretch carrying every current beyond it through
    // two conductors. Ten 10 W taps 10 ft apart on 16 AWG at 70.7 V:
    // I = 0.14144 A each, 0.08032 Ω per stretch (out and back), a drop of
    // 0.14144 × 0.08032 × (10 + 9 + … + 1) = 0.6248 V, 70.075 V at the last
    // speaker: 20 log10(70.7 / 70.075) = 0.0771 dB.
    void line_loss_matches_hand_worked_cases_data() {
        QTest::addColumn<double>("volts");
        QTest::addColumn<QString>("gauge");
        // taps and stretches_ft run in parallel: stretch i is the cable that leads to tap i, the
        // first one starting at the amplifier. Lengths are one way; the second conductor is added
        // by the calculation.
        QTest::addColumn<std::vector<double>>("taps");
        QTest::addColumn<std::vector<double>>("stretches_ft");
        QTest::addColumn<double>("loss_db");
        QTest::addColumn<double>("delivered_w");
        const std::vector<double> ten_10w(10, 10.0);
        const std::vector<double> every_10ft(10, 10.0);
        // Delivered watts follow the square of the voltage at each speaker. The drops along the
        // chain are 0.01136 V × 10, 19, 27 … 55, on average 0.437 V, so 100 W × (1 − 0.437 /
        // 70.7)² gives about 98.77 W.
        QTest::newRow("ten 10 W over 100 ft of 16 AWG at 70.7 V")
            << 70.7 << "16 AWG" << ten_10w << every_10ft << 0.0771 << 98.77;
        // The same currents times 0.707: 20 log10(100 / 99.5582).
        QTest::newRow("the same at 100 V")
            << 100.0 << "16 AWG" << ten_10w << every_10ft << 0.0385 << 99.38;
        // One load of 70.7² / 60 = 83.31 Ω behind 2 × 200 ft × 4.016 Ω / 1000 ft
        // = 1.606 Ω: a divider giving 69.36 V, 0.1659 dB, 57.75 W.
        QTest::newRow("one 60 W at 200 ft") << 70.7 << "16 AWG" << std::vector<double>{60.0}
                                            << std::vector<double>{200.0} << 0.1659 << 57.75;
        // 0.0707 A per speaker on 14 AWG: drops of 0.2829 A × 0.2525 Ω, then
        // 0.2122, 0.1414 and 0.0707 A × 0.1010 Ω: 0.1143 V, 0.0141 dB.
        QTest::newRow("four 5 W on 14 AWG")
            << 70.7 << "14 AWG" << std::vector<double>(4, 5.0)
            << std::vector<double>{50.0, 20.0, 20.0, 20.0} << 0.0141 << 19.95;
        QTest::newRow("metric cable: 1.5 mm²")
            << 100.0 << "1.5 mm2" << std::vector<double>{30.0, 30.0}
            << std::vector<double>{100.0, 100.0}
            // 0.3 A per speaker; 2 × 100 ft × 4.054 Ω / 1000 ft = 0.8108 Ω per
            // stretch: (0.6 + 0.3) × 0.8108 = 0.7297 V, 0.0636 dB.
            << 0.0636 << 59.28;
    }
    void line_loss_matches_hand_worked_cases() {
        QFETCH(double, volts);
        QFETCH(QString, gauge);
        QFETCH(std::vector<double>, taps);
        QFETCH(std::vector<double>, stretches_ft);
        QFETCH(double, loss_db);
        QFETCH(double, delivered_w);
        std::vector<LineTap> line;
        // The loop indexes both lists by the tap count, so a row has to give as many stretches as
        // taps.
        for (size_t i = 0; i < taps.size(); ++i)
            line.push_back({taps[i], stretches_ft[i]});
        // The gauge lookup is dereferenced directly, so each row must name a gauge that the table
        // holds.
        const LineLoss loss = line_loss(volts, find_wire_gauge(gauge)->ohms_per_1000_ft, line);
        // The tolerance covers both ways of working the rows by hand. For the single 60 W load, a
        // constant current gives 0.169 dB and the voltage divider 0.166 dB.
        QVERIFY2(std::abs(loss.loss_db - loss_db) < 0.01,
                 qPrintable(QString::number(loss.loss_db)));
        QVERIFY2(std::abs(loss.delivered_w - delivered_w) < 0.1,
                 qPrintable(QString::number(loss.delivered_w)));
        // The voltage only falls along the chain.
        QVERIFY(std::is_sorted(loss.voltages.rbegin(), loss.voltages.rend()));
    }

    void daisy_chain_follows_a_row_from_the_head_end() {
        // The points lie on one line but are listed out of order, so the result has to come from
        // their distances: index 1 is at 10, index 3 at 20, index 4 at 30, and so on.
        const std::vector<QPointF> points{{50, 0}, {10, 0}, {40, 0}, {20, 0}, {30, 0}};
        const std::vector<int> order = daisy_chain_order({0, 0}, points);
        QCOMPARE(order, (std::vector<int>{1, 3, 4, 2, 0}));
        // The stretch from the head end to the first speaker counts as well: 10 + 4 × 10 = 50.
        // Doubling back anywhere would make it longer.
        QCOMPARE(chain_length({0, 0}, points, order), 50.0);
    }

    // Nearest neighbour alone leaves crossings on scattered points; the
    // chain that comes back has none.
    void daisy_chain_never_crosses_itself() {
        // A fixed seed draws the same points on every run with the same standard library, so a
        // failing round can be repeated.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> coordinate(0.0, 100.0);
        for (int round = 0; round < 20; ++round) {
            std::vector<QPointF> points;
            for (int i = 0; i < 40; ++i)
                points.emplace_back(coordinate(random), coordinate(random));
            const std::vector<int> order = daisy_chain_order({0, 0}, points);
            std::vector<int> sorted = order;
            std::sort(sorted.begin(), sorted.end());
            // The right count without repeats means that no speaker is visited twice or left out.
            // Sorting puts equal indices side by side, which is the one place adjacent_find looks.
            QCOMPARE(sorted.size(), points.size());
            QVERIFY(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
            // The path begins at the head end, so the first cable stretch is tested for crossings
            // too.
            std::vector<QPointF> path{{0, 0}};
            for (const int index : order)
                path.push_back(points[size_t(index)]);
            for (size_t i = 0; i + 1 < path.size(); ++i) {
                // Starts two segments on, because neighbouring segments share a speaker and can
                // only meet there or overlap.
                for (size_t j = i + 2; j + 1 < path.size(); ++j)
                    QVERIFY(!segments_cross(path[i], path[i + 1], path[j], path[j + 1]));
            }
        }
    }

    void tap_choice_data() {
        QTest::addColumn<std::vector<double>>("taps");
        // An empty optional means that the speaker states no rating, so the list of taps alone
        // sets the upper limit.
        QTest::addColumn<std::optional<double>>("rated");
        QTest::addColumn<double>("wanted");
        QTest::addColumn<double>("tap");
        QTest::addColumn<bool>("reaches");
        const std::vector<double> taps{1.25, 2.5, 5.0, 10.0, 20.0};
        // The choice is the smallest tap that is not below the wanted power: 2.5 W falls short of
        // 3.1 W, so 5 W is taken.
        QTest::newRow("between taps") << taps << std::optional<double>() << 3.1 << 5.0 << true;
        QTest::newRow("exactly a tap") << taps << std::optional<double>() << 10.0 << 10.0 << true;
        QTest::newRow("below the smallest")
            << taps << std::optional<double>() << 0.01 << 1.25 << true;
        // When no tap is large enough the largest one is still returned, and reaches tells the
        // caller that it falls short.
        QTest::newRow("above every tap")
            << taps << std::optional<double>() << 45.0 << 20.0 << false;
        // The 10 W rating rules out the 20 W tap that would have covered 15 W, leaving 10 W and a
        // wanted power that is not reached.
        QTest::newRow("never above the rating")
            << taps << std::optional<double>(10.0) << 15.0 << 10.0 << false;
        // Taking the first tap in the list that suffices would give 20 W; the smallest sufficient
        // one is 10 W.
        QTest::newRow("taps out of order") << std::vector<double>{20.0, 5.0, 10.0}
                                           << std::optional<double>() << 6.0 << 10.0 << true;
    }
    void tap_choice() {
        QFETCH(std::vector<double>, taps);
        QFETCH(std::optional<double>, rated);
        QFETCH(double, wanted);
        QFETCH(double, tap);
        QFETCH(bool, reaches);
        const std::optional<TapChoice> choice = choose_tap(taps, rated, wanted);
        // QVERIFY leaves the test on failure, so the optional is not dereferenced when it is
        // empty.
        QVERIFY(choice);
        QCOMPARE(choice->tap_w, tap);
        QCOMPARE(choice->reaches, reaches);
    }

    void no_tap_without_usable_taps() {
        QVERIFY(!choose_tap({}, std::nullopt, 5.0));
        // Taps of zero or less do not count as taps, so this list is as good as empty.
        QVERIFY(!choose_tap({0.0, -5.0}, std::nullopt, 5.0));
        // Both taps would cover the wanted 5 W, but both exceed the 5 W rating. Unlike a tap that
        // is too small, one above the rating is not offered as a second best.
        QVERIFY(!choose_tap({10.0, 20.0}, 5.0, 5.0));
    }

    // The tap chosen for a zone brings its median to the target and the
    // next smaller tap does not, as the sound level map itself shows.
    void zone_taps_reach_the_target_median_data() {
        QTest::addColumn<double>("above_1w_db"); // the target over the median at 1 W
        QTest::addColumn<int>("tap");
        // Level rises by 10 log10(P) over 1 W, so 6.5 dB needs 10^0.65 = 4.47 W. The 4 W tap gives
        // 6.02 dB and falls short, which leaves 8 W. Likewise 13 dB needs 19.95 W (16 W gives
        // 12.04 dB) and 1.8 dB needs 1.51 W.
        QTest::newRow("needs 4.5 W") << 6.5 << 8;
        QTest::newRow("needs 20 W") << 13.0 << 32;
        QTest::newRow("needs 1.5 W") << 1.8 << 2;
    }
    void zone_taps_reach_the_target_median() {
        QFETCH(double, above_1w_db);
        QFETCH(int, tap);
        const Json taps = Json::array({1, 2, 4, 8, 16, 32});
        Json speakers = Json::object();
        // A two by two grid at 10 and 30 ft in each direction, centred in the 40 ft square: i % 2
        // picks the column and i / 2 the row.
        for (int i = 0; i < 4; ++i)
            speakers["s" + std::to_string(i)] =
                speaker_at(10.0 + 20.0 * (i % 2), 10.0 + 20.0 * (i / 2), 16, taps);
        const ZoneRecord plain = square_zone("z", 40.0);
        // Works out the median independently of the tap search, by building the map with all
        // speakers at one power. It changes a copy of the speakers, so the 16 W stored in the
        // originals stays as it was.
        const auto median_at = [&](const Json& power) {
            Json set = speakers;
            for (auto& [id, record] : set.items())
                record["power"] = power;
            const SplSceneBuild build =
                spl_scene(plain, set, PPF, SplRenderer::resolution_for(plain, PPF));
            return spl_figures(compute_spl_map(*build.scene), 85.0).figures->median_db;
        };
        // Setting the target relative to the median at 1 W makes the needed power depend on the
        // difference alone, whatever level the room and speakers happen to give.
        const double target = median_at(1) + above_1w_db;
        const ZoneTaps result =
            taps_for_target(square_zone("z", 40.0, {{"target_spl", target}}), speakers, PPF);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QVERIFY(result.reaches_target);
        QCOMPARE(result.powers.size(), size_t(4));
        for (const auto& [id, power] : result.powers.items()) {
            QVERIFY(power.is_number_integer()); // written as the profile lists it
            QCOMPARE(power.get<int>(), tap);
        }
        QVERIFY(median_at(tap) >= target);
        // The listed taps double from one to the next, so half the tap is the next smaller one.
        // This shows that the choice is not larger than needed.
        QVERIFY(median_at(tap / 2) < target);
    }

    void zone_without_speakers_says_why() {
        // The zone carries no target_spl key either, yet the message has to name the missing
        // speakers.
        const ZoneTaps result = taps_for_target(square_zone("z", 20.0), Json::object(), PPF);
        QCOMPARE(result.error, QStringLiteral("the zone has no speakers"));
        QVERIFY(result.powers.empty());
    }

    void amplifier_choice_data() {
        QTest::addColumn<std::vector<double>>("loads");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QStringList>("channels");
        // 125 W channels carry 100 W at 80 %, 250 W channels 200 W.
        QTest::newRow("one small circuit")
            << std::vector<double>{60.0} << QStringList{"1 x 120 W"} << QStringList{"Amp 1 Ch 1"};
        // 80 % of 120 W is 96 W, one watt too little, so the choice moves up to a 125 W channel
        // even though its second channel stays free.
        QTest::newRow("just over 80 % of 120 W")
            << std::vector<double>{97.0} << QStringList{"2 x 125 W"} << QStringList{"Amp 1 Ch 1"};
        // The 180 W circuit rules out the 125 W channels. Channels are handed out by falling load,
        // 180, 90 and 40 W, while the result is listed in the order of the loads.
        QTest::newRow("three circuits on one four-channel unit")
            << std::vector<double>{90.0, 40.0, 180.0} << QStringList{"4 x 250 W"}
            << QStringList{"Amp 1 Ch 2", "Amp 1 Ch 3", "Amp 1 Ch 1"};
        // No unit in the library has five channels, so a single-channel unit joins a four-channel
        // one. The single channel is enough, as 50 W is below its 96 W limit.
        QTest::newRow("five circuits need two units")
            << std::vector<double>{50.0, 50.0, 50.0, 50.0, 50.0}
            << QStringList{"1 x 120 W", "4 x 125 W"}
            << QStringList{"Amp 1 Ch 1", "Amp 2 Ch 1", "Amp 2 Ch 2", "Amp 2 Ch 3", "Amp 2 Ch 4"};
        // 500 W exceeds the 200 W that the largest channel may carry. That circuit gets no
        // channel, while the 20 W one is still served.
        QTest::newRow("a circuit too large for any channel")
            << std::vector<double>{500.0, 20.0} << QStringList{"1 x 120 W"}
            << QStringList{"", "Amp 1 Ch 1"};
    }
    void amplifier_choice() {
        QFETCH(std::vector<double>, loads);
        QFETCH(QStringList, units);
        QFETCH(QStringList, channels);
        const std::vector<Amplifier> library{
            amplifier("1 x 120 W", 1, 120.0), amplifier("2 x 125 W", 2, 125.0),
            amplifier("4 x 125 W", 4, 125.0), amplifier("4 x 250 W", 4, 250.0)};
        const AmplifierChoice choice = choose_amplifiers(library, loads, LineVoltage::V70);
        QStringList names;
        for (const Amplifier& unit : choice.units)
            names << unit.name;
        QCOMPARE(names, units);
        QStringList given;
        // Units are numbered from 1, so a slot whose unit is not positive stands for a circuit
        // without a channel.
        for (const ChannelSlot& slot : choice.channels)
            given << (slot.unit > 0 ? channel_name(slot) : QString());
        QCOMPARE(given, channels);
        // A null QString equals an empty one, so a row that expects "" for a circuit also expects
        // covers_all to be false.
        QCOMPARE(choice.covers_all, !channels.contains(QString()));
    }

    void amplifier_library_reads_shipped_and_user_files() {
        QTemporaryDir defaults;
        QTemporaryDir user;
        // A QVERIFY inside a lambda returns from the lambda alone: a failed write is recorded as a
        // failure, but the test carries on to the next step.
        const auto write = [](const QString& path, const Json& value) {
            QVERIFY(json_io::write_file_atomic(path, value, json_io::TextMode::AsciiEscaped));
        };
        write(defaults.filePath("a.json"), amplifier("2 x 60 W", 2, 60.0).to_json());
        write(defaults.filePath("b.json"), amplifier("1 x 500 W", 1, 500.0).to_json());
        // Same name as the shipped 60 W unit but rated 75 W, which lets the lookup below tell
        // which of the two files was used.
        write(user.filePath("mine.json"), amplifier("2 x 60 W", 2, 75.0).to_json());
        write(user.filePath("broken.json"), Json{{"name", "No channels"}});
        QFile junk(user.filePath("junk.json"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("{ not json");
        junk.close();
        const AmplifierLibrary library(user.path(), defaults.path());
        // Four valid or invalid entries drop out or merge: the two files for 2 x 60 W count once,
        // the 500 W unit once, and the two unreadable ones appear under problems instead.
        QCOMPARE(library.amplifiers().size(), size_t(2));
        QCOMPARE(library.find("Generic_2 x 60 W")->watts_70v, 75.0); // the user's own wins
        QCOMPARE(library.largest_channel_watts(LineVoltage::V100), 500.0);
        QCOMPARE(library.problems().size(), 2);
        QVERIFY(library.problems().join('\n').contains("broken.json: 'channels'"));

        // The shipped library is there for every installation.
        const AmplifierLibrary shipped;
        QVERIFY(shipped.problems().isEmpty());
        QVERIFY(shipped.amplifiers().size() >= 4);
    }

    // Twelve 30 W speakers on 250 W channels (200 W at 80 %) make two runs
    // of six, each a compact half of the zone; the next zone goes on.
    void assignment_splits_a_zone_beyond_the_largest_channel() {
        Json layout = Json::object();
        // The speakers stand in one row, 10 ft apart from 5 to 115 ft, so each compact half is a
        // run of six neighbours: s0 to s5 end at 55 ft.
        for (int i = 0; i < 12; ++i)
            layout["big"]["s" + std::to_string(i)] = speaker_at(5.0 + 10.0 * i, 5.0, 30.0);
        layout["small"]["t"] = speaker_at(5.0, 50.0, 30.0);
        // The zone in the middle has no speakers. It must yield no circuit and use up no letter,
        // so the zone after it gets C.
        const QList<ZoneRecord> zones{square_zone("big", 120.0), square_zone("empty", 10.0),
                                      square_zone("small", 10.0)};
        const std::vector<Circuit> circuits =
            assign_circuits(zones, layout, QPointF(0, 0), 250.0 * MAX_CHANNEL_LOAD, "16 AWG");
        QCOMPARE(circuits.size(), size_t(3));
        QCOMPARE(circuits[0].name, QStringLiteral("A"));
        QCOMPARE(circuits[0].speakers, (QStringList{"s0", "s1", "s2", "s3", "s4", "s5"}));
        QCOMPARE(circuits[1].speakers, (QStringList{"s6", "s7", "s8", "s9", "s10", "s11"}));
        QCOMPARE(circuits[2].name, QStringLiteral("C"));
        QCOMPARE(circuits[2].zone_id, QStringLiteral("small"));
        QCOMPARE(circuits[2].gauge, QStringLiteral("16 AWG"));
    }

    void circuit_figures_flag_load_and_loss_data() {
        QTest::addColumn<double>("tap");
        QTest::addColumn<double>("spacing_ft");
        QTest::addColumn<QStringList>("flags");
        // Four speakers on one 100 W channel.
        QTest::newRow("comfortable") << 15.0 << 10.0 << QStringList{};
        // Four speakers at 22.5 W make 90 W on the 100 W channel. The spacing of 10 ft keeps the
        // loss far below its own limit, so a single flag appears.
        QTest::newRow("over 80 % of the channel")
            << 22.5 << 10.0 << QStringList{"W:Load 90 % (over 80 %)"};
        QTest::newRow("over the channel's rating")
            << 30.0 << 10.0 << QStringList{"E:Load 120 % (over 100 %)"};
        // Each stretch counts (300 + 3) × 1.1 = 333.3 ft, or 2.677 Ω out and back. With every 15 W
        // tap a load of 70.7² / 15 = 333.2 Ω, the last speaker gets 65.4 V: 20 log10(70.7 / 65.4)
        // = 0.68 dB.
        QTest::newRow("long runs lose level")
            << 15.0 << 300.0 << QStringList{"W:Loss 0.68 dB (over 0.5 dB)"};
        QTest::newRow("very long runs")
            << 15.0 << 500.0 << QStringList{"E:Loss 1.11 dB (over 1 dB)"};
    }
    void circuit_figures_flag_load_and_loss() {
        QFETCH(double, tap);
        QFETCH(double, spacing_ft);
        QFETCH(QStringList, flags);
        CircuitPlan plan;
        plan.head_end = QPointF(0, 0);
        // With a 100 W channel the load in percent equals the total in watts, which is why both
        // are compared with 4 * tap below.
        plan.amplifiers = {amplifier("1 x 100 W", 1, 100.0)};
        Json layout = Json::object();
        Circuit circuit{"A", "z", {}, "Amp 1 Ch 1", "16 AWG"};
        // Speakers are added from the farthest to the nearest, so the expected order s0 to s3 must
        // come from the route and not from the circuit's own list.
        for (int i = 3; i >= 0; --i) {
            const std::string id = "s" + std::to_string(i);
            layout["z"][id] = speaker_at(spacing_ft * (i + 1), 0.0, tap);
            circuit.speakers << QString::fromStdString(id);
        }
        const CircuitFigures f = circuit_figures(circuit, plan, layout, PPF);
        QStringList given;
        for (const CircuitFlag& flag : f.flags)
            given << (flag.level == FlagLevel::Error ? "E:" : "W:") + flag.text;
        QCOMPARE(given, flags);
        QCOMPARE(f.order, (QStringList{"s0", "s1", "s2", "s3"}));
        QCOMPARE(f.tap_total_w, 4 * tap);
        QCOMPARE(*f.load_pct, 4 * tap);
        // The route along the plan plus a 3 ft drop per speaker, and 10 % slack.
        QVERIFY(qFuzzyCompare(f.length_ft, (4 * spacing_ft + 4 * 3.0) * 1.1));
        // Numbers count from 1 along the route, so s2, the third speaker from the head end, is
        // A-3.
        QCOMPARE(f.speaker_label("s2"), QStringLiteral("A-3 \u00b7 %1 W").arg(tap));
        QCOMPARE(f.speaker_label("elsewhere"), QString());
    }

    void circuit_without_channel_or_speakers_is_flagged() {
        CircuitPlan plan;
        // The circuit points at a zone and a speaker that the empty layout does not hold, at a
        // channel of a plan without amplifiers, and names no gauge. The figures must still come
        // back, with zero loss, the 16 AWG label and two flags.
        const CircuitFigures f = circuit_figures(Circuit{"B", "gone", {"x"}, "Amp 3 Ch 1", ""},
                                                 plan, Json::object(), PPF);
        QVERIFY(f.order.isEmpty());
        QCOMPARE(f.loss.loss_db, 0.0);
        QCOMPARE(f.gauge_label, QStringLiteral("16 AWG"));
        QCOMPARE(f.flags.size(), size_t(2));
        QCOMPARE(f.flags[1].text, QStringLiteral("Unknown channel Amp 3 Ch 1"));
        QVERIFY(f.has_errors());
    }

    void plan_keys_round_trip() {
        CircuitPlan plan;
        plan.line = LineVoltage::V100;
        plan.head_end = QPointF(12.5, 40);
        plan.drop_ft = 4.0;
        plan.circuits = {Circuit{"A", "z", {"s1", "s2"}, "Amp 1 Ch 2", "14 AWG"}};
        plan.amplifiers = {amplifier("4 x 125 W", 4, 125.0)};
        // The keys are put together one at a time from the plan's own writers, then read back in
        // one go by from_keys.
        Json keys = Json::object();
        keys["line_voltage"] = CircuitPlan::line_voltage_json(plan.line);
        keys["head_end"] = CircuitPlan::head_end_json(*plan.head_end);
        keys["drop_length_ft"] = plan.drop_ft;
        keys["circuits"] = plan.circuits_json();
        keys["amplifiers"] = plan.amplifiers_json();
        const CircuitPlan read = CircuitPlan::from_keys(keys);
        QCOMPARE(read.line, LineVoltage::V100);
        QCOMPARE(*read.head_end, QPointF(12.5, 40));
        QCOMPARE(read.drop_ft, 4.0);
        QCOMPARE(read.circuits, plan.circuits);
        QCOMPARE(read.amplifiers, plan.amplifiers);
        QCOMPARE(*read.channel_watts("Amp 1 Ch 2"), 125.0);
        // The unit has four channels, so a fifth yields no value rather than the rating of its
        // neighbours.
        QVERIFY(!read.channel_watts("Amp 1 Ch 5"));
        QCOMPARE(read.unused_name(), QStringLiteral("B"));
        // The index counts from zero: 25 is the last single letter, Z, and 26 starts the double
        // ones.
        QCOMPARE(circuit_name(26), QStringLiteral("AA"));
        // A project without the keys: a 70 V line, 3 ft drops, nothing else.
        const CircuitPlan empty = CircuitPlan::from_keys(Json{{"line_voltage", "high"}});
        // "high" is no line voltage, and it is read as 70 V instead of being refused.
        QCOMPARE(empty.line, LineVoltage::V70);
        QVERIFY(!empty.head_end);
        QCOMPARE(empty.drop_ft, 3.0);
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output must be included here, after the class,
// for its slots to be found and linked.
DZ_TEST_MAIN(TestCircuits)
#include "tst_circuits.moc"
