/*
 * Checks the speaker spacing derived from a zone and a speaker profile, then the snapping and
 * drawing built on that spacing. Zones come from JSON text and profiles from a dispersion angle
 * and a mounting type. AcousticGridManager turns the two into feet and, through a shared
 * ScaleManager, into pixels; GridSnapper reads that pitch to round points and list lines, and
 * GridRenderer paints those lines. Nothing is configured until the manager has both a zone and a
 * profile, so the tests set these first and also check the state before that.
 */
#include "core/geometry/scale_manager.h"
#include "core/plotter/acoustic_grid_manager.h"
#include "core/plotter/grid_renderer.h"
#include "core/plotter/grid_snapper.h"
#include "support/test_env.h"

#include <QImage>
#include <QPainter>

using namespace divuzez;

namespace {

// The parser has to accept a bare NaN, which standard JSON does not have, because one spacing row
// uses it as a listener height.
ZoneRecord zone_from(const QString& text) {
    return ZoneRecord(json_io::parse(text.toStdString()).value());
}

// Sets the horizontal angle and the mounting type only. The rest keeps the option defaults, which
// is where the "Generic Speaker" name checked in grid_info comes from.
SpeakerProfile profile_with(double dispersion, const QString& type = "In-Ceiling") {
    SpeakerProfileOptions options;
    options.dispersion_angle_h = dispersion;
    options.model_type = type;
    return SpeakerProfile(options);
}

// A 10 ft ceiling over the 5.5 ft default ears.
const char* const TEN_FOOT_ZONE = "{\"ceiling_height\": 10}";

// Zone with a 9 ft ceiling: 90° speakers get the 6.0 ft minimum spacing.
const char* const NINE_FOOT_ZONE = "{\"name\": \"Bar\", \"ceiling_height\": 9}";

// A snapper over that zone with 90° speakers at 10 pixels per foot: a 60 px pitch.
struct NineFootGrid {
    // Members are built in declaration order before this body runs, so scale exists when grid
    // takes its address, grid exists when snapper does, and profile is complete when it is handed
    // to grid. Keep that order when adding members.
    NineFootGrid() {
        scale.set_scale_factor(10.0);
        grid.set_zone(zone_from(NINE_FOOT_ZONE));
        grid.set_speaker_profile(&profile);
    }
    ScaleManager scale;
    AcousticGridManager grid{&scale};
    const SpeakerProfile profile = profile_with(90);
    GridSnapper snapper{&grid};
};

} // namespace

