/*
 * Checks how AutoLayoutManager fills a zone polygon with speaker positions. A zone and a profile
 * give a spacing in feet, the scale behind the AcousticGridManager turns it into pixels, and a
 * square or hexagonal grid is placed by bounding box or by centroid, keeping the points that fall
 * in the polygon. generate_layout returns the points, preview_layout their count and the spacing,
 * and plan_layout can also report why it refused. The tests compare these with hand-worked
 * coordinates, spacing limits, a size cap and malformed zones.
 */
#include "core/geometry/scale_manager.h"
#include "core/plotter/acoustic_grid_manager.h"
#include "core/plotter/auto_layout_manager.h"
#include "core/support/formatting.h"
#include "support/test_env.h"

using namespace divuzez;

namespace {

// Malformed vertices and NaN values must get through this parse, since the bad input rows rely on
// the layout code, not the parser, to deal with them.
ZoneRecord zone_from(const QString& text) {
    return ZoneRecord(json_io::parse(text.toStdString()).value());
}

const char* const EXAMPLE_ZONE = "{\"name\": \"Example\", \"ceiling_height\": 10, \"points\": "
                                 "[[0, 0], [300, 0], [300, 200], [0, 200]]}";

// A 10 ft ceiling: 90 degree speakers cover 4.5 ft over 5.5 ft ears.
const char* const TEN_FOOT_ZONE = "{\"ceiling_height\": 10}";

// Only the horizontal angle and the mounting type vary here; at 90 degrees the coverage radius
// equals the height above the ears, which keeps the expected numbers easy to work out.
SpeakerProfile profile_with(double dispersion, const QString& type = "In-Ceiling") {
    SpeakerProfileOptions options;
    options.dispersion_angle_h = dispersion;
    options.model_type = type;
    return SpeakerProfile(options);
}

using Points = std::vector<QPointF>;

} // namespace

