/*
 * Checks the sound level computation from zone and speaker records to the picture on screen.
 * Records become a scene, the scene becomes a map of levels on a grid, and the map yields figures
 * and an image. The map is computed in a fast, approximate way, so most checks hold it against a
 * slower reference sum, within stated tolerances in dB. Other tests cover the bounds that the
 * approximation rests on, the in-place update after one speaker changes, and `SplRenderer`, which
 * computes in the background and reports through a signal.
 */
#include "../bench/spl_fixture.h"
#include "core/rendering/spl_far_term.h"
#include "core/rendering/spl_figures.h"
#include "core/rendering/spl_figures_map.h"
#include "core/rendering/spl_image.h"
#include "core/rendering/spl_map.h"
#include "core/rendering/spl_map_update.h"
#include "core/rendering/spl_near_sum.h"
#include "core/rendering/spl_reference.h"
#include "core/rendering/spl_renderer.h"
#include "core/rendering/spl_scene.h"
#include "core/rendering/spl_source_index.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace divuzez;

// Lets scenes and sources be columns of test data, which Qt Test stores as variants. The macro has
// to stand outside any namespace and needs the full type name.
Q_DECLARE_METATYPE(divuzez::SplSource)
Q_DECLARE_METATYPE(divuzez::SplScene)

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double PPF = 16.0; // pixels per foot of the hand-made zones

// Takes corners in feet and stores them in pixels, so 20 ft become 320. `extra` carries zone
// settings; its `id` and `points`, if present, are replaced.
ZoneRecord zone_ft(const std::vector<QPointF>& corners_ft, const Json& extra = Json::object()) {
    Json object = extra;
    object["id"] = "z";
    Json points = Json::array();
    for (const QPointF& p : corners_ft)
        points.push_back(Json::array({p.x() * PPF, p.y() * PPF}));
    object["points"] = points;
    return ZoneRecord(object);
}

// Adds the position in pixels to the given settings. What `extra` leaves out is left to the
// scene's defaults.
Json speaker_ft(double x_ft, double y_ft, const Json& extra = Json::object()) {
    Json speaker = extra;
    speaker["position"] = Json::array({x_ft * PPF, y_ft * PPF});
    return speaker;
}

// Largest level difference between two maps of the same grid.
double largest_difference(const SplMap& a, const SplMap& b) {
    double largest = 0.0;
    // Both maps need the same number of samples, as the second is read by the first one's index.
    // Samples outside the zone are compared too.
    for (size_t i = 0; i < a.levels_db.size(); ++i)
        largest = std::max(largest, std::abs(a.levels_db[i] - b.levels_db[i]));
    return largest;
}

// The opening each tile of a map was summed with.
std::vector<uint8_t> rules_of(const SplMap& map) {
    // Kept in tile order, so comparing two such lists compares the maps tile by tile.
    std::vector<uint8_t> rules;
    for (const SplTileState& tile : map.tiles)
        rules.push_back(tile.rule);
    return rules;
}

// Speakers scattered over a w x h ft zone with assorted settings.
Json scattered_speakers(int count, double w, double h, unsigned seed) {
    // The seed is fixed, so repeated runs of a build see the same speakers and a failure can be
    // reproduced.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(0.0, w);
    std::uniform_real_distribution<double> y(0.0, h);
    // One distribution serves as the index into both tables, as the 0 to 3 dB added to 86, and for
    // the mounting height.
    std::uniform_int_distribution<int> pick(0, 3);
    const std::array<double, 4> powers{1.0, 7.5, 15.0, 60.0};
    const std::array<double, 4> dispersions{45.0, 90.0, 120.0, 170.0};
    Json speakers = Json::object();
    for (int i = 0; i < count; ++i) {
        Json extra = {{"sensitivity", 86.0 + pick(random)},
                      {"power", powers[static_cast<size_t>(pick(random))]},
                      {"dispersion_angle", dispersions[static_cast<size_t>(pick(random))]}};
        // About one speaker in four hangs as a pendant, at 6, 8, 10 or 12 ft, which gives the
        // scene several heights.
        if (pick(random) == 0) {
            extra["type"] = "Pendant";
            extra["mounting_height"] = 6.0 + 2.0 * pick(random);
        }
        speakers["s" + std::to_string(i)] = speaker_ft(x(random), y(random), extra);
    }
    return speakers;
}

// For scenes that have to be valid. A refusal is a mistake in the test data, so it ends the
// program with the reason instead of failing one check. The scale is fixed at `PPF`, matching the
// two helpers that write positions.
SplScene scene_of(const ZoneRecord& zone, const Json& speakers, double resolution = 1.0) {
    SplSceneBuild build = spl_scene(zone, speakers, PPF, resolution);
    if (!build.scene)
        qFatal("test scene refused: %s", qPrintable(build.error));
    return *build.scene;
}

} // namespace