// Qt Test runs a slot once for each row that its matching _data slot adds, and once if there is no
// such slot. The _data slots only fill tables.
class TestAcousticGrid : public QObject {
    Q_OBJECT
private slots:
    void ideal_spacing_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<double>("dispersion");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("spacing");
        // No heights: a 9 ft ceiling over 5.5 ft ears, r = 3.5 tan 60.
        QTest::newRow("no heights") << "{}" << 120.0 << "In-Ceiling" << 10.3057;
        // Spacing is twice the coverage radius, reduced by the overlap, which is 15 % unless the
        // zone gives one: r = (10 - 5.5) * tan 45 = 4.5 ft, and 2 * 4.5 * 0.85 = 7.65 ft.
        QTest::newRow("10 ft ceiling") << TEN_FOOT_ZONE << 90.0 << "In-Ceiling" << 7.65;
        QTest::newRow("12 ft ceiling, 120 deg")
            << "{\"ceiling_height\": 12}" << 120.0 << "In-Ceiling" << 19.1392;
        // r = 3.5 ft gives 2 * 3.5 * 0.85 = 5.95 ft, just under the 6.0 ft minimum, so the minimum
        // is returned.
        QTest::newRow("9 ft ceiling raised")
            << "{\"ceiling_height\": 9}" << 90.0 << "In-Ceiling" << 6.0;
        // A pendant ignores the ceiling height. Under 30 ft an in-ceiling speaker would get 2 *
        // 24.5 * 0.85 = 41.65 ft, while the pendant stays at the minimum.
        QTest::newRow("pendant fixed height")
            << "{\"ceiling_height\": 30}" << 90.0 << "Pendant" << 6.0;
        // Ears above the ceiling leave no usable drop, and the result is the minimum spacing, not
        // a negative number.
        QTest::newRow("listener above ceiling")
            << "{\"ceiling_height\": 5, \"listener_height\": 6}" << 90.0 << "In-Ceiling" << 6.0;
        QTest::newRow("overlap 60 read as 15")
            << "{\"ceiling_height\": 10, \"target_overlap\": 60}" << 90.0 << "In-Ceiling" << 7.65;
        QTest::newRow("overlap 0")
            << "{\"ceiling_height\": 10, \"target_overlap\": 0}" << 90.0 << "In-Ceiling" << 9.0;
        // 24.5 * tan 85 is about 280 ft of radius, so this row reaches the 50 ft upper limit.
        QTest::newRow("170 deg under 30 ft")
            << "{\"ceiling_height\": 30}" << 170.0 << "In-Ceiling" << 50.0;
        QTest::newRow("180 deg") << "{}" << 180.0 << "In-Ceiling" << 50.0;
        // Angles of 0 and 200 degrees are out of range and give the same spacing as 90 degrees,
        // whereas 180 above still counts as a real angle and ends at the upper limit.
        QTest::newRow("zero dispersion") << TEN_FOOT_ZONE << 0.0 << "In-Ceiling" << 7.65;
        QTest::newRow("wide dispersion") << TEN_FOOT_ZONE << 200.0 << "In-Ceiling" << 7.65;
        QTest::newRow("odd heights") << "{\"ceiling_height\": \"high\", \"listener_height\": NaN}"
                                     << 120.0 << "Other" << 10.3057;
    }
    void ideal_spacing() {
        QFETCH(QString, zone);
        QFETCH(double, dispersion);
        QFETCH(QString, type);
        QFETCH(double, spacing);
        const double result = AcousticGridManager::calculate_ideal_speaker_spacing(
            profile_with(dispersion, type), zone_from(zone));
        // The expected values are rounded to four decimals, hence the tolerance.
        QVERIFY2(std::abs(result - spacing) < 1e-4, qPrintable(QString::number(result)));
    }

    void coverage_radius_limits_the_angle() {
        const ZoneRecord zone = zone_from("{}");
        QVERIFY(std::abs(AcousticGridManager::calculate_coverage_radius(profile_with(90), zone) -
                         3.5) < 1e-9);
        // Narrow angles are raised before the tangent is taken, so 10 degrees covers as much as
        // 30.
        QCOMPARE(AcousticGridManager::calculate_coverage_radius(profile_with(10), zone),
                 AcousticGridManager::calculate_coverage_radius(profile_with(30), zone));
        const double wide = AcousticGridManager::calculate_coverage_radius(profile_with(180), zone);
        // Half of 180 degrees is not exactly representable in radians, so the tangent is huge but
        // finite. The radius itself has no upper limit; only the spacing is capped.
        QVERIFY(std::isfinite(wide) && wide > 1e12);
    }

    void spacing_follows_zone_profile_and_scale() {
        ScaleManager scale;
        AcousticGridManager grid(&scale);
        QVERIFY(!grid.get_ideal_spacing());
        grid.set_zone(zone_from(NINE_FOOT_ZONE));
        QVERIFY(!grid.get_ideal_spacing());
        QVERIFY(!grid.is_configured());
        const SpeakerProfile profile = profile_with(90);
        grid.set_speaker_profile(&profile);
        QVERIFY(grid.is_configured());
        QCOMPARE(*grid.get_ideal_spacing(), 6.0);
        // The scale starts at 12 pixels per foot: 6.0 * 12 = 72. Changing the scale below takes
        // effect without setting the zone or profile again.
        QCOMPARE(*grid.get_ideal_spacing_pixels(), 72.0);
        scale.set_scale_factor(20.0);
        QCOMPARE(*grid.get_ideal_spacing_pixels(), 120.0);
        grid.clear();
        QVERIFY(!grid.get_ideal_spacing_pixels());
        QVERIFY(!grid.current_zone());
    }

    void grid_info() {
        ScaleManager scale;
        AcousticGridManager grid(&scale);
        Json info = grid.get_grid_info();
        // Without a configuration the spacing key is present but null, while the coverage radius
        // key is left out altogether.
        QCOMPARE(info["spacing_feet"], Json());
        QCOMPARE(info["has_zone"], Json(false));
        QVERIFY(!info.contains("coverage_radius_feet"));
        grid.set_zone(zone_from(NINE_FOOT_ZONE));
        const SpeakerProfile profile = profile_with(90, "Pendant");
        grid.set_speaker_profile(&profile);
        info = grid.get_grid_info();
        QCOMPARE(info["spacing_feet"], Json(6.0));
        QCOMPARE(info["spacing_pixels"], Json(72.0));
        QCOMPARE(info["zone_name"], Json("Bar"));
        QCOMPARE(info["profile_name"], Json("Generic Speaker"));
        QCOMPARE(info["listener_height"], Json(5.5));
        QCOMPARE(info["target_overlap"], Json(15.0));
        QCOMPARE(info["speaker_type"], Json("Pendant"));
        // At 90 degrees the radius equals the height above the ears, so 2.5 ft shows the pendant's
        // own mounting height in use; the 9 ft ceiling would give 3.5 ft.
        QVERIFY(std::abs(info["coverage_radius_feet"].get<double>() - 2.5) < 1e-9);
    }

    void validate_spacing_data() {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<double>("distance");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("too close") << true << 5.94 << false << "error"
                                   << "Too close (5.9ft) - minimum 6.0ft to avoid phase issues";
        QTest::newRow("no grid") << false << 7.0 << true << "acceptable"
                                 << "Spacing: 7.0ft";
        QTest::newRow("ideal") << true << 8.0 << true << "good"
                               << "Ideal spacing (8.0ft)";
        // The deviation is measured against the ideal: (9.6 - 7.99) / 7.99 is about 20 %. At 12.0
        // ft it is about 50 %, which only warns; being too far apart never makes these rows
        // invalid.
        QTest::newRow("close") << true << 9.6 << true << "acceptable"
                               << "Close to ideal (9.6ft, 20% deviation)";
        QTest::newRow("far") << true << 12.0 << true << "warning"
                             << "Far from ideal (12.0ft vs 8.0ft ideal)";
        QTest::newRow("nan") << true << qQNaN() << false << "error"
                             << "Invalid spacing";
    }
    void validate_spacing() {
        QFETCH(bool, configured);
        QFETCH(double, distance);
        QFETCH(bool, valid);
        QFETCH(QString, status);
        QFETCH(QString, message);
        ScaleManager scale;
        AcousticGridManager grid(&scale);
        // 11 ft ceiling, 0 % overlap: r = 5.5·tan 36° ≈ 4.0 ft, spacing ≈ 8.0 ft.
        const SpeakerProfile profile = profile_with(72.0);
        if (configured) {
            grid.set_zone(zone_from("{\"ceiling_height\": 11.0, \"target_overlap\": 0,"
                                    " \"listener_height\": 5.5}"));
            grid.set_speaker_profile(&profile);
        }
        const SpacingCheck check = grid.validate_spacing(distance);
        QCOMPARE(check.valid, valid);
        QCOMPARE(check.status, status);
        QCOMPARE(check.message, message);
    }

    void snapping() {
        ScaleManager scale;
        AcousticGridManager grid(&scale);
        GridSnapper snapper(&grid);
        QCOMPARE(snapper.snap_to_grid(200, 150), QPointF(200, 150));
        QCOMPARE(snapper.format_grid_size(), QString("Not configured"));
        QVERIFY(!snapper.get_grid_lines_in_bounds(0, 0, 100, 100));

        grid.set_zone(zone_from(TEN_FOOT_ZONE));
        const SpeakerProfile profile = profile_with(90);
        grid.set_speaker_profile(&profile);
        // The pitch is 7.65 * 12 = 91.8 px. 200 / 91.8 = 2.18 and 150 / 91.8 = 1.63 both round to
        // 2, so both coordinates land on 183.6.
        const QPointF snapped = snapper.snap_to_grid(200, 150);
        QVERIFY(std::abs(snapped.x() - 183.6) < 1e-9 && std::abs(snapped.y() - 183.6) < 1e-9);
        QCOMPARE(snapper.format_grid_size(), QString("7'-8\""));

        snapper.set_enabled(false);
        QVERIFY(!snapper.is_active());
        QCOMPARE(snapper.snap_to_grid(200, 150), QPointF(200, 150));
        // Switching the snapper off only stops snap_to_grid from moving points; the nearest grid
        // point can still be asked for.
        QVERIFY(snapper.get_nearest_grid_point(200, 150).has_value());
    }

    void halves_snap_to_even_multiples_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("snapped");
        // Pitch 60 (6.0 ft at 10 px per foot).
        QTest::newRow("2.5 pitches") << 150.0 << 120.0;
        QTest::newRow("1.5 pitches") << 90.0 << 120.0;
        QTest::newRow("3.5 pitches") << 210.0 << 240.0;
        // A tie goes to the even multiple, here 0, so rounding halves away from zero would fail
        // this row with -60 and the 2.5 row with 180.
        QTest::newRow("-0.5 pitches") << -30.0 << 0.0;
        QTest::newRow("just past half") << 150.01 << 180.0;
    }
    void halves_snap_to_even_multiples() {
        QFETCH(double, value);
        QFETCH(double, snapped);
        NineFootGrid fixture;
        GridSnapper& snapper = fixture.snapper;
        QCOMPARE(snapper.snap_to_grid(value, value), QPointF(snapped, snapped));
    }

    void grid_lines_in_bounds() {
        NineFootGrid fixture;
        GridSnapper& snapper = fixture.snapper;
        // The arguments are left, top, right, bottom. Lines sit on multiples of 60 from the
        // origin, negative ones included, and a line exactly on a bound counts: 60 is listed,
        // while 180 lies just past 179.
        const GridLines lines = snapper.get_grid_lines_in_bounds(-70, 60, 130, 179).value();
        QCOMPARE(lines.grid_size, 60.0);
        QCOMPARE(lines.vertical, (std::vector<double>{-60, 0, 60, 120}));
        QCOMPARE(lines.horizontal, (std::vector<double>{60, 120}));
        fixture.scale.set_scale_factor(1e-6); // a pitch far too fine for the area
        QVERIFY(!snapper.get_grid_lines_in_bounds(0, 0, 1000, 1000));
    }

    void feet_and_inches_data() {
        QTest::addColumn<double>("feet");
        QTest::addColumn<QString>("text");
        QTest::newRow("7.65") << 7.65 << "7'-8\"";
        QTest::newRow("7.5") << 7.5 << "7'-6\"";
        QTest::newRow("6.0") << 6.0 << "6'-0\"";
        // 8.97 ft is 107.64 in, rounded to 108. Twelve inches must carry into the feet, giving
        // 9'-0" and not 8'-12".
        QTest::newRow("8.97") << 8.97 << "9'-0\"";
        QTest::newRow("19.14") << 19.14 << "19'-2\"";
        QTest::newRow("7.96") << 7.96 << "8'-0\"";
        QTest::newRow("tiny fraction") << 6.03 << "6'-0\"";
        QTest::newRow("near six") << 6.53 << "6'-6\"";
    }
    void feet_and_inches() {
        QFETCH(double, feet);
        QFETCH(QString, text);
        QCOMPARE(format_feet_inches(feet), text);
    }

    void renderer_draws_dotted_lines_in_the_zone_box() {
        NineFootGrid fixture;
        GridSnapper& snapper = fixture.snapper;
        GridRenderer renderer(&snapper);
        renderer.set_grid_color(QColor(255, 0, 0));
        renderer.set_label_color(QColor(0, 0, 255));

        const auto render = [&]() {
            QImage image(200, 200, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            renderer.draw_grid(painter, QRectF(0, 0, 200, 200), QRectF(50, 50, 100, 100));
            // Painting has to finish before the image is returned, as the painter would otherwise
            // still be active on it.
            painter.end();
            return image;
        };
        // Only pure red counts, so a blended pixel is not taken for a dot. The end row is
        // exclusive.
        const auto red_pixels_in_column = [](const QImage& image, int x, int from, int to) {
            int count = 0;
            for (int y = from; y < to; ++y)
                count += image.pixelColor(x, y) == QColor(255, 0, 0);
            return count;
        };

        QCOMPARE(red_pixels_in_column(render(), 60, 0, 200), 0); // hidden at first
        renderer.set_visible(true);
        const QImage image = render();
        // The vertical lines at x = 60 and 120 run within the box, dotted.
        const int dots = red_pixels_in_column(image, 120, 50, 150);
        // A solid line would fill all 100 rows of the box and a missing one almost none, so the
        // range proves a dotted line without fixing the dash pattern.
        QVERIFY(dots > 20 && dots < 90);
        QCOMPARE(red_pixels_in_column(image, 120, 0, 49), 0);
        QCOMPARE(red_pixels_in_column(image, 120, 152, 200), 0);
        // x = 180 is a grid line inside the drawn area but outside the zone box. No red here also
        // means the horizontal lines stop at the box edge.
        QCOMPARE(red_pixels_in_column(image, 180, 0, 200), 0);
        // The label sits just above the first horizontal line, from the first vertical one.
        bool label = false;
        for (int y = 45; y < 60 && !label; ++y) {
            for (int x = 60; x < 150 && !label; ++x)
                label = image.pixelColor(x, y).blue() > 200 && image.pixelColor(x, y).red() < 100;
        }
        // White pixels fail the red limit and grid lines fail the blue one, so only label text can
        // satisfy the search.
        QVERIFY(label);
        renderer.clear();
        QVERIFY(!renderer.is_visible());
    }
};

DZ_TEST_MAIN(TestAcousticGrid)
#include "tst_acoustic_grid.moc"
