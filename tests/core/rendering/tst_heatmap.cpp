/*
 * Tests the speaker heatmap from its colour ramp up to the finished picture. The helpers build
 * zones, speaker maps and scenes as plain values, and the first tests use them on the free
 * functions for colour, coverage radius, speaker filtering and cell size. Others drive
 * HeatmapRenderer: set_enabled(true), then draw_heatmap() with a viewport, then a look at
 * cached_image(), which stays null until something has been drawn. The last test gives one
 * HeatmapScene to the production and the reference function and demands equal pixels, so a change
 * in how cells are placed or blended must be made in both.
 */
#include "../bench/heatmap_fixture.h"
#include "core/rendering/heatmap_colors.h"
#include "core/rendering/heatmap_image.h"
#include "core/rendering/heatmap_reference.h"
#include "core/rendering/heatmap_renderer.h"
#include "support/test_env.h"

#include <QPainter>
#include <cmath>
#include <limits>
#include <random>

using namespace divuzez;

// Lets a scene travel through QTest::addColumn and QFETCH as a table value. The macro has to stand
// at global scope, outside the divuzez namespace.
Q_DECLARE_METATYPE(divuzez::HeatmapScene)

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// extra is copied first and id and points are written over it, so a test can add fields such as
// ceiling_height but cannot replace the outline through extra.
ZoneRecord zone_with(const Json& points, const Json& extra = Json::object()) {
    Json object = extra;
    object["id"] = "z1";
    object["points"] = points;
    return ZoneRecord(object);
}

// Corners run from the origin along the top edge and back along the bottom. The first corner is
// not repeated at the end, so these zones also show that an open outline is accepted.
ZoneRecord rectangle_zone(double w, double h, const Json& extra = Json::object()) {
    return zone_with(Json::array({{0, 0}, {w, 0}, {w, h}, {0, h}}), extra);
}

Json speaker(const std::string& id, Json position, const Json& extra = Json::object()) {
    Json record = extra;
    record["id"] = id;
    record["position"] = std::move(position);
    // Only a missing type is filled in, so extra can choose another mounting, while id and
    // position come from the arguments whatever extra holds.
    if (!record.contains("type"))
        record["type"] = "In-Ceiling";
    return record;
}

// Keys each record by its own id. Two records with the same id would leave just the later one in
// the map.
Json speaker_map(std::initializer_list<Json> records) {
    // Starting from an object rather than a null value makes an empty list give an empty map.
    Json map = Json::object();
    for (const Json& r : records)
        map[r["id"].get<std::string>()] = r;
    return map;
}

QRgb pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y);
}

// The stored pixel of one cell of this colour painted on transparency.
QRgb premultiplied(int r, int g, int b, int a) {
    // A real QPainter does the premultiplying, so the rounding is the one a painted cell gets. The
    // format has to be that of the heatmap image, or equal colours would be stored as different
    // pixels.
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.fill(Qt::transparent);
    QPainter painter(&one);
    painter.fillRect(0, 0, 1, 1, QColor(r, g, b, a));
    painter.end();
    return one.pixel(0, 0);
}

// A viewport showing world coordinates one to one from the origin.
struct PlainView {
    ViewportManager viewport;
    explicit PlainView(int w = 300, int h = 200) {
        // The renderer makes its image as large as this view, not as large as the painter's
        // target; the size checks below depend on it.
        viewport.set_view_size(w, h);
        viewport.set_offset_x(0);
        viewport.set_offset_y(0);
    }
};