class TestAutoLayout : public QObject {
    Q_OBJECT
private slots:
    void worked_example_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("method");
        QTest::addColumn<Points>("expected");
        // The pitch is 7.65 ft * 12 = 91.8 px. 300 / 91.8 gives 3 columns and 200 / 91.8 gives 2
        // rows, centred in the box: the columns span 183.6, leaving (300 - 183.6) / 2 = 58.2 on
        // each side. Points run column by column here, unlike the other rows of this table, and
        // the test compares them by index.
        QTest::newRow("square, box")
            << "rect"
            << "bbox" << Points{{58.2, 54.1}, {58.2, 145.9}, {150, 54.1},
                                {150, 145.9}, {241.8, 54.1}, {241.8, 145.9}};
        // Rows are 91.8 * 0.866 = 79.5 px apart and centred on y = 100. The middle row is shifted
        // by half a pitch, 45.9 px, so it starts at 104.1.
        QTest::newRow("hex, box") << "hex"
                                  << "bbox" << Points{{58.2, 20.5},  {150, 20.5},  {241.8, 20.5},
                                                      {104.1, 100},  {195.9, 100}, {287.7, 100},
                                                      {58.2, 179.5}, {150, 179.5}, {241.8, 179.5}};
        // The grid is anchored on the centre (150, 100) and steps outwards by 91.8, so y = 8.2 and
        // 191.8 still fit and there are three rows where the box method has two.
        QTest::newRow("square, centroid")
            << "rect"
            << "centroid"
            << Points{{58.2, 8.2},  {150, 8.2},    {241.8, 8.2}, {58.2, 100},   {150, 100},
                      {241.8, 100}, {58.2, 191.8}, {150, 191.8}, {241.8, 191.8}};
        // The row through the centre holds x = 150. Its neighbours are shifted by 45.9 px, which
        // lets four points fit between 0 and 300 where the middle row has three.
        QTest::newRow("hex, centroid")
            << "hex"
            << "centroid" << Points{{12.3, 20.5},   {104.1, 20.5},  {195.9, 20.5}, {287.7, 20.5},
                                    {58.2, 100},    {150, 100},     {241.8, 100},  {12.3, 179.5},
                                    {104.1, 179.5}, {195.9, 179.5}, {287.7, 179.5}};
    }
    void worked_example() {
        QFETCH(QString, grid);
        QFETCH(QString, method);
        QFETCH(Points, expected);
        ScaleManager scale;
        AcousticGridManager acoustic(&scale);
        AutoLayoutManager manager(&acoustic);
        const ZoneRecord zone = zone_from(EXAMPLE_ZONE);
        const SpeakerProfile profile = profile_with(90);
        const Points points = manager.generate_layout(&zone, &profile, grid, 15.0, method);
        // The sizes must match before the loop, which indexes both lists together.
        QCOMPARE(points.size(), expected.size());
        for (size_t i = 0; i < points.size(); ++i) {
            // The coordinates as stated, to one decimal (hexagonal rows are s·√3/2 apart).
            QVERIFY2(format::fixed(points[i].x(), 1) == format::fixed(expected[i].x(), 1) &&
                         format::fixed(points[i].y(), 1) == format::fixed(expected[i].y(), 1),
                     qPrintable(QString("point %1: %2, %3")
                                    .arg(i)
                                    .arg(points[i].x(), 0, 'g', 17)
                                    .arg(points[i].y(), 0, 'g', 17)));
        }
        // The preview has to agree with the generated layout. Its second value is the spacing in
        // feet, not pixels.
        const auto [count, spacing] = manager.preview_layout(&zone, &profile, grid, 15.0, method);
        QCOMPARE(count, static_cast<int>(expected.size()));
        QVERIFY(std::abs(spacing - 7.65) < 1e-9);
    }

    void spacing_presets_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("overlap");
        QTest::addColumn<double>("spacing");
        // Spacing is 2 * r * (1 - overlap / 100) with r = 4.5 ft. A negative overlap leaves gaps
        // between the circles: 9.0 * 1.25 = 11.25 ft.
        QTest::newRow("wide") << TEN_FOOT_ZONE << "In-Ceiling" << -25.0 << 11.25;
        QTest::newRow("minimal") << TEN_FOOT_ZONE << "In-Ceiling" << 0.0 << 9.0;
        QTest::newRow("dense") << TEN_FOOT_ZONE << "In-Ceiling" << 25.0 << 6.75;
        QTest::newRow("max") << TEN_FOOT_ZONE << "In-Ceiling" << 50.0 << 4.5;
        // Overlap is limited to 50 %, so 90 gives the same 4.5 ft as the row above.
        QTest::newRow("above max") << TEN_FOOT_ZONE << "In-Ceiling" << 90.0 << 4.5;
        // r = 2 ft: the Max spacing of 2 ft is raised to 4.0 ft.
        QTest::newRow("max raised") << "{\"ceiling_height\": 7.5}"
                                    << "In-Ceiling" << 50.0 << 4.0;
        // A listener height of 0 counts as not given. Taken literally it would make r = 10 ft and
        // the spacing 17 ft.
        QTest::newRow("listener 0 read as 5.5")
            << "{\"ceiling_height\": 10, \"listener_height\": 0}"
            << "In-Ceiling" << 15.0 << 7.65;
        // The pendant height replaces the ceiling height: r = 11.5 - 5.5 = 6 ft, so 12 ft of
        // spacing. The 20 ft ceiling would give 29 ft.
        QTest::newRow("pendant uses pendant height")
            << "{\"pendant_height\": 11.5, \"ceiling_height\": 20}"
            << "Pendant" << 0.0 << 12.0;
        QTest::newRow("ceiling default 9 ft") << "{}"
                                              << "In-Ceiling" << 0.0 << 7.0;
        QTest::newRow("ceiling not finite") << "{\"ceiling_height\": NaN}"
                                            << "In-Ceiling" << 0.0 << 7.0;
        // Without a pendant height the default is 9 ft, as for a ceiling, so r = 3.5 ft.
        QTest::newRow("pendant default 9 ft") << "{}"
                                              << "Pendant" << 0.0 << 7.0;
        // r = 34.5 ft would give 69 ft, above the upper limit.
        QTest::newRow("capped at 50") << "{\"ceiling_height\": 40}"
                                      << "In-Ceiling" << 0.0 << 50.0;
    }
    void spacing_presets() {
        QFETCH(QString, zone);
        QFETCH(QString, type);
        QFETCH(double, overlap);
        QFETCH(double, spacing);
        const double result =
            AutoLayoutManager::spacing_ft(profile_with(90, type), zone_from(zone), overlap);
        // The expected values are exact apart from floating-point rounding, hence the tight
        // tolerance.
        QVERIFY2(std::abs(result - spacing) < 1e-9, qPrintable(QString::number(result, 'g', 17)));
    }

    void presets_table() {
        QStringList labels;
        QList<double> values;
        for (const OverlapPreset& preset : AutoLayoutManager::overlap_presets()) {
            labels << preset.label;
            values << preset.overlap_pct;
        }
        // The order is checked as well as the values, so a preset inserted in the middle or moved
        // fails here.
        QCOMPARE(labels, QStringList({"Wide", "Minimal", "Standard", "Dense", "Max"}));
        QCOMPARE(values, QList<double>({-25, 0, 15, 25, 50}));
    }

    void without_overlap_the_grid_spacing_is_used() {
        // The zone's own 0 % overlap gives the acoustic grid's 9.0 ft.
        const ZoneRecord zone = zone_from("{\"target_overlap\": 0}");
        // std::nullopt is not the same as 0: it hands the choice to the zone's own target overlap
        // and the acoustic grid's calculation, so both calls must return the identical number.
        QCOMPARE(AutoLayoutManager::spacing_ft(profile_with(90), zone, std::nullopt),
                 AcousticGridManager::calculate_ideal_speaker_spacing(profile_with(90), zone));
    }

    void small_zone_gets_one_centred_candidate() {
        ScaleManager scale;
        AcousticGridManager acoustic(&scale);
        AutoLayoutManager manager(&acoustic);
        // The zone is 30 x 20 px and the pitch 5.95 ft * 12 = 71.4 px, so not one full step fits.
        // Either grid then falls back to a single point in the middle of the box, (25, 20).
        const ZoneRecord zone = zone_from("{\"points\": [[10, 10], [40, 10], [40, 30], [10, 30]]}");
        const SpeakerProfile profile = profile_with(90);
        for (const QString grid : {"rect", "hex"}) {
            const Points points = manager.generate_layout(&zone, &profile, grid, 15.0, "bbox");
            QCOMPARE(points, Points({QPointF(25, 20)}));
        }
    }

    void l_shape_keeps_points_inside() {
        ScaleManager scale;
        AcousticGridManager acoustic(&scale);
        AutoLayoutManager manager(&acoustic);
        // 600 x 600 with the top-right 300 x 300 quarter cut away.
        const ZoneRecord zone = zone_from(
            "{\"points\": [[0, 0], [300, 0], [300, 300], [600, 300], [600, 600], [0, 600]]}");
        const SpeakerProfile profile = profile_with(90);
        for (const QString method : {"bbox", "centroid"}) {
            const Points points = manager.generate_layout(&zone, &profile, "rect", 15.0, method);
            QVERIFY(!points.empty());
            for (const QPointF& p : points)
                QVERIFY(!(p.x() > 300 && p.y() < 300));
        }
        // The centroid grid has a point on the vertex mean (300, 300).
        const Points centred = manager.generate_layout(&zone, &profile, "rect", 15.0, "centroid");
        // The six vertices average to (300, 300), which is also the inner corner of the L. Finding
        // it shows that a point on the outline is kept.
        QVERIFY(std::find(centred.begin(), centred.end(), QPointF(300, 300)) != centred.end());
    }

    void zone_below_the_cap_is_laid_out() {
        ScaleManager scale;
        AcousticGridManager acoustic(&scale);
        AutoLayoutManager manager(&acoustic);
        const ZoneRecord zone =
            zone_from("{\"points\": [[0, 0], [12000, 0], [12000, 12000], [0, 12000]]}");
        const SpeakerProfile profile = profile_with(90);
        // 1000 ft square at 5.95 ft (the default 9 ft ceiling): 168 x 168 points.
        QCOMPARE(manager.preview_layout(&zone, &profile, "rect", 15.0).first, 168 * 168);
    }

    void zone_beyond_the_cap_is_refused() {
        ScaleManager scale;
        AcousticGridManager acoustic(&scale);
        AutoLayoutManager manager(&acoustic);
        // 400,000 px square at 5.95 ft: about 31 million grid points.
        const ZoneRecord zone =
            zone_from("{\"points\": [[0, 0], [400000, 0], [400000, 400000], [0, 400000]]}");
        const SpeakerProfile profile = profile_with(90);
        for (const QString grid : {"rect", "hex"}) {
            for (const QString method : {"bbox", "centroid"}) {
                QString reason;
                // The refusal has to apply to each grid and method pair, since they count their
                // points differently. plan_layout gives the reason, while preview_layout only
                // reports a count and spacing of zero.
                QVERIFY(!manager.plan_layout(zone, profile, grid, 15.0, method, &reason));
                QVERIFY2(reason.contains("100,000"), qPrintable(reason));
                QCOMPARE(manager.preview_layout(&zone, &profile, grid, 15.0, method),
                         std::make_pair(0, 0.0));
            }
        }
    }

    void bad_input_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<double>("dispersion");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("count");
        QTest::newRow("no points") << "{}" << 90.0 << 12.0 << 0;
        QTest::newRow("points not a list") << "{\"points\": 5}" << 90.0 << 12.0 << 0;
        QTest::newRow("two points") << "{\"points\": [[0, 0], [100, 100]]}" << 90.0 << 12.0 << 0;
        // Three vertices on one line pass the minimum vertex count but enclose nothing, so no
        // points are placed.
        QTest::newRow("zero area")
            << "{\"points\": [[0, 0], [100, 0], [200, 0]]}" << 90.0 << 12.0 << 0;
        // Dropping the NaN vertex leaves the 300 x 200 rectangle under a 10 ft ceiling, which has
        // six points as in the worked example. The zone stays usable despite the bad entry.
        QTest::newRow("non-finite vertex dropped")
            << "{\"ceiling_height\": 10, \"points\": [[0, 0], [300, 0], [NaN, 5], [300, 200], "
               "[0, 200]]}"
            << 90.0 << 12.0 << 6;
        QTest::newRow("odd vertices dropped")
            << "{\"ceiling_height\": 10, \"points\": [[0, 0], [\"a\", 1], [300, 0], [300, 200], "
               "[0, 200], [1]]}"
            << 90.0 << 12.0 << 6;
        // The spacing is capped at 50 ft, or 600 px, wider than the 300 px zone, so only the
        // centred point remains.
        QTest::newRow("180 degrees: one centred speaker") << EXAMPLE_ZONE << 180.0 << 12.0 << 1;
        QTest::newRow("spacing too fine for the zone")
            << "{\"points\": [[0, 0], [1e9, 0], [1e9, 1e9], [0, 1e9]]}" << 90.0 << 12.0 << 0;
    }
    void bad_input() {
        QFETCH(QString, zone);
        QFETCH(double, dispersion);
        QFETCH(double, scale);
        QFETCH(int, count);
        ScaleManager scale_manager;
        scale_manager.set_scale_factor(scale);
        AcousticGridManager acoustic(&scale_manager);
        AutoLayoutManager manager(&acoustic);
        const ZoneRecord record = zone_from(zone);
        const SpeakerProfile profile = profile_with(dispersion);
        for (const QString grid : {"rect", "hex"}) {
            for (const QString method : {"bbox", "centroid"}) {
                const auto [n, spacing] =
                    manager.preview_layout(&record, &profile, grid, 15.0, method);
                QVERIFY(std::isfinite(spacing));
                // A nonzero count is stated for the square box grid only, because other
                // combinations may hold a different number: the same rectangle takes nine in the
                // hexagonal box grid. A count of zero must hold for all four.
                if ((grid == "rect" && method == "bbox") || count == 0)
                    QCOMPARE(n, count);
                for (const QPointF& p :
                     manager.generate_layout(&record, &profile, grid, 15.0, method))
                    QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
            }
        }
        // A null zone or profile gives an empty result; the pointer is not required to be valid
        // here, unlike the references plan_layout takes.
        QCOMPARE(manager.preview_layout(nullptr, &profile), std::make_pair(0, 0.0));
        QCOMPARE(manager.preview_layout(&record, nullptr), std::make_pair(0, 0.0));
    }
};

DZ_TEST_MAIN(TestAutoLayout)
#include "tst_auto_layout.moc"
