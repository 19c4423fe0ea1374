/*
 * Exercises ViewportManager through its public calls: how it maps world to screen, frames a zone,
 * zooms, pans and resizes, and when it emits viewport_changed. Zones are built as JSON by two
 * small helpers and handed to set_zone, after which scale, offsets and mapped points are compared
 * with values worked out by hand. Every test builds its own manager, so no viewport state passes
 * between tests. Where signals are counted, the spy is attached after the setup calls, so that
 * only the step under test is counted.
 */
#include "core/rendering/viewport_manager.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <cmath>
#include <limits>

using namespace divuzez;

namespace {

// Passes the points value through unchecked, so tests can also build zones from degenerate or
// non-finite coordinates.
ZoneRecord zone_from(const Json& points) {
    Json object = Json::object();
    object["id"] = "z";
    object["points"] = points;
    return ZoneRecord(object);
}

// Lists the four corners in order around the outline, starting at (x, y); w and h are sizes, not
// the opposite corner.
ZoneRecord rectangle(double x, double y, double w, double h) {
    return zone_from(Json::array({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}));
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot it is named after.
class TestViewportManager : public QObject {
    Q_OBJECT
private slots:
    void starts_with_defaults() {
        ViewportManager vp;
        QCOMPARE(vp.scale_factor(), 1.0);
        // The default offset is 50 on both axes at scale 1, so 10 maps to 60 and 20 to 70.
        QCOMPARE(vp.world_to_screen(10, 20), QPointF(60, 70));
        QCOMPARE(vp.view_width(), 800);
        QCOMPARE(vp.view_height(), 600);
        QVERIFY(!vp.current_zone_bounds());
    }

    void frames_zone_at_seventy_percent() {
        ViewportManager vp;
        QSignalSpy changed(&vp, &ViewportManager::viewport_changed);
        QVERIFY(vp.set_zone(rectangle(100, 100, 400, 200)));
        QCOMPARE(changed.count(), 1);
        // The tighter axis decides: 0.7 * 800 / 400 = 1.4 for the width against 0.7 * 600 / 200 =
        // 2.1 for the height.
        QCOMPARE(vp.scale_factor(), 1.4);
        // The zone centre must land in the middle of the 800 x 600 view.
        QCOMPARE(vp.world_to_screen(300, 200), QPointF(400, 300));
        const BoundingBox b = *vp.current_zone_bounds();
        QCOMPARE(b.max_x, 500.0);
        QCOMPARE(*vp.current_zone_center(), QPointF(300, 200));
    }

    // A zone of zero height offers no usable height to scale by. It is still accepted, stored and
    // signalled, but scale and offsets stay as they were, including the earlier pan: 50 + 5 and 50
    // + 7.
    void flat_zone_keeps_mapping() {
        ViewportManager vp;
        vp.pan(5, 7);
        QSignalSpy changed(&vp, &ViewportManager::viewport_changed);
        QVERIFY(vp.set_zone(zone_from(Json::array({{0, 10}, {50, 10}, {100, 10}}))));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(vp.scale_factor(), 1.0);
        QCOMPARE(vp.offset_x(), 55.0);
        QCOMPARE(vp.offset_y(), 57.0);
        QCOMPARE(vp.current_zone_bounds()->max_x, 100.0);
    }

    void no_zone_data() {
        QTest::addColumn<QString>("points");
        // An empty QString makes the test leave the points key out altogether.
        QTest::newRow("no points key") << QString();
        QTest::newRow("empty array") << "[]";
        QTest::newRow("not an array") << "\"abc\"";
        QTest::newRow("malformed points") << "[[1], \"x\", [null, 2]]";
        QTest::newRow("non-finite") << "[[NaN, 1], [Infinity, 2]]";
    }
    void no_zone() {
        QFETCH(QString, points);
        ViewportManager vp;
        // Start with a valid zone, so the checks below prove that a rejected zone also clears the
        // previous one and does so without a signal.
        vp.set_zone(rectangle(0, 0, 10, 10));
        Json object = Json::object();
        if (!points.isEmpty())
            object["points"] = *json_io::parse(points.toStdString());
        QSignalSpy changed(&vp, &ViewportManager::viewport_changed);
        QVERIFY(!vp.set_zone(ZoneRecord(object)));
        QVERIFY(!vp.current_zone_bounds());
        QVERIFY(!vp.current_zone_center());
        QCOMPARE(changed.count(), 0);
        QVERIFY(!vp.set_zone(std::nullopt));
    }

    void non_finite_points_are_left_out() {
        ViewportManager vp;
        // Only the NaN point is dropped. The remaining corners still span 400 x 200, which gives
        // the same 1.4 as a clean rectangle.
        QVERIFY(vp.set_zone(
            zone_from(*json_io::parse("[[0, 0], [NaN, 5], [400, 0], [400, 200], [0, 200]]"))));
        QCOMPARE(vp.scale_factor(), 1.4);
    }

    void resize_recentres_at_same_scale() {
        ViewportManager vp;
        vp.set_zone(rectangle(0, 0, 400, 200));
        QSignalSpy changed(&vp, &ViewportManager::viewport_changed);
        vp.set_view_size(1000, 400);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(vp.scale_factor(), 1.4);
        // The zone centre (200, 100) moves to the middle of the new view, 1000 / 2 and 400 / 2.
        QCOMPARE(vp.world_to_screen(200, 100), QPointF(500, 200));
        // Repeating the current size is not a change, so the signal count stays at one.
        vp.set_view_size(1000, 400);
        QCOMPARE(changed.count(), 1);
    }

    // With no zone there is nothing to recentre: the new size is stored, the offset stays at 50
    // and no signal is sent.
    void resize_without_zone_keeps_offsets() {
        ViewportManager vp;
        QSignalSpy changed(&vp, &ViewportManager::viewport_changed);
        vp.set_view_size(300, 200);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(vp.view_width(), 300);
        QCOMPARE(vp.offset_x(), 50.0);
    }

    // A view without area yields no usable scale, yet both set_zone and fit_zone_to_view report
    // success and leave the scale at 1.
    void zero_sized_view_keeps_scale() {
        ViewportManager vp;
        vp.set_view_size(0, 0);
        QVERIFY(vp.set_zone(rectangle(0, 0, 100, 100)));
        QCOMPARE(vp.scale_factor(), 1.0);
        QVERIFY(vp.fit_zone_to_view());
        QCOMPARE(vp.scale_factor(), 1.0);
    }

    void fit_only_zooms_out() {
        ViewportManager vp;
        vp.set_zone(rectangle(0, 0, 400, 200));
        // Zoom in first, because fit_zone_to_view only ever lowers the scale.
        for (int i = 0; i < 3; ++i)
            vp.zoom_in();
        const double zoomed = vp.scale_factor();
        QSignalSpy changed(&vp, &ViewportManager::viewport_changed);
        // The margin is converted to world units with the scale in force before the fit, so the
        // expected value depends on zoomed. The result is then reduced to 90 percent.
        QVERIFY(vp.fit_zone_to_view(50));
        // Margin 50 px / scale in world units on every side.
        const double margin = 50.0 / zoomed;
        const double expected = std::min(800 / (400 + 2 * margin), 600 / (200 + 2 * margin)) * 0.9;
        QCOMPARE(vp.scale_factor(), expected);
        QCOMPARE(vp.world_to_screen(200, 100), QPointF(400, 300));
        QCOMPARE(changed.count(), 1);

        // The zone is now far smaller than the view, so the second fit succeeds without enlarging
        // it. The total of two signals is one for the first fit and one for this zoom.
        vp.zoom_out(10);
        const double small = vp.scale_factor();
        QVERIFY(vp.fit_zone_to_view());
        QCOMPARE(vp.scale_factor(), small);
        QCOMPARE(changed.count(), 2);
    }

    void fit_without_zone_fails() {
        ViewportManager vp;
        QVERIFY(!vp.fit_zone_to_view());
    }

    void fit_scale_is_capped() {
        ViewportManager vp;
        vp.set_zone(rectangle(0, 0, 10, 10));
        // Starts above the cap, since a fit never zooms in. The zone alone would allow 600 / 10 *
        // 0.9 = 54, but the fit stops at 2.
        vp.set_scale_factor(9.0);
        QVERIFY(vp.fit_zone_to_view(0));
        QCOMPARE(vp.scale_factor(), 2.0);
    }

    void zoom_limits() {
        ViewportManager vp;
        vp.set_zone(rectangle(0, 0, 400, 200));
        QSignalSpy changed(&vp, &ViewportManager::viewport_changed);
        // More steps than needed, so the scale is clamped at 10; a further zoom_in changes nothing
        // and must stay silent.
        for (int i = 0; i < 40; ++i)
            vp.zoom_in();
        QCOMPARE(vp.scale_factor(), 10.0);
        const int after_in = changed.count();
        vp.zoom_in();
        QCOMPARE(changed.count(), after_in);
        QCOMPARE(vp.world_to_screen(200, 100), QPointF(400, 300));
        // Going from 10 down to 0.1 is a hundredfold change, hence more steps than on the way up.
        for (int i = 0; i < 60; ++i)
            vp.zoom_out();
        QCOMPARE(vp.scale_factor(), 0.1);
        const int after_out = changed.count();
        vp.zoom_out();
        QCOMPARE(changed.count(), after_out);
        // A zero or NaN factor is ignored, leaving both the scale and the signal count untouched.
        vp.zoom_in(0.0);
        vp.zoom_out(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(vp.scale_factor(), 0.1);
        QCOMPARE(changed.count(), after_out);
    }

    void zoom_without_zone_keeps_offsets() {
        ViewportManager vp;
        // Without a zone centre to hold in place, only the scale changes and the world origin
        // stays at screen (50, 50).
        vp.zoom_in(2.0);
        QCOMPARE(vp.scale_factor(), 2.0);
        QCOMPARE(vp.offset_x(), 50.0);
        QCOMPARE(vp.offset_y(), 50.0);
    }

    void pan_and_reset() {
        ViewportManager vp;
        vp.set_zone(rectangle(0, 0, 400, 200));
        QSignalSpy changed(&vp, &ViewportManager::viewport_changed);
        vp.pan(10, -20);
        // Panning is in screen pixels: the centre moves from (400, 300) by 10 and -20, whatever
        // the scale.
        QCOMPARE(vp.world_to_screen(200, 100), QPointF(410, 280));
        // A non-finite delta is dropped as a whole and sends no signal.
        vp.pan(std::numeric_limits<double>::infinity(), 0);
        QCOMPARE(changed.count(), 1);
        // Reset forgets the zone as well as restoring scale and offsets, and signals once.
        vp.reset_viewport();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(vp.scale_factor(), 1.0);
        QCOMPARE(vp.world_to_screen(0, 0), QPointF(50, 50));
        QVERIFY(!vp.current_zone_bounds());
        QVERIFY(!vp.current_zone_center());
    }

    void round_trip_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("tiny") << 0.1;
        QTest::newRow("odd") << 0.37;
        QTest::newRow("one") << 1.0;
        QTest::newRow("large") << 7.3;
    }
    void round_trip() {
        QFETCH(double, scale);
        ViewportManager vp;
        vp.set_scale_factor(scale);
        vp.set_offset_x(-13.25);
        vp.set_offset_y(401.5);
        for (const QPointF p : {QPointF(0, 0), QPointF(123.5, -77.25), QPointF(5000, 2500)}) {
            const QPointF s = vp.world_to_screen(p.x(), p.y());
            const QPointF back = vp.screen_to_world(s.x(), s.y());
            // The tolerance grows with the coordinate, about 5e-6 at 5000, while the added 1 keeps
            // it above zero at the origin.
            QVERIFY(std::abs(back.x() - p.x()) < 1e-9 * (1 + std::abs(p.x())));
            QVERIFY(std::abs(back.y() - p.y()) < 1e-9 * (1 + std::abs(p.y())));
        }
    }

    // Zero, negative and non-finite values are ignored, so the defaults survive. A zero scale
    // would leave screen_to_world without an inverse.
    void rejects_unusable_assignments() {
        ViewportManager vp;
        vp.set_scale_factor(0.0);
        vp.set_scale_factor(-2.0);
        vp.set_scale_factor(std::numeric_limits<double>::quiet_NaN());
        vp.set_offset_x(std::numeric_limits<double>::infinity());
        QCOMPARE(vp.scale_factor(), 1.0);
        QCOMPARE(vp.offset_x(), 50.0);
    }

    void visibility_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("margin");
        QTest::addColumn<bool>("visible");
        // Default mapping: screen = world + 50, view 800 x 600.
        QTest::newRow("origin") << 0.0 << 0.0 << 0.0 << true;
        // Edges count as visible: -50 maps to screen 0, and in the right edge row 750 and 550 map
        // to exactly 800 and 600.
        QTest::newRow("left edge") << -50.0 << 0.0 << 0.0 << true;
        QTest::newRow("just left") << -50.5 << 0.0 << 0.0 << false;
        QTest::newRow("right edge") << 750.0 << 550.0 << 0.0 << true;
        QTest::newRow("beyond right") << 760.0 << 0.0 << 0.0 << false;
        // The margin is in screen pixels and widens the view: 760 maps to 810, which is within 800
        // + 10.
        QTest::newRow("within margin") << 760.0 << 0.0 << 10.0 << true;
        QTest::newRow("below") << 0.0 << 551.0 << 0.0 << false;
    }
    void visibility() {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, margin);
        QFETCH(bool, visible);
        ViewportManager vp;
        QCOMPARE(vp.is_point_visible(x, y, margin), visible);
    }

