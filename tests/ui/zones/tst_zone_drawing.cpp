/*
 * Checks zone drawing by calling the managers and the renderer directly, with no mouse or key
 * events. Snapping runs on a GridManager alone; the other drawing tests take the DrawingManager of
 * a fixture's view, which picks among the zones stored there. Points pass from add_point() into
 * the outline that finish_drawing() returns as a record. Slots ending in _data supply the rows for
 * the slot they are named after.
 */
#include "zones_fixture.h"

#include "ui/zones/drawing_manager.h"
#include "ui/zones/grid_manager.h"
#include "ui/zones/zones_renderer.h"

#include <QPainter>

using namespace divuzez;
using divuzez::test::square;
using divuzez::test::zone_with;
using divuzez::test::ZonesFixture;

class TestZoneDrawing : public QObject {
    Q_OBJECT

private slots:
    void snapping_data();
    void snapping();
    void grid_size_refusals();
    void vertex_hit_square();
    void shared_corner_picks_earlier_zone();
    void drawing_needs_three_points_and_undo();
    void names_repeat_after_deletions();
    void zone_labels_data();
    void zone_labels();
    void paints_zones_and_selection();
};

// Rounds each coordinate to a multiple of the starting grid size, 10, with halves going to the
// even multiple: 15 / 10 = 1.5 and 25 / 10 = 2.5 both become 2, so both give 20. Rounding halves
// upwards would give 30 for the second.
void TestZoneDrawing::snapping_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("snapped");
    QTest::newRow("halves go to even (up)") << QPointF(15, 25) << QPointF(20, 20);
    QTest::newRow("nearest") << QPointF(14, 26) << QPointF(10, 30);
    QTest::newRow("half to zero") << QPointF(5, -5) << QPointF(0, 0);
}

void TestZoneDrawing::snapping() {
    QFETCH(QPointF, point);
    QFETCH(QPointF, snapped);
    GridManager grid(nullptr);
    QCOMPARE(grid.snap_to_grid(point), snapped);
    grid.set_snap_enabled(false);
    QCOMPARE(grid.snap_to_grid(point), point);
}

void TestZoneDrawing::grid_size_refusals() {
    GridManager grid(nullptr);
    QVERIFY(!grid.set_grid_size(0));
    QVERIFY(!grid.set_grid_size(-4));
    // Ten is already in force, so the call reports false: true means the size really changed, not
    // merely that the value was valid.
    QVERIFY(!grid.set_grid_size(10));
    QCOMPARE(grid.get_grid_size(), 10);
    QVERIFY(grid.set_grid_size(12));
    QCOMPARE(grid.get_grid_size(), 12);
}

void TestZoneDrawing::vertex_hit_square() {
    ZonesFixture f;
    f.set_zones({zone_with(square(100, 100, 50))});
    DrawingManager& drawing = f.view->drawing_manager();
    // The reach is 8 along each axis, not a radius: (108, 108) is about 11.3 from the corner at
    // (100, 100) and still hits, while 109 is one too far.
    QVERIFY(drawing.select_point_at_position(QPointF(108, 108)));
    QVERIFY(!drawing.select_point_at_position(QPointF(109, 100)));
    QVERIFY(!drawing.is_dragging_point());
}

void TestZoneDrawing::shared_corner_picks_earlier_zone() {
    ZonesFixture f;
    f.set_zones({zone_with(square(0, 0, 100)), zone_with(square(100, 100, 100))});
    DrawingManager& drawing = f.view->drawing_manager();
    QVERIFY(drawing.select_point_at_position(QPointF(100, 100)));
    // The pair is zone index, then vertex index. The point is vertex 2 of the first square and
    // vertex 0 of the second, and the lower zone index wins.
    QCOMPARE(drawing.selected_point(), (std::optional<std::pair<int, int>>({0, 2})));
}