class TestSplMap : public QObject {
    Q_OBJECT

private slots:
    // The six numbers are x, y, height above the ears, sensitivity, power and dispersion. The
    // level is sensitivity + 10 log10(power) - 20 log10(distance in metres) less an off-axis loss.
    // On axis at 5 ft, or 1.524 m, that is 89 - 3.66 = 85.34.
    void source_level_data() {
        QTest::addColumn<SplSource>("source");
        QTest::addColumn<double>("r_ft");
        QTest::addColumn<double>("level");
        // Expected levels worked out by hand from the model's formula.
        QTest::newRow("on axis") << SplSource{0, 0, 5, 89, 1, 90} << 0.0 << 85.34030065992836;
        // The slant distance is 7.07 ft, or 2.155 m, costing 6.67 dB. At half the dispersion angle
        // the off-axis loss is 6 dB, so 89 - 6.67 - 6 = 76.33.
        QTest::newRow("at 45 degrees") << SplSource{0, 0, 5, 89, 1, 90} << 5.0 << 76.33000070328855;
        // The loss grows with the square of the angle: 45 degrees against a half angle of 30 gives
        // 6 * 1.5 * 1.5 = 13.5 dB.
        QTest::newRow("narrow, 10 W") << SplSource{0, 0, 6, 90, 10, 60} << 6.0 << 78.24637578233606;
        QTest::newRow("far off axis") << SplSource{0, 0, 5, 89, 1, 90} << 40.0 << 46.86075845595968;
        QTest::newRow("off-axis loss capped at 24 dB")
            << SplSource{0, 0, 5, 89, 1, 60} << 40.0 << 43.21116709349981;
        // 0.1 ft is only 0.03 m. The distance is raised to 0.1 m, which adds 20 dB to 89; nearer
        // points would otherwise grow without bound.
        QTest::newRow("distance at least 0.1 m") << SplSource{0, 0, 0.1, 89, 1, 90} << 0.0 << 109.0;
        QTest::newRow("wide, 30 W") << SplSource{0, 0, 8, 95, 30, 120} << 30.0 << 80.85798941001237;
    }
    void source_level() {
        QFETCH(SplSource, source);
        QFETCH(double, r_ft);
        QFETCH(double, level);
        QVERIFY2(std::abs(spl_source_level(source, r_ft) - level) < 1e-9,
                 qPrintable(QString::number(spl_source_level(source, r_ft), 'g', 17)));
    }