    void visible_world_bounds() {
        ViewportManager vp;
        vp.set_scale_factor(2.0);
        const BoundingBox b = vp.get_visible_world_bounds();
        // The screen corners are mapped back: (0 - 50) / 2 = -25, (800 - 50) / 2 = 375 and (600 -
        // 50) / 2 = 275.
        QCOMPARE(b.min_x, -25.0);
        QCOMPARE(b.min_y, -25.0);
        QCOMPARE(b.max_x, 375.0);
        QCOMPARE(b.max_y, 275.0);
    }

    void zone_bounds_helpers() {
        const ZoneRecord zone = rectangle(10, 20, 30, 40);
        const BoundingBox b = *ViewportManager::calculate_zone_bounds(zone);
        QCOMPARE(b.min_x, 10.0);
        QCOMPARE(b.max_y, 60.0);
        QCOMPARE(*ViewportManager::calculate_zone_center(zone), QPointF(25, 40));
        // A default-constructed record has no centre, so the helper returns an empty optional.
        QVERIFY(!ViewportManager::calculate_zone_center(ZoneRecord()));
        ViewportManager vp;
        QCOMPARE(vp.scale_factor(), 1.0); // helpers leave the viewport alone
    }

    void viewport_info() {
        ViewportManager vp;
        Json info = vp.get_viewport_info();
        // Without a zone both keys hold null.
        QVERIFY(info["zone_bounds"].is_null());
        QVERIFY(info["zone_center"].is_null());
        vp.set_zone(rectangle(0, 0, 400, 200));
        info = vp.get_viewport_info();
        QCOMPARE(info["scale_factor"].get<double>(), 1.4);
        QCOMPARE(info["view_width"].get<int>(), 800);
        // Bounds are written as min x, min y, max x, max y.
        QCOMPARE(info["zone_bounds"], Json::array({0.0, 0.0, 400.0, 200.0}));
        QCOMPARE(info["zone_center"], Json::array({200.0, 100.0}));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc file has to be included after
// its definition.
DZ_TEST_MAIN(TestViewportManager)
#include "tst_viewport_manager.moc"