void TestZoneDrawing::drawing_needs_three_points_and_undo() {
    ZonesFixture f;
    DrawingManager& drawing = f.view->drawing_manager();
    drawing.add_point(1, 1); // not drawing: ignored
    drawing.start_zone_drawing();
    drawing.add_point(0, 0);
    drawing.add_point(100, 0);
    // A refused finish keeps the two points and stays in drawing mode, so the outline can be
    // continued.
    QVERIFY(!drawing.finish_drawing());
    QVERIFY(drawing.is_drawing());
    drawing.add_point(100, 100);
    QVERIFY(drawing.undo_last_point());
    QCOMPARE(drawing.current_points().size(), 2);
    drawing.add_point(100, 100);
    drawing.add_point(0, 100);
    const std::optional<ZoneRecord> zone = drawing.finish_drawing();
    QVERIFY(zone);
    QCOMPARE(zone->points(), square(0, 0, 100));
    // The canvas adds it to the design; the manager only drew it.
    QVERIFY(f.view->zones().isEmpty());
    QVERIFY(!drawing.is_drawing());
    QVERIFY(!drawing.undo_last_point());
}

void TestZoneDrawing::names_repeat_after_deletions() {
    ZonesFixture f;
    f.set_zones({zone_with(square(0, 0, 10), "Zone 1"), zone_with(square(50, 0, 10), "Zone 2")});
    f.view->set_selected_zone_index(0);
    // One zone remains, so the next is numbered from that count: "Zone 2" with colour index 1. The
    // name then duplicates the survivor's, so names must not serve as keys.
    f.view->delete_selected_zone();
    DrawingManager& drawing = f.view->drawing_manager();
    drawing.start_zone_drawing();
    for (const QPointF& point : square(200, 200, 40)) {
        drawing.add_point(point.x(), point.y());
    }
    const std::optional<ZoneRecord> zone = drawing.finish_drawing();
    QCOMPARE(zone->name_or({}), QStringLiteral("Zone 2"));
    QCOMPARE(zone->color_index_or(-1), 1);
}

void TestZoneDrawing::zone_labels_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("label");
    QTest::newRow("hand-drawn")
        << R"({"name": "Zone 1", "target_spl": 85.0, "ceiling_height": 9.0})"
        << "Zone 1 (85.0dB) (H: 9.0ft)";
    QTest::newRow("integer level and room")
        << R"({"name": "Lobby", "target_spl": 80, "room_name": "Bar"})"
        << "Lobby (80dB) (Bar)";
    QTest::newRow("with height")
        << R"({"name": "Lobby", "target_spl": 80, "room_name": "Bar", "ceiling_height": 12.5})"
        << "Lobby (80dB) (Bar) (H: 12.5ft)";
    // A null height adds nothing, and a missing name is built from the index passed in: 3 gives
    // "Zone 4".
    QTest::newRow("defaults") << R"({"ceiling_height": null})"
                              << "Zone 4 (85dB)";
}

void TestZoneDrawing::zone_labels() {
    QFETCH(QString, record);
    QFETCH(QString, label);
    const ZoneRecord zone(*json_io::parse(record.toStdString()));
    QCOMPARE(ZonesRenderer::zone_label_text(zone, 3), label);
}

void TestZoneDrawing::paints_zones_and_selection() {
    ZonesFixture f;
    f.set_zones({zone_with(square(100, 100, 200), "A"),
                 zone_with(QPolygonF({QPointF(500, 500), QPointF(600, 500)}))});
    f.view->set_selected_zone_index(0);
    // Grid lines could otherwise colour the sampled pixels.
    f.canvas().grid_manager().set_visible(false);
    QImage frame(800, 600, QImage::Format_ARGB32);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    f.canvas().render_content(painter);
    painter.end();
    // Fill in the zone colour, the selected outline in light green.
    const QColor fill = frame.pixelColor(130, 250);
    // White has equal green and red, so more green than red proves that the inside was filled.
    QVERIFY(fill.green() > fill.red());
    QCOMPARE(frame.pixelColor(100, 250).rgb(), QColor(0, 200, 0).rgb());
    // The two-vertex zone is not painted (only its vertex dots).
    QCOMPARE(frame.pixelColor(550, 500), QColor(Qt::white));
}

DZ_TEST_MAIN(TestZoneDrawing)
#include "tst_zone_drawing.moc"