// Outline and coverage centres are in world units and coverage radii in feet, with ppf world units
// to the foot. The offsets and the size w by h are in screen pixels.
HeatmapScene scene(std::vector<QPointF> outline, std::vector<HeatmapCoverage> coverages,
                   double view_scale, double ox, double oy, int w = 200, int h = 150,
                   double ppf = 12.0) {
    HeatmapScene s;
    s.outline = std::move(outline);
    s.coverages = std::move(coverages);
    s.pixels_per_foot = ppf;
    s.view_scale = view_scale;
    s.offset_x = ox;
    s.offset_y = oy;
    s.width = w;
    s.height = h;
    // Derived instead of passed in, so a scene cannot carry a cell size that disagrees with its
    // scale: 12 units per foot at scale 0.3 gives 3.6, raised to 4.
    s.cell_size = heatmap_cell_size(ppf, view_scale);
    return s;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another plus "_data" fills the
// table that one is run with, so the two must be renamed together.
class TestHeatmap : public QObject {
    Q_OBJECT
private slots:
    void color_ramp_data() {
        QTest::addColumn<double>("quality");
        QTest::addColumn<QList<int>>("rgba");
        QTest::newRow("none") << 0.0 << QList<int>{220, 50, 50, 160};
        QTest::newRow("0.2") << 0.2 << QList<int>{225, 105, 40, 160};
        QTest::newRow("0.4") << 0.4 << QList<int>{230, 160, 30, 160};
        // Each channel is interpolated between the stops at 0.4 and 0.7 and then truncated. At
        // 0.5, a third of the way, blue is 30 + 20 / 3 = 36.67, stored as 36, and alpha is 160 -
        // 20 / 3 = 153.33, stored as 153.
        QTest::newRow("0.5") << 0.5 << QList<int>{220, 180, 36, 153};
        QTest::newRow("0.85") << 0.85 << QList<int>{120, 205, 65, 130};
        QTest::newRow("full") << 1.0 << QList<int>{40, 190, 80, 120};
        // Qualities outside 0 to 1 take the colour of the nearer end, and NaN counts as no
        // coverage, so bad input can never look like good coverage.
        QTest::newRow("below") << -3.0 << QList<int>{220, 50, 50, 160};
        QTest::newRow("above") << 7.0 << QList<int>{40, 190, 80, 120};
        QTest::newRow("nan") << NaN << QList<int>{220, 50, 50, 160};
        // Just above a stop, truncation steps a steeply falling channel down.
        QTest::newRow("0.7") << 0.7 << QList<int>{200, 220, 50, 140};
        QTest::newRow("just above 0.4")
            << std::nextafter(0.4, 1.0) << QList<int>{230, 160, 30, 160};
        QTest::newRow("just above 0.7")
            << std::nextafter(0.7, 1.0) << QList<int>{199, 220, 50, 140};
        // Here it is the rising channel that loses a step: blue is a hair under 80 and truncates
        // to 79, while the falling channels are still just above their end values.
        QTest::newRow("just below 1") << std::nextafter(1.0, 0.0) << QList<int>{40, 190, 79, 120};
    }
    void color_ramp() {
        QFETCH(double, quality);
        QFETCH(QList<int>, rgba);
        const HeatmapRgba c = heatmap_color(quality);
        QCOMPARE((QList<int>{c.red, c.green, c.blue, c.alpha}), rgba);
    }

    // The renderer looks colours up in a table built from the ramp; it must
    // give the ramp's own colour for every quality, including those a hair
    // either side of a stop and of the table's bucket edges.
    void painter_color_table_matches_ramp() {
        std::vector<double> qualities = {-1.0, 2.0, std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity()};
        // Gives seven values around each stop: the stop itself and the three nearest doubles on
        // either side.
        for (const double stop : {0.0, 0.4, 0.7, 1.0}) {
            double below = stop;
            double above = stop;
            for (int i = 0; i < 4;
                 ++i, below = std::nextafter(below, -1.0), above = std::nextafter(above, 2.0))
                qualities.insert(qualities.end(), {below, above});
        }
        // Multiples of 1/65536 with their neighbours include the bucket edges of any evenly
        // divided table over 0 to 1 whose size is a power of two up to 65536. The upper bound is
        // inclusive so that quality 1 is covered.
        for (int k = 0; k <= (1 << 16); ++k) {
            const double q = k / double(1 << 16);
            qualities.insert(qualities.end(), {q, std::nextafter(q, -1.0), std::nextafter(q, 2.0)});
        }
        // Values away from the regular steps. The seed is fixed so that a mismatch shows up again
        // on the next run.
        std::mt19937_64 random(13);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < 100000; ++i)
            qualities.push_back(unit(random));
        for (const double q : qualities) {
            // The first mismatch ends the test. Seventeen significant digits identify the double
            // exactly, which matters when neighbours differ only in the last bit.
            if (heatmap_painter_color(q) != premultiply_like_painter(heatmap_color(q)))
                QFAIL(qPrintable(QString("quality %1").arg(q, 0, 'g', 17)));
        }
    }

    // The radius is the speaker's height above the listener times the tangent of half the
    // dispersion angle, held between 1 and 50 ft. The defaults are a height of 9, a listener at 4
    // and 90 degrees, so 5 × tan 45° = 5. A height on the speaker itself wins over the zone's.
    void coverage_radius_data() {
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<double>("radius");
        const double tan30 = std::tan(30.0 * M_PI / 180.0);
        QTest::newRow("in-ceiling defaults") << "{\"type\": \"In-Ceiling\"}"
                                             << "{}" << 5.0;
        QTest::newRow("no type is in-ceiling") << "{}"
                                               << "{}" << 5.0;
        QTest::newRow("zone ceiling") << "{}"
                                      << "{\"ceiling_height\": 12}" << 8.0;
        QTest::newRow("own ceiling wins") << "{\"ceiling_height\": 14}"
                                          << "{\"ceiling_height\": 12}" << 10.0;
        QTest::newRow("pendant zone height")
            << "{\"type\": \"Pendant\", \"dispersion_angle\": 90}"
            << "{\"pendant_height\": 12, \"listener_height\": 4}" << 8.0;
        QTest::newRow("pendant default 9") << "{\"type\": \"Pendant\"}"
                                           << "{}" << 5.0;
        QTest::newRow("pendant own height") << "{\"type\": \"Pendant\", \"mounting_height\": 7}"
                                            << "{\"pendant_height\": 12}" << 3.0;
        QTest::newRow("zone listener") << "{}"
                                       << "{\"listener_height\": 5.5}" << 3.5;
        QTest::newRow("horizontal dispersion") << "{\"dispersion_angle_h\": 60}"
                                               << "{}" << 5.0 * tan30;
        QTest::newRow("180 degrees clamps") << "{\"dispersion_angle\": 180}"
                                            << "{}" << 50.0;
        QTest::newRow("zero dispersion clamps") << "{\"dispersion_angle\": 0}"
                                                << "{}" << 1.0;
        // Half of 300 is 150 degrees, whose tangent is about -0.58, so the product of -2.9 is
        // raised to the lower limit.
        QTest::newRow("wide angle negative tan") << "{\"dispersion_angle\": 300}"
                                                 << "{}" << 1.0;
        QTest::newRow("listener above speaker") << "{\"listener_height\": 20}"
                                                << "{}" << 1.0;
        // A height given as text falls back to the default of 9 even when it reads as a number;
        // positions are treated differently, see the next test.
        QTest::newRow("numeric text ignored") << "{\"ceiling_height\": \"12\"}"
                                              << "{}" << 5.0;
        QTest::newRow("text height ignored") << "{\"ceiling_height\": \"high\"}"
                                             << "{}" << 5.0;
        QTest::newRow("non-finite ignored")
            << "{\"ceiling_height\": NaN, \"dispersion_angle\": Infinity}"
            << "{\"ceiling_height\": -Infinity}" << 5.0;
    }
    void coverage_radius() {
        QFETCH(QString, speaker);
        QFETCH(QString, zone);
        QFETCH(double, radius);
        const double r = heatmap_coverage_radius(*json_io::parse(speaker.toStdString()),
                                                 ZoneRecord(*json_io::parse(zone.toStdString())));
        QVERIFY2(std::abs(r - radius) < 1e-12, qPrintable(QString::number(r)));
    }

    // Only "a" and "f" count. The others have a null position, too few coordinates, text that is
    // no number, or NaN. Coordinates written as numeric text are accepted.
    void coverages_skip_speakers_without_usable_position() {
        const Json speakers = speaker_map({
            speaker("a", {10, 20}),
            speaker("b", Json()),
            speaker("c", {1}),
            speaker("d", {"x", 2}),
            speaker("e", {NaN, 3}),
            speaker("f", {"12", "24"}),
        });
        Json no_position = Json::object({{"id", "g"}});
        Json map = speakers;
        map["g"] = no_position;
        const auto coverages = heatmap_coverages(map, ZoneRecord());
        // The size is checked first because QCOMPARE leaves the test on failure, which keeps the
        // indexing below within bounds.
        QCOMPARE(coverages.size(), size_t(2));
        QCOMPARE(coverages[0].x, 10.0);
        QCOMPARE(coverages[1].y, 24.0);
        // The speakers must be a map; a list holding a perfectly good record yields no coverage.
        QVERIFY(heatmap_coverages(Json::array({speaker("a", {1, 2})}), ZoneRecord()).empty());
    }

    // The cell is pixels per foot times view scale, truncated, and never under 4 pixels: 12 × 0.25
    // = 3 becomes 4 and 12 × 0.6 = 7.2 becomes 7. NaN also ends at 4.
    void cell_size_data() {
        QTest::addColumn<double>("pixels_per_foot");
        QTest::addColumn<double>("view_scale");
        QTest::addColumn<int>("cell");
        QTest::newRow("quarter raised to 4") << 12.0 << 0.25 << 4;
        QTest::newRow("one to one") << 12.0 << 1.0 << 12;
        QTest::newRow("truncated") << 12.0 << 0.6 << 7;
        QTest::newRow("nan") << 12.0 << NaN << 4;
    }
    void cell_size() {
        QFETCH(double, pixels_per_foot);
        QFETCH(double, view_scale);
        QFETCH(int, cell);
        QCOMPARE(heatmap_cell_size(pixels_per_foot, view_scale), cell);
    }

    void samples_one_foot_lattice_inside_zone() {
        // 20 ft x 10 ft at 12 px/ft: 21 x 11 sample positions from the top-left
        // corner; samples on the left and top edges are outside the polygon.
        ScaleManager scale;
        HeatmapRenderer renderer(scale);
        renderer.set_enabled(true);
        PlainView view;
        const ZoneRecord zone = rectangle_zone(240, 120);
        const Json speakers = speaker_map({speaker("a", {120, 60}, {{"dispersion_angle", 180}})});
        QImage target(300, 200, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        QPainter painter(&target);
        renderer.draw_heatmap(painter, zone, speakers, view.viewport, 1.0);
        painter.end();
        const QImage& image = renderer.cached_image();
        QCOMPARE(image.size(), QSize(300, 200));
        int painted = 0;
        // Reads one pixel at the top-left corner of each possible cell, since a cell extends right
        // and down from its sample. A step of 12 is one foot at this scale.
        for (int x = 0; x <= 240; x += 12)
            for (int y = 0; y <= 120; y += 12)
                painted += qAlpha(pixel(image, x, y)) != 0;
        // Of the 21 columns and 11 rows, the first of each lies on an excluded edge, which leaves
        // 200 of 231 samples.
        QCOMPARE(painted, 20 * 10);
        QCOMPARE(qAlpha(pixel(image, 0, 60)), 0);
        QCOMPARE(qAlpha(pixel(image, 120, 0)), 0);
        // The right and bottom edges do count as inside, so the cell sampled at this corner
        // reaches 12 pixels beyond the zone, up to 251 and 131.
        QVERIFY(qAlpha(pixel(image, 240, 120)) != 0);
        QVERIFY(qAlpha(pixel(image, 251, 131)) != 0); // the last cell is 12 px wide
        QCOMPARE(qAlpha(pixel(image, 252, 132)), 0);
        QVERIFY(target.pixel(120, 60) != qRgb(255, 255, 255)); // drawn onto the painter
    }

    void quality_colours_at_speaker_and_radius() {
        ScaleManager scale;
        HeatmapRenderer renderer(scale);
        renderer.set_enabled(true);
        PlainView view;
        // A 10 ft ceiling: 6 ft radius = 72 world units.
        const ZoneRecord zone = rectangle_zone(240, 120, {{"ceiling_height", 10.0}});
        const Json speakers = speaker_map({speaker("a", {120, 60})});
        QImage target(300, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        renderer.draw_heatmap(painter, zone, speakers, view.viewport, 1.0);
        const QImage& image = renderer.cached_image();
        QCOMPARE(pixel(image, 120, 60), premultiplied(40, 190, 80, 120));
        // x = 192 is 72 units from the speaker, exactly the radius, where quality reaches 0.
        QCOMPARE(pixel(image, 192, 60), premultiplied(220, 50, 50, 160));
        // At 108 units, or 9 ft, the sample is beyond the radius. It still gets the worst colour
        // and is not left transparent, so uncovered parts of a zone stay visible.
        QCOMPARE(pixel(image, 228, 60), premultiplied(220, 50, 50, 160));
        // Half way out: quality 1 - 3 / (6 tan 45°), a hair under 0.5 because
        // tan 45° is a hair under 1 in floating point.
        const HeatmapRgba half = heatmap_color(1.0 - 3.0 / (6.0 * std::tan(M_PI / 4.0)));
        QCOMPARE((QList<int>{half.red, half.green, half.blue, half.alpha}),
                 (QList<int>{220, 179, 36, 153}));
        QCOMPARE(pixel(image, 156, 60), premultiplied(220, 179, 36, 153));
    }

    // Each row spoils one input and leaves the rest usable, so a failure points at the check
    // concerned. An empty zone text stands for having no zone record at all.
    void draws_nothing_without_input_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("speakers");
        const QString one = "{\"a\": {\"id\": \"a\", \"position\": [50, 50]}}";
        const QString square = "{\"points\": [[0, 0], [100, 0], [100, 100], [0, 100]]}";
        QTest::newRow("disabled") << false << square << one;
        QTest::newRow("no zone") << true << QString() << one;
        QTest::newRow("no points") << true << "{}" << one;
        QTest::newRow("empty points") << true << "{\"points\": []}" << one;
        QTest::newRow("two points") << true << "{\"points\": [[0, 0], [100, 100]]}" << one;
        QTest::newRow("no speakers") << true << square << "{}";
        QTest::newRow("speakers not a map") << true << square << "[1, 2]";
        QTest::newRow("no positions")
            << true << square << "{\"a\": {\"id\": \"a\"}, \"b\": {\"position\": \"here\"}}";
        // Only [100, 100] has two finite coordinates, too few for an outline.
        QTest::newRow("non-finite points")
            << true << "{\"points\": [[NaN, 0], [100, Infinity], [100, 100], [0, NaN]]}" << one;
    }
    void draws_nothing_without_input() {
        QFETCH(bool, enabled);
        QFETCH(QString, zone);
        QFETCH(QString, speakers);
        ScaleManager scale;
        HeatmapRenderer renderer(scale);
        renderer.set_enabled(enabled);
        PlainView view;
        QImage target(300, 200, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        QPainter painter(&target);
        std::optional<ZoneRecord> record;
        if (!zone.isEmpty())
            record = ZoneRecord(*json_io::parse(zone.toStdString()));
        renderer.draw_heatmap(painter, record, *json_io::parse(speakers.toStdString()),
                              view.viewport, 1.0);
        painter.end();
        // Two separate promises: no image is cached, and the painter's target keeps its pixels.
        QVERIFY(renderer.cached_image().isNull());
        QImage white(300, 200, QImage::Format_ARGB32_Premultiplied);
        white.fill(Qt::white);
        QCOMPARE(target, white);
    }

    // An outline with enough points but no area is valid input: the result is a fully transparent
    // image of the full size, not the null image given for zones that are refused.
    void zero_area_zone_paints_no_cell() {
        const std::vector<QPointF> line{{0, 0}, {120, 0}, {240, 0}};
        // This outline goes out and back along the same diagonal, so its edges cancel out although
        // lattice points lie right on them.
        const std::vector<QPointF> spike{{0, 0}, {120, 120}, {0, 0}, {120, 120}};
        for (const auto& outline : {line, spike}) {
            const HeatmapScene s = scene(outline, {{60, 0, 6}}, 1.0, 0, 10);
            const QImage image = render_heatmap_image(s);
            QImage empty(s.width, s.height, QImage::Format_ARGB32_Premultiplied);
            empty.fill(Qt::transparent);
            QCOMPARE(image, empty);
            QCOMPARE(render_heatmap_reference(s), image);
        }
    }

    void refuses_unsampleable_zones() {
        // A zone millions of feet wide, and coordinates so large that adding a
        // foot no longer moves them: no picture, no hang.
        QVERIFY(render_heatmap_image(
                    scene({{0, 0}, {1e9, 0}, {1e9, 1e9}, {0, 1e9}}, {{0, 0, 6}}, 1e-7, 0, 0))
                    .isNull());
        // Doubles near 1e20 are 16384 apart, so a step of 12 is lost in rounding and a loop
        // advancing by it would never end.
        QVERIFY(render_heatmap_image(
                    scene({{1e20, 0}, {1e20, 10}, {1e20 + 1, 10}}, {{0, 0, 6}}, 1.0, 0, 0))
                    .isNull());
        // With zero units per foot the lattice has no step at all.
        QVERIFY(render_heatmap_image(
                    scene({{0, 0}, {10, 0}, {10, 10}}, {{0, 0, 6}}, 1.0, 0, 0, 200, 150, 0.0))
                    .isNull());
    }

    // The steps build on each other: every draw is compared with the key left by the one before,
    // so their order matters.
    void cache_follows_inputs() {
        ScaleManager scale;
        HeatmapRenderer renderer(scale);
        renderer.set_enabled(true);
        PlainView view;
        ZoneRecord zone = rectangle_zone(240, 120);
        Json speakers = speaker_map({speaker("a", {120, 60})});
        QImage target(300, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        // cacheKey() identifies the image contents, so an unchanged key shows that the cached
        // picture was reused and a new key that it was rendered again.
        const auto draw = [&] {
            renderer.draw_heatmap(painter, zone, speakers, view.viewport,
                                  view.viewport.scale_factor());
            return renderer.cached_image().cacheKey();
        };
        const qint64 first = draw();
        QCOMPARE(draw(), first);

        view.viewport.set_view_size(320, 200);
        const qint64 resized = draw();
        QVERIFY(resized != first);
        QCOMPARE(renderer.cached_image().width(), 320);

        speakers["a"]["position"] = Json::array({100, 60});
        const qint64 moved = draw();
        QVERIFY(moved != resized);

        speakers["a"]["ceiling_height"] = 12; // a height edit changes the picture too
        const qint64 raised = draw();
        QVERIFY(raised != moved);

        // The radius is still (12 - 4) × 1 = 8, so the cache has to depend on the resulting
        // coverage and not on the raw zone record.
        zone.set("ceiling_height", 9.0); // the speaker's own height wins: same picture
        QCOMPARE(draw(), raised);

        // Nothing else has changed here, so the new key can only come from the cache having been
        // dropped.
        renderer.invalidate_cache();
        QVERIFY(renderer.cached_image().isNull());
        QVERIFY(draw() != raised);

        // Switching off releases the image as well, not just the drawing.
        renderer.set_enabled(false);
        QVERIFY(renderer.cached_image().isNull());
        QVERIFY(!renderer.is_enabled());
    }

    void production_matches_reference_data() {
        QTest::addColumn<HeatmapScene>("scene");
        // The outline bends inwards at (150.5, 60.75), so a row can enter and leave it more than
        // once. The first point is repeated at the end, unlike in rectangle_zone().
        const std::vector<QPointF> concave{{13.5, 7.25},   {260.2, 31.0},  {260.2, 140.0},
                                           {180.0, 140.0}, {150.5, 60.75}, {90.0, 170.3},
                                           {20.0, 170.3},  {13.5, 7.25}};
        // Includes both radius limits, 1 and 50, and a speaker outside the outline.
        const std::vector<HeatmapCoverage> mixed{
            {60, 50, 6}, {200, 100, 3.5}, {120.25, 160.5, 50}, {-40, -40, 10}, {150, 80, 1}};
        QTest::newRow("one to one") << scene(concave, mixed, 1.0, 0, 0, 300, 200);
        // Samples are 12 × 0.3 = 3.6 pixels apart but cells are 4 wide, so neighbours overlap and
        // both renderers must resolve the overlap alike.
        QTest::newRow("overlapping cells") << scene(concave, mixed, 0.3, 7.7, 3.1);
        // Samples lie 0.6 pixels apart, so several of them land on the same pixel.
        QTest::newRow("sub-pixel spacing") << scene(concave, mixed, 0.05, 40.5, 30.25, 64, 48);
        QTest::newRow("zoomed in and shifted") << scene(concave, mixed, 3.7, -250.3, -80.9);
        QTest::newRow("partly off screen") << scene(concave, mixed, 0.8, -60.5, 90.5);
        QTest::newRow("all off screen") << scene(concave, mixed, 1.0, 5000, 0);
        QTest::newRow("fractional scale") << scene(concave, mixed, 1.0, 0.5, 0.5, 300, 200, 9.37);
        // Lattice points that land exactly on slanted and vertical edges.
        QTest::newRow("edges on lattice")
            << scene({{0, 0}, {120, 0}, {120, 60}, {0, 120}}, {{60, 60, 4}}, 1.0, 10, 10);
        QTest::newRow("benchmark case") << bench::fixture_scene();

        std::mt19937 random(20240611);
        std::uniform_real_distribution<double> coordinate(-50.0, 400.0);
        std::uniform_real_distribution<double> radius(0.5, 60.0);
        // From 3 up to 13 corners in random order, so outlines may cross themselves; scale, offset
        // and units per foot change with k too.
        for (int k = 0; k < 6; ++k) {
            std::vector<QPointF> outline;
            for (int i = 0; i < 3 + k * 2; ++i)
                outline.emplace_back(coordinate(random), coordinate(random));
            std::vector<HeatmapCoverage> coverages;
            // The raw range of 0.5 to 60 exceeds the limits on purpose of the clamp, giving some
            // radii of exactly 1 and 50, as heatmap_coverage_radius() can.
            for (int i = 0; i < 20; ++i)
                coverages.push_back({coordinate(random), coordinate(random),
                                     std::clamp(radius(random), 1.0, 50.0)});
            QTest::newRow(qPrintable(QString("random %1").arg(k))) << scene(
                outline, coverages, 0.2 + 0.3 * k, 20.0 - 7 * k, 15.0 + 3 * k, 180, 140, 7.0 + k);
        }
    }
    void production_matches_reference() {
        QFETCH(HeatmapScene, scene);
        const QImage reference = render_heatmap_reference(scene);
        const QImage production = render_heatmap_image(scene);
        // Two null images would compare equal, so without this check a scene refused by both
        // functions would pass.
        QVERIFY(!reference.isNull());
        // Size and format are compared first because a failure then names the difference, while
        // the pixel comparison only reports that there is one.
        QCOMPARE(production.size(), reference.size());
        QCOMPARE(production.format(), reference.format());
        QVERIFY(production == reference);
    }
};

DZ_TEST_MAIN(TestHeatmap)
#include "tst_heatmap.moc"