    // Covers where each height comes from, less the ears at 5 ft. The ceiling speaker ignores its
    // mounting height: 11 - 5 = 6. The first pendant uses its own: 7 - 5 = 2. The second has NaN
    // and takes the zone's: 8 - 5 = 3.
    void scene_reads_heights_and_defaults() {
        const ZoneRecord zone =
            zone_ft({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, {{"ceiling_height", 11.0},
                                                           {"listener_height", 5.0},
                                                           {"pendant_height", 8.0},
                                                           {"target_spl", 75.0}});
        Json speakers = Json::object();
        speakers["ceiling"] = speaker_ft(2, 3, {{"type", "In-Ceiling"}, {"mounting_height", 3.0}});
        speakers["own"] = speaker_ft(4, 5, {{"type", "Pendant"}, {"mounting_height", 7.0}});
        speakers["zone"] = speaker_ft(6, 7, {{"type", "Pendant"}, {"mounting_height", NaN}});
        // Power 0, sensitivity NaN and a negative angle are unusable, so the defaults of 1 W, 89
        // dB and 90 degrees take their place without a warning.
        speakers["odd"] =
            speaker_ft(8, 9, {{"power", 0.0}, {"sensitivity", NaN}, {"dispersion_angle", -10}});
        const SplSceneBuild build = spl_scene(zone, speakers, PPF, 2.0);
        QVERIFY(build.scene);
        const std::vector<SplSource> expected{
            {2, 3, 6, 89, 1, 90}, {4, 5, 2, 89, 1, 90}, {6, 7, 3, 89, 1, 90}, {8, 9, 6, 89, 1, 90}};
        // The sources must follow the order in which the speakers were added, which is not the
        // alphabetical order of their keys.
        QCOMPARE(build.scene->sources, expected);
        QCOMPARE(build.scene->target_spl_db, 75.0);
        QCOMPARE(build.scene->columns, size_t(10));
        QCOMPARE(build.scene->rows, size_t(5));
        // Samples sit in the middle of their squares, so with 2 ft squares the first is at 1 ft.
        QCOMPARE(build.scene->sample_x(0), 1.0);
        QVERIFY(build.warnings.isEmpty());
    }

    // An empty `error` means that the scene is still built. `warning` names a problem that was
    // worked around, and a row can expect both.
    void bad_scene_data() {
        QTest::addColumn<Json>("points");
        QTest::addColumn<Json>("speakers");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("resolution");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("warning");
        const Json square = Json::array({{0, 0}, {160, 0}, {160, 160}, {0, 160}});
        const Json one = Json::object({{"a", speaker_ft(5, 5)}});
        QTest::newRow("two corners")
            << Json::array({{0, 0}, {160, 0}}) << one << PPF << 1.0 << "fewer than three"
            << "";
        QTest::newRow("corner not a number")
            << Json::array({{0, 0}, {NaN, 0}, {160, 160}}) << one << PPF << 1.0 << "not a number"
            << "";
        QTest::newRow("no speakers") << square << Json::object() << PPF << 1.0 << "no speakers"
                                     << "";
        // The only speaker is dropped with a warning, which leaves none, so the scene is refused
        // as well.
        QTest::newRow("speaker position not a number")
            << square << Json::object({{"a", {{"position", {NaN, 5}}}}}) << PPF << 1.0
            << "no speakers"
            << "no usable position";
        QTest::newRow("scale zero") << square << one << 0.0 << 1.0 << "scale"
                                    << "";
        QTest::newRow("scale not a number") << square << one << NaN << 1.0 << "scale"
                                            << "";
        QTest::newRow("resolution zero") << square << one << PPF << 0.0 << "resolution"
                                         << "";
        QTest::newRow("resolution not a number") << square << one << PPF << NaN << "resolution"
                                                 << "";
        // 10 ft at 0.0001 ft per square would be 100000 x 100000 samples; the request has to be
        // refused before memory is reserved for it.
        QTest::newRow("grid too large") << square << one << PPF << 1e-4 << "too large"
                                        << "";
        QTest::newRow("speaker below the listeners")
            << square
            << Json::object(
                   {{"a", speaker_ft(5, 5, {{"type", "Pendant"}, {"mounting_height", 2.0}})}})
            << PPF << 1.0 << ""
            << "not above the listeners";
        // The corners are listed so that two edges cross in the middle of the square. The scene is
        // built all the same.
        QTest::newRow("figure eight")
            << Json::array({{0, 0}, {160, 160}, {160, 0}, {0, 160}}) << one << PPF << 1.0 << ""
            << "crosses itself";
    }
    void bad_scene() {
        QFETCH(Json, points);
        QFETCH(Json, speakers);
        QFETCH(double, scale);
        QFETCH(double, resolution);
        QFETCH(QString, error);
        QFETCH(QString, warning);
        const ZoneRecord zone(Json::object({{"id", "z"}, {"points", points}}));
        const SplSceneBuild build = spl_scene(zone, speakers, scale, resolution);
        // A scene has to exist exactly when the row expects no error.
        QCOMPARE(build.scene.has_value(), error.isEmpty());
        if (!error.isEmpty())
            QVERIFY2(build.error.contains(error), qPrintable(build.error));
        if (!warning.isEmpty())
            QVERIFY2(build.warnings.join('\n').contains(warning),
                     qPrintable(build.warnings.join('\n')));
        if (!build.scene)
            return;
        // Whatever was worked around, the figures are numbers.
        const SplFiguresResult figures =
            spl_figures(compute_spl_map(*build.scene), build.scene->target_spl_db);
        QVERIFY(figures.figures);
        QVERIFY(std::isfinite(figures.figures->min_db) && std::isfinite(figures.figures->max_db));
    }

    // The scene accepts this finite sensitivity, but its power, ten to a tenth of that value,
    // overflows a double. The figures then have to be replaced by a message instead of showing
    // infinity.
    void extreme_levels_give_a_message() {
        const ZoneRecord zone = zone_ft({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        const Json speakers = Json::object({{"a", speaker_ft(5, 5, {{"sensitivity", 1e308}})}});
        const SplScene scene = scene_of(zone, speakers);
        const SplFiguresResult result = spl_figures(compute_spl_map(scene), 85.0);
        QVERIFY(!result.figures);
        QVERIFY2(result.error.contains("out of range"), qPrintable(result.error));
    }

    // The rows vary what the fast sum has to handle: a zone with a notch, a finer grid, speakers
    // beyond the zone's edge, many or few sources, and one to three threads.
    void map_matches_reference_data() {
        QTest::addColumn<SplScene>("scene");
        QTest::addColumn<unsigned>("threads");
        const ZoneRecord l_shape = zone_ft(
            {{0, 0}, {120, 0}, {120, 40}, {50, 40}, {50, 90}, {0, 90}}, {{"ceiling_height", 14.0}});
        QTest::newRow("scattered, L-shaped zone")
            << scene_of(l_shape, scattered_speakers(80, 120, 90, 7)) << 2U;
        QTest::newRow("half-foot grid, three threads")
            << scene_of(l_shape, scattered_speakers(30, 120, 90, 11), 0.5) << 3U;
        // The speakers spread over 400 x 300 ft around a 60 x 60 ft zone, so many of them reach it
        // from outside.
        QTest::newRow("speakers outside the zone")
            << scene_of(zone_ft({{0, 0}, {60, 0}, {60, 60}, {0, 60}}),
                        scattered_speakers(50, 400, 300, 3))
            << 2U;
        QTest::newRow("large case at 5 ft") << bench::spl_large_scene(5.0) << 2U;
        QTest::newRow("drag case") << bench::spl_small_scene() << 1U;
    }
    void map_matches_reference() {
        QFETCH(SplScene, scene);
        QFETCH(unsigned, threads);
        const SplMap reference = compute_spl_map_reference(scene);
        const SplMap map = compute_spl_map(scene, threads);
        // Which samples lie inside must agree exactly; the tolerance below is for levels alone.
        QCOMPARE(map.inside, reference.inside);
        const double difference = largest_difference(map, reference);
        QVERIFY2(difference <= 0.05, qPrintable(QString::number(difference)));
        // The thread count changes the speed only.
        QCOMPARE(compute_spl_map(scene, 1).levels_db, map.levels_db);
    }

    // The command line prints its figures to 0.01 dB from this map; a zone
    // within SPL_FIGURES_EXACT_PAIRS prints what the reference sum prints, to
    // a rounding step.
    void figures_map_is_exact_data() {
        QTest::addColumn<SplScene>("scene");
        const ZoneRecord l_shape = zone_ft(
            {{0, 0}, {120, 0}, {120, 40}, {50, 40}, {50, 90}, {0, 90}}, {{"ceiling_height", 14.0}});
        // At half a foot the 120 x 90 ft bounds make 240 x 180 samples; with 120 speakers that is
        // 5,184,000 pairs.
        QTest::newRow("many models at half a foot")
            << scene_of(l_shape, scattered_speakers(120, 120, 90, 13), 0.5);
        QTest::newRow("concourse at 1 ft") << bench::concourse_scene(400, 1.0);
    }
    void figures_map_is_exact() {
        QFETCH(SplScene, scene);
        // Guards the test data: above this many pairs of sample and speaker the promise of exact
        // figures does not apply.
        QVERIFY(static_cast<double>(scene.columns * scene.rows * scene.sources.size()) <=
                SPL_FIGURES_EXACT_PAIRS);
        const SplMap reference = compute_spl_map_reference(scene);
        const SplMap map = compute_spl_figures_map(scene);
        QVERIFY(largest_difference(map, reference) <= 1e-4);
        const SplFigures exact = *spl_figures(reference, scene.target_spl_db).figures;
        const SplFigures printed = *spl_figures(map, scene.target_spl_db).figures;
        // Two nearly equal values can fall on either side of a rounding boundary. 80.00499 and
        // 80.00501 print as 80.00 and 80.01, so a difference of one hundredth is allowed.
        const auto step = [](double a, double b) {
            return std::abs(std::round(a * 100.0) - std::round(b * 100.0)) <= 1.0;
        };
        QVERIFY(step(printed.min_db, exact.min_db));
        QVERIFY(step(printed.max_db, exact.max_db));
        QVERIFY(step(printed.mean_db, exact.mean_db));
        QVERIFY(step(printed.median_db, exact.median_db));
    }

    // The third sample is outside; if its 0.0 were counted it would become the minimum. The mean
    // is 417.4 / 5 = 83.48. The 1, 2 and 3 dB shares are measured from the median of 82, and the
    // target share counts levels from 84 - 3 = 81 upwards.
    void figures_of_a_small_map() {
        SplMap map;
        map.columns = 3;
        map.rows = 2;
        map.inside = {1, 1, 0, 1, 1, 1};
        map.levels_db = {80.0, 81.0, 0.0, 82.0, 90.0, 84.4};
        const SplFiguresResult result = spl_figures(map, 84.0);
        QVERIFY(result.figures);
        const SplFigures& f = *result.figures;
        QCOMPARE(f.samples, size_t(5));
        QCOMPARE(f.min_db, 80.0);
        QCOMPARE(f.max_db, 90.0);
        QCOMPARE(f.median_db, 82.0);
        QCOMPARE(f.mean_db, 83.48);
        QCOMPARE(f.within_1db_pct, 40.0); // 81, 82
        QCOMPARE(f.within_2db_pct, 60.0); // and 80
        QCOMPARE(f.within_3db_pct, 80.0); // and 84.4
        QCOMPARE(f.at_target_pct, 80.0);  // 81 and above
        map.inside = {1, 1, 0, 1, 0, 0};
        QCOMPARE(spl_figures(map, 84.0).figures->median_db, 81.0);
        // With an even count, 80, 81, 82 and 90, the median is the mean of the middle two.
        map.inside = {1, 1, 0, 1, 1, 0};
        QCOMPARE(spl_figures(map, 84.0).figures->median_db, 81.5);
    }

    void no_sample_inside_gives_a_message() {
        // A sliver narrower than the grid: no square's centre falls inside.
        const ZoneRecord zone = zone_ft({{0, 0}, {10, 0}, {10, 0.2}, {0, 0.2}});
        // The first row of centres lies 0.5 ft down, past the 0.2 ft strip. The scene itself is
        // valid, so the problem first appears when the figures are taken.
        const SplScene scene = scene_of(zone, Json::object({{"a", speaker_ft(5, 0)}}));
        const SplFiguresResult result = spl_figures(compute_spl_map(scene), 85.0);
        QVERIFY(!result.figures);
        QVERIFY2(result.error.contains("no sample"), qPrintable(result.error));
    }

    void picture_shows_levels_outline_and_legend() {
        const SplScene scene = bench::spl_small_scene();
        const SplMap map = compute_spl_map(scene);
        const SplFigures figures = *spl_figures(map, scene.target_spl_db).figures;
        const QImage image = render_spl_image(scene, map, figures);
        // 50 ft x 40 ft at 16 px per foot, 20 px margins: the square under
        // the first speaker (6.25, 6.67 ft) has that sample's colour.
        const size_t index = 6 * map.columns + 6;
        // Column and row 6 start at 20 + 6 * 16 = 116; half a square more gives the centre at 124,
        // away from the square's borders.
        const QPoint under(20 + 6 * 16 + 8, 20 + 6 * 16 + 8);
        QCOMPARE(image.pixelColor(under),
                 spl_color(map.levels_db[index], figures.min_db, figures.max_db));
        QCOMPARE(image.pixelColor(20, 20 + 300), QColor(30, 30, 30));         // outline
        // The map ends at x = 20 + 800. After a gap of 20, the probe goes 10 pixels into the
        // legend and just below its top, where the colour for the loudest level belongs.
        const QColor loudest = image.pixelColor(20 + 800 + 20 + 10, 20 + 21); // legend top
        QVERIFY(loudest.red() > 200 && loudest.blue() < 60);
    }

    // `update` returns true when the display changed during the call. A map computed in the
    // background returns false and is announced later by `display_changed`, so the spy is
    // connected before the first update.
    void display_recomputes_only_on_change() {
        ScaleManager scale;
        QVERIFY(scale.set_scale_factor(PPF));
        SplRenderer renderer(scale);
        QSignalSpy maps(&renderer, &SplRenderer::display_changed);
        renderer.set_enabled(true);
        const ZoneRecord zone = zone_ft({{0, 0}, {40, 0}, {40, 30}, {0, 30}});
        Json speakers = {{"a", speaker_ft(10, 15, {{"power", 15}})},
                         {"b", speaker_ft(30, 15, {{"power", 15}})}};
        QVERIFY(!renderer.update(zone, speakers)); // computed in the background
        // Waiting runs the event loop, which the finished map needs to reach the renderer.
        QVERIFY(maps.wait());
        const double median = renderer.display().figures->median_db;
        // The same zone and speakers again must neither change the display nor start another
        // computation.
        QVERIFY(!renderer.update(zone, speakers));
        QVERIFY(!renderer.is_computing());
        // Doubling every speaker's power raises every sample by 3 dB.
        speakers["a"]["power"] = 30;
        speakers["b"]["power"] = 30;
        renderer.update(zone, speakers);
        QVERIFY(maps.wait());
        // One signal for each computed map; the repeated update in between added none.
        QCOMPARE(maps.count(), 2);
        // Twice the power is 10 log10(2) = 3.0103 dB more. The tolerance covers the approximation
        // in both maps.
        QVERIFY(std::abs(renderer.display().figures->median_db - median - 3.0103) < 0.05);
        // Without speakers the display says why instead of keeping a stale map.
        QVERIFY(renderer.update(zone, Json::object()));
        QVERIFY(!renderer.display().figures);
        QCOMPARE(renderer.display().error, QStringLiteral("the zone has no speakers"));
        // The message is already shown, so asking again reports no change.
        QVERIFY(!renderer.update(zone, Json::object()));
    }

    // Uses 5000 speakers so that the computation lasts long enough to be observed, and edited,
    // while it runs.
    void display_is_computed_off_the_interface_thread_and_stale_maps_are_dropped() {
        ScaleManager scale;
        QVERIFY(scale.set_scale_factor(bench::CONCOURSE_PIXELS_PER_FOOT));
        SplRenderer renderer(scale);
        QSignalSpy maps(&renderer, &SplRenderer::display_changed);
        renderer.set_enabled(true);
        const ZoneRecord zone = bench::concourse_zone(5000);
        Json speakers = bench::concourse_speakers(5000);
        QVERIFY(!renderer.update(zone, speakers));
        QVERIFY(renderer.is_computing());
        // The map advances while this thread only sleeps, without an event loop.
        QElapsedTimer waited;
        waited.start();
        // No events are processed here, so progress can only come from another thread. The time
        // limit keeps a stalled computation from hanging the test.
        while (renderer.progress() == 0.0 && waited.elapsed() < 20000)
            QThread::msleep(5);
        QVERIFY(renderer.progress() > 0.0);
        QVERIFY(renderer.progress() < 1.0);
        // The result is delivered through the event loop, which has not run yet.
        QCOMPARE(maps.count(), 0);

        // An edit while it runs: the stale map never shows, the new one does.
        speakers["s0"]["power"] = 60;
        QVERIFY(!renderer.update(zone, speakers));
        QVERIFY(maps.wait(30000));
        // Gives a late signal from the dropped map time to arrive, so that the count below would
        // reveal it.
        QTest::qWait(50);
        QCOMPARE(maps.count(), 1);
        // Rebuilds the edited scene on the grid that the display picks for this zone; on another
        // grid the maxima would not be comparable.
        const SplScene edited = *spl_scene(zone, speakers, bench::CONCOURSE_PIXELS_PER_FOOT,
                                           SplRenderer::resolution_for(zone, 12.0))
                                     .scene;
        const SplFigures expected =
            *spl_figures(compute_spl_map(edited), edited.target_spl_db).figures;
        QCOMPARE(renderer.display().figures->max_db, expected.max_db);
        QVERIFY(renderer.has_map());
        QVERIFY(!renderer.is_computing());
    }

    // Each row is a scene before and after one edit to one speaker: moved, louder, added or
    // removed.
    void update_by_one_speaker_matches_a_full_computation_data() {
        QTest::addColumn<SplScene>("before");
        QTest::addColumn<SplScene>("after");
        // Takes the scene by value, so the edit leaves the `before` scene unchanged.
        const auto changed = [](SplScene scene, const std::function<void(SplScene&)>& edit) {
            edit(scene);
            return scene;
        };
        const SplScene concourse = bench::concourse_scene(900, 1.0);
        QTest::newRow("moved a foot")
            << concourse << changed(concourse, [](SplScene& s) { s.sources[400].x_ft += 1.0; });
        QTest::newRow("moved across the zone") << concourse << changed(concourse, [](SplScene& s) {
            s.sources[400].x_ft = 3.0;
            s.sources[400].y_ft = 200.0;
        });
        QTest::newRow("moved out of the zone")
            << concourse << changed(concourse, [](SplScene& s) { s.sources[12].x_ft = -500.0; });
        QTest::newRow("louder") << concourse << changed(concourse, [](SplScene& s) {
            s.sources[77].power_w = 60.0;
        });
        // Inserting near the front shifts the index of every later speaker, so the update cannot
        // match old and new by position in the list alone.
        QTest::newRow("added") << concourse << changed(concourse, [](SplScene& s) {
            s.sources.insert(s.sources.begin() + 5, s.sources[300]);
            s.sources[5].x_ft += 2.5;
        });
        QTest::newRow("removed") << concourse << changed(concourse, [](SplScene& s) {
            s.sources.erase(s.sources.begin() + 450);
        });
        const ZoneRecord l_shape = zone_ft(
            {{0, 0}, {120, 0}, {120, 40}, {50, 40}, {50, 90}, {0, 90}}, {{"ceiling_height", 14.0}});
        const SplScene mixed = scene_of(l_shape, scattered_speakers(80, 120, 90, 7));
        QTest::newRow("mixed models moved") << mixed << changed(mixed, [](SplScene& s) {
            s.sources[3].x_ft += 7.0;
            s.sources[3].y_ft -= 3.0;
        });
        // Taking away the speaker that makes nearly all of a corner's level
        // leaves that corner a thousandth of its power.
        const ZoneRecord room = zone_ft({{0, 0}, {60, 0}, {60, 60}, {0, 60}});
        // The loud speaker has 120 dB against the default 89, which is more than a thousand times
        // the power of either quiet one.
        const Json pair = {{"loud", speaker_ft(1, 1, {{"sensitivity", 120.0}})},
                           {"quiet", speaker_ft(59, 59)},
                           {"quiet2", speaker_ft(58, 59)}};
        const SplScene with_loud = scene_of(room, pair);
        QTest::newRow("dominant speaker removed")
            << with_loud
            << changed(with_loud, [](SplScene& s) { s.sources.erase(s.sources.begin()); });
    }
    void update_by_one_speaker_matches_a_full_computation() {
        QFETCH(SplScene, before);
        QFETCH(SplScene, after);
        SplMap map = compute_spl_map(before);
        // The map goes in holding the levels of `before` and is changed in place to those of
        // `after`.
        QVERIFY(update_spl_map(map, before, after));
        const SplMap full = compute_spl_map(after);
        // Equal levels would not be enough: later updates start from the tiles' state, so each
        // tile must also hold the opening that a full computation picks.
        QCOMPARE(rules_of(map), rules_of(full));
        const double difference = largest_difference(map, full);
        QVERIFY2(difference <= 0.01, qPrintable(QString::number(difference)));
        // And both stay within the tolerance of the exact sum.
        QVERIFY(largest_difference(map, compute_spl_map_reference(after)) <= 0.044);
    }

    // A drag is many small updates in a row, each starting from the last:
    // what they keep between them (margins of the wider openings, levels
    // left to trail) must not drift from what a full computation gives.
    void drag_in_steps_matches_a_full_computation_data() {
        QTest::addColumn<SplScene>("scene");
        QTest::addColumn<int>("speaker");
        QTest::addColumn<QPointF>("step_ft");
        const SplScene concourse = bench::concourse_scene(900, 1.0);
        // Each row gives the speaker's index and its shift per step. After 16 steps this one has
        // moved 11.2 ft by 4.8 ft.
        QTest::newRow("through the middle") << concourse << 435 << QPointF(0.7, 0.3);
        // The last row borders the band without speakers, whose tiles need
        // narrower openings.
        QTest::newRow("along the quiet edge") << concourse << 885 << QPointF(-0.5, 0.9);
        QTest::newRow("across cells") << concourse << 100 << QPointF(3.1, -2.3);
    }
    void drag_in_steps_matches_a_full_computation() {
        QFETCH(SplScene, scene);
        QFETCH(int, speaker);
        QFETCH(QPointF, step_ft);
        SplMap map = compute_spl_map(scene);
        // A reference into the scene, so moving the speaker below changes the scene that is passed
        // to the update.
        SplSource& dragged = scene.sources[static_cast<size_t>(speaker)];
        for (int step = 0; step < 16; ++step) {
            // The copy has to be taken before the move, since the update finds the change by
            // comparing the two scenes.
            const SplScene before = scene;
            dragged.x_ft += step_ft.x();
            dragged.y_ft += step_ft.y();
            QVERIFY(update_spl_map(map, before, scene));
        }
        const SplMap full = compute_spl_map(scene);
        // Every tile kept the opening a full computation chooses.
        QCOMPARE(rules_of(map), rules_of(full));
        const double difference = largest_difference(map, full);
        QVERIFY2(difference <= 0.01, qPrintable(QString::number(difference)));
        QVERIFY(largest_difference(map, compute_spl_map_reference(scene)) <= 0.044);
    }

    // An update handles one changed speaker on an unchanged grid. For two moves, a finer grid or a
    // new dispersion angle it returns false, and the caller has to compute the map anew.
    void update_refuses_other_changes() {
        const SplScene scene = bench::spl_small_scene();
        SplMap map = compute_spl_map(scene);
        SplScene two_moved = scene;
        two_moved.sources[0].x_ft += 1.0;
        two_moved.sources[5].x_ft += 1.0;
        QVERIFY(!update_spl_map(map, scene, two_moved));
        SplScene finer = scene;
        finer.resolution_ft = 0.5;
        QVERIFY(!update_spl_map(map, scene, finer));
        SplScene new_model = scene;
        // A new power is accepted, as the "louder" row shows; a new angle changes the shape of the
        // falloff and is not.
        new_model.sources[2].dispersion_deg = 60.0;
        QVERIFY(!update_spl_map(map, scene, new_model));
        // After three refusals the map must still be exactly the original, so a caller can go on
        // using it.
        QCOMPARE(map.levels_db, compute_spl_map(scene).levels_db);
        // A new target level leaves the levels as they are.
        SplScene new_target = scene;
        // The target is used when figures are taken and has no part in the levels, so the update
        // succeeds and changes nothing.
        new_target.target_spl_db += 5.0;
        QVERIFY(update_spl_map(map, scene, new_target));
        QCOMPARE(map.levels_db, compute_spl_map(scene).levels_db);
    }

    // The far part of the map rests on this: a speaker's power per unit gain
    // is convex in the squared distance u beyond the 0.1 m floor, so between
    // any a <= u <= b it lies under the secant and above it less
    // (b - a) (phi'(b) - phi'(a)) / 4; the far term (with the middle's
    // tangent too) is within its half-width of it.
    void far_bound_holds_for_every_speaker_data() {
        QTest::addColumn<SplScene>("scene");
        const ZoneRecord room = zone_ft({{0, 0}, {60, 0}, {60, 60}, {0, 60}});
        QTest::newRow("one model") << bench::spl_small_scene();
        QTest::newRow("two models") << bench::spl_large_scene(10.0);
        QTest::newRow("many models and heights")
            << scene_of(room, scattered_speakers(60, 60, 60, 5));
        // With a half angle of 10 degrees the loss reaches its 24 dB cap at 20 degrees off axis,
        // since 6 * 2 * 2 = 24. The bound has to hold across that corner.
        QTest::newRow("narrow, capped off-axis loss")
            << scene_of(room, Json::object({{"a", speaker_ft(5, 5, {{"dispersion_angle", 20}})}}));
        // With ears at 4 ft the speaker is 0.2 ft, or 0.06 m, above them, so the 0.1 m floor
        // applies straight below it.
        QTest::newRow("just above the ears") << scene_of(
            room, Json::object(
                      {{"a", speaker_ft(5, 5, {{"type", "Pendant"}, {"mounting_height", 4.2}})}}));
    }
    void far_bound_holds_for_every_speaker() {
        QFETCH(SplScene, scene);
        const SplSourceIndex index(scene, 8.0);
        std::mt19937 random(3);
        std::uniform_real_distribution<double> share(0.0, 1.0);
        for (size_t k = 0; k < index.sources().size(); ++k) {
            const SplPreparedSource& s = index.sources()[k];
            const SplSourceGroup& group = index.groups()[s.group];
            for (int trial = 0; trial < 300; ++trial) {
                // Distances from the floor out to 600 ft, ranges narrow and wide.
                const double a = spl_convex_from_ft2() + std::pow(600.0 * share(random), 2.0);
                // Cubing the random share makes narrow ranges frequent, while the widest still
                // reach 4 * (a + 10) beyond `a`. `u` is then drawn from within the range.
                const double b = a + std::pow(share(random), 3.0) * 4.0 * (a + 10.0);
                const double u = a + (b - a) * share(random);
                const SplPowerSlope at_a = spl_unit_power(group, a);
                const SplPowerSlope at_b = spl_unit_power(group, b);
                const double phi = spl_unit_power(group, u).power;
                // The straight line between the end points, read at `u`. A range of zero width
                // would divide by zero and takes the power at `a`.
                const double secant =
                    at_a.power + (at_b.power - at_a.power) * (b > a ? (u - a) / (b - a) : 0.0);
                // On a convex curve the slope rises from `a` to `b`, so this is not negative. It
                // is the most by which the curve can sag below the secant.
                const double error = 0.25 * (b - a) * (at_b.slope - at_a.slope);
                // Allows for rounding in proportion to the power at `a`, the largest in the range
                // because power falls with distance.
                const double slack = 1e-12 * at_a.power;
                QVERIFY(phi <= secant + slack);
                QVERIFY(phi >= secant - error - slack);
                // The far term the map sums is within its half-width.
                const SplFarTerm term = spl_far_term(group, a, b);
                QVERIFY(std::abs(phi - (term.offset + term.slope * u)) <= term.half_width + slack);
                // The curve lies in a band of height `error` under the secant. A line through the
                // middle of that band misses by half of it at most, and the far term may not be
                // worse.
                QVERIFY(term.half_width <= 0.5 * error + slack);
            }
            // And the power is the model's level.
            const double r = 3.0 + static_cast<double>(k % 40);
            // The power takes the squared distance and the level the plain one. Matching them by
            // `k` also needs the index to keep the sources in the scene's order.
            QVERIFY(std::abs(10.0 * std::log10(spl_source_power(s, r * r)) -
                             spl_source_level(scene.sources[k], r)) < 1e-9);
        }
    }

    // The speakers near a tile are summed by a single-precision kernel:
    // every speaker's power at every sample stays within SPL_NEAR_SUM_ERROR of
    // the model's, straight below it, under the 0.1 m floor, at the off-axis
    // cap and far away, and a sum is the sum of its speakers'.
    void near_sum_matches_source_power_data() {
        QTest::addColumn<SplScene>("scene");
        const ZoneRecord room = zone_ft({{0, 0}, {60, 0}, {60, 60}, {0, 60}});
        const auto one = [&](const Json& extra) {
            return scene_of(room, Json::object({{"a", speaker_ft(5, 5, extra)}}));
        };
        QTest::newRow("many models and heights")
            << scene_of(room, scattered_speakers(60, 60, 60, 5));
        QTest::newRow("narrow, capped off-axis loss") << one({{"dispersion_angle", 20}});
        // Here the loss is capped from 1 degree off axis, so nearly every sample lies on the cap.
        QTest::newRow("a degree wide") << one({{"dispersion_angle", 1}});
        // The half angle is 179.5 degrees, so even at 90 degrees off axis the loss is only about
        // 1.5 dB.
        QTest::newRow("nearly flat") << one({{"dispersion_angle", 359}});
        QTest::newRow("at the ears, under the 0.1 m floor")
            << one({{"type", "Pendant"}, {"mounting_height", 0.0}});
        QTest::newRow("hung very high") << one({{"type", "Pendant"}, {"mounting_height", 3e5}});
        // Near 5e13 neighbouring single-precision numbers are about 4 million apart, so offsets
        // within a tile would vanish if plain coordinates were used. The high sensitivity makes up
        // for some 276 dB lost over the distance.
        QTest::newRow("far beyond single precision") << scene_of(
            room, Json::object({{"a", speaker_ft(5e13, -2e14, {{"sensitivity", 400.0}})}}));
    }
    void near_sum_matches_source_power() {
        QFETCH(SplScene, scene);
        const SplSourceIndex index(scene, 8.0, false);
        std::mt19937 random(9);
        std::uniform_real_distribution<double> share(0.0, 1.0);
        // One object serves all tiles, so this also checks that `start` clears the samples and
        // sums of the tile before.
        SplNearSum sum;
        for (int tile = 0; tile < 40; ++tile) {
            // A tile within 600 ft of the room, its samples up to 10 ft from
            // its centre, the first straight below the first speaker when
            // that is in the room.
            const SplPreparedSource& first = index.sources().front();
            // These two comparisons are enough to tell the far-away row, with its huge x and
            // negative y, from speakers placed in the room.
            const bool in_room = first.x <= 60.0 && first.y >= 0.0;
            // Squaring favours small distances, so many tiles lie close to the speakers and some
            // up to 600 ft away.
            const double reach = 600.0 * std::pow(share(random), 2.0);
            const double cx = (in_room ? first.x : 30.0) + reach * (2.0 * share(random) - 1.0);
            const double cy = (in_room ? first.y : 30.0) + reach * (2.0 * share(random) - 1.0);
            std::vector<QPointF> samples;
            if (in_room)
                samples.emplace_back(first.x - cx, first.y - cy);
            for (int k = 0; k < 36; ++k)
                samples.emplace_back(10.0 * (2.0 * share(random) - 1.0),
                                     10.0 * (2.0 * share(random) - 1.0));
            // The order matters: the tile's centre first, then its samples as offsets from that
            // centre, then the speakers, and the sums last.
            sum.start(cx, cy);
            for (const QPointF& p : samples)
                sum.add_sample(p.x(), p.y());
            std::vector<double> exact(samples.size(), 0.0);
            for (const SplPreparedSource& s : index.sources()) {
                sum.add(s);
                for (size_t k = 0; k < samples.size(); ++k) {
                    // The expected distance is formed in double precision, from the same centre
                    // and offset that the kernel was given.
                    const double dx = cx + samples[k].x() - s.x;
                    const double dy = cy + samples[k].y() - s.y;
                    exact[k] += spl_source_power(s, dx * dx + dy * dy);
                }
            }
            // The error is relative to the exact sum. Powers only add up, so a bound that holds
            // for each speaker holds for their total.
            for (size_t k = 0; k < samples.size(); ++k)
                QVERIFY2(std::abs(sum.power(k) - exact[k]) <= SPL_NEAR_SUM_ERROR * exact[k],
                         qPrintable(QString("tile %1 sample %2: %3 against %4")
                                        .arg(tile)
                                        .arg(k)
                                        .arg(sum.power(k), 0, 'g', 17)
                                        .arg(exact[k], 0, 'g', 17)));
        }
    }

    // A side of 500 ft at 1 ft makes 250,000 samples. 1500 ft at 3 ft is again 500 squares a side,
    // so the grid coarsens to keep the cost of the display bounded.
    void display_grid_coarsens_for_large_zones_data() {
        QTest::addColumn<double>("side_ft");
        QTest::addColumn<double>("resolution_ft");
        QTest::newRow("small zone") << 100.0 << 1.0;
        QTest::newRow("at the limit") << 500.0 << 1.0;
        QTest::newRow("concourse") << 1500.0 << 3.0;
    }
    void display_grid_coarsens_for_large_zones() {
        QFETCH(double, side_ft);
        QFETCH(double, resolution_ft);
        const ZoneRecord zone = zone_ft({{0, 0}, {side_ft, 0}, {side_ft, side_ft}, {0, side_ft}});
        QCOMPARE(SplRenderer::resolution_for(zone, PPF), resolution_ft);
    }

    // A level above the range takes the end colour instead of running past the ramp, and NaN gets
    // a fixed colour, so an odd level still paints something defined.
    void color_ramp_ends() {
        QCOMPARE(spl_color(70.0, 70.0, 90.0), QColor(40, 70, 200));
        QCOMPARE(spl_color(95.0, 70.0, 90.0), QColor(220, 50, 40));
        QCOMPARE(spl_color(NaN, 70.0, 90.0), QColor(60, 190, 80));
    }
};

DZ_TEST_MAIN(TestSplMap)
#include "tst_spl_map.moc"
