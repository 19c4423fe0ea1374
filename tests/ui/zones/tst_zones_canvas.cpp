/*
 * Sends mouse, wheel and key events to the zones canvas and checks their effect on the view, the
 * scale, the scroll bars and the undo history. Event positions are widget pixels, which the canvas
 * turns into unzoomed coordinates before they reach the zones. Tests that rely on scroll bars call
 * update_canvas_size() after setting the zoom, to give the bars their range. Calibration opens
 * modal dialogs from inside a click, so their answers have to be queued in DialogScript
 * beforehand.
 */
#include "support/dialog_script.h"
#include "zones_fixture.h"

#include "ui/zones/drawing_manager.h"
#include "ui/zones/grid_manager.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QUndoStack>
#include <QWheelEvent>

using namespace divuzez;
using divuzez::test::DialogScript;
using divuzez::test::square;
using divuzez::test::zone_with;
using divuzez::test::ZonesFixture;

namespace {

void click(QWidget& widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(&widget, button, Qt::NoModifier, pos);
}

void wheel(QWidget& widget, QPoint pos, QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
    // The pixel delta is left empty, so the angle alone describes the movement. sendEvent()
    // delivers at once, which lets a test check the result on its next line.
    QWheelEvent event(pos, widget.mapToGlobal(pos), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

class TestZonesCanvas : public QObject {
    Q_OBJECT

private slots:
    void drawing_a_zone_at_zoom();
    void right_click_with_two_vertices_cancels();
    void space_drag_pans_instead_of_adding_vertices();
    void click_selection();
    void vertex_drag_updates_area_and_undo_restores();
    void wheel_zoom_limits_data();
    void wheel_zoom_limits();
    void trackpad_scrolls_and_alt_zooms();
    void zoom_steps_keep_the_centre();
    void fit_to_view_data();
    void fit_to_view();
    void calibration_sets_scale();
    void calibration_refusals_data();
    void calibration_refusals();
    void grid_keys();
    void delete_key();
    void arrow_keys_scroll();
};

void TestZonesCanvas::drawing_a_zone_at_zoom() {
    ZonesFixture f;
    f.set_zones({zone_with(square(500, 500, 20), "One"), zone_with(square(600, 600, 20))});
    // Snapping would move the vertices onto the grid and hide how positions are converted.
    f.canvas().grid_manager().set_snap_enabled(false);
    f.canvas().set_zoom_factor(2.0);
    f.canvas().update_canvas_size();
    f.view->start_zone_drawing();
    QSignalSpy modified(f.view.get(), &ZonesView::zones_modified);
    click(f.canvas(), QPoint(301, 199));
    // At zoom 2 the click falls on (150.5, 99.5), and the fraction is cut off, not rounded: 301 /
    // 2 gives 150 and 199 / 2 gives 99.
    QCOMPARE(f.view->drawing_manager().current_points().first(), QPointF(150, 99));
    click(f.canvas(), QPoint(600, 199));
    click(f.canvas(), QPoint(600, 500));
    // With three vertices placed, the right click closes the outline and the zone joins the
    // design. Numbering follows the two zones already there, hence "Zone 3" and colour index 2.
    click(f.canvas(), QPoint(10, 10), Qt::RightButton);
    QCOMPARE(f.view->zones().size(), 3);
    const ZoneRecord drawn = f.view->zones()[2];
    QCOMPARE(drawn.name_or({}), QStringLiteral("Zone 3"));
    QCOMPARE(drawn.color_index_or(-1), 2);
    QCOMPARE(drawn.id_text().size(), 36);
    // Without a calibration the key is written but holds no number, so a caller has to test the
    // value and not just the key.
    QVERIFY(drawn.contains("area"));
    QVERIFY(!drawn.area().has_value()); // not calibrated
    QCOMPARE(f.view->selected_zone_index(), std::optional<int>(2));
    // Placing vertices does not count as a modification; the one signal comes from adding the
    // finished zone.
    QCOMPARE(modified.count(), 1);
    QVERIFY(!f.view->drawing_manager().is_drawing());
}

void TestZonesCanvas::right_click_with_two_vertices_cancels() {
    ZonesFixture f;
    click(f.canvas(), QPoint(50, 50), Qt::RightButton); // idle: nothing happens
    f.view->start_zone_drawing();
    click(f.canvas(), QPoint(100, 100));
    click(f.canvas(), QPoint(200, 100));
    // Two vertices cannot make a zone, so the right click throws them away and ends drawing.
    // DrawingManager::finish_drawing() on its own would refuse and stay in drawing mode.
    click(f.canvas(), QPoint(10, 10), Qt::RightButton);
    QVERIFY(f.view->zones().isEmpty());
    QVERIFY(!f.view->drawing_manager().is_drawing());
}

void TestZonesCanvas::space_drag_pans_instead_of_adding_vertices() {
    ZonesFixture f;
    // At this zoom the canvas is wider than the viewport, so the scroll bar has room to move both
    // ways from 300.
    f.canvas().set_zoom_factor(3.0);
    f.canvas().update_canvas_size();
    f.view->horizontalScrollBar()->setValue(300);
    f.view->start_zone_drawing();
    QTest::keyPress(&f.canvas(), Qt::Key_Space);
    QTest::mousePress(&f.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 300));
    // Built by hand so that the move reports the left button as held, which is what makes it a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(450, 300),
                     f.canvas().mapToGlobal(QPointF(450, 300)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&f.canvas(), &move);
    QTest::mouseRelease(&f.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(450, 300));
    QTest::keyRelease(&f.canvas(), Qt::Key_Space);
    QVERIFY(f.view->drawing_manager().current_points().isEmpty());
    // The content follows the pointer: a move of 50 to the left, from 500 to 450, raises the bar
    // from 300 to 350.
    QCOMPARE(f.view->horizontalScrollBar()->value(), 350);
}

void TestZonesCanvas::click_selection() {
    ZonesFixture f;
    f.set_zones({zone_with(square(100, 100, 200)), zone_with(square(150, 150, 200))});
    QSignalSpy selection(f.view.get(), &ZonesView::selection_changed);
    click(f.canvas(), QPoint(700, 500)); // nothing selected: no signal
    QCOMPARE(selection.count(), 0);
    click(f.canvas(), QPoint(200, 200)); // inside both: the earlier wins
    QCOMPARE(f.view->selected_zone_index(), std::optional<int>(0));
    // The first square ends at 300 and the second reaches from 150 to 350, so just the second
    // contains this point.
    click(f.canvas(), QPoint(320, 320));
    QCOMPARE(f.view->selected_zone_index(), std::optional<int>(1));
    click(f.canvas(), QPoint(700, 500));
    QCOMPARE(f.view->selected_zone_index(), std::nullopt);
    // Two selections and one deselection. The first click on empty canvas changed nothing and so
    // is not counted.
    QCOMPARE(selection.count(), 3);
}

void TestZonesCanvas::vertex_drag_updates_area_and_undo_restores() {
    ZonesFixture f;
    f.scale().set_scale_factor(10.0);
    f.set_zones({zone_with(square(100, 100, 100))});
    f.canvas().set_grid_size(10);
    QSignalSpy modified(f.view.get(), &ZonesView::zones_modified);
    // A press and release without moving puts the vertex on the grid at the pointer.
    QTest::mouseClick(&f.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(206, 204));
    // The press at (206, 204) is near enough to pick the corner at (200, 200), and on a grid of 10
    // the pointer position rounds to (210, 200).
    QCOMPARE(f.view->zones()[0].points()[2], QPointF(210, 200));
    // The outline is now a trapezoid with parallel sides of 100 and 110 and a height of 100, or
    // 10,500 square pixels. At 10 pixels a foot, 100 square pixels make a square foot, which gives
    // 105.
    QCOMPARE(f.view->zones()[0].area(), std::optional<double>(105.0));
    QCOMPARE(modified.count(), 1);
    QUndoStack& history = f.design().undo_stack();
    QCOMPARE(history.undoText(), QStringLiteral("Move Corner of 'Zone'"));
    history.undo();
    // The outline and the area are back as they were stored (no area yet).
    QCOMPARE(f.view->zones()[0].points()[2], QPointF(200, 200));
    QVERIFY(!f.view->zones()[0].contains("area"));
    // Press and release together made one step, so after a single undo the history has nothing
    // further to take back.
    QVERIFY(!history.canUndo());
    history.redo();
    QCOMPARE(f.view->zones()[0].area(), std::optional<double>(105.0));
}

// One wheel notch, an angle of 120, adds or subtracts 0.1 and does not multiply the zoom. The
// result is held between 0.1 and 5.0.
void TestZonesCanvas::wheel_zoom_limits_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("expected");
    QTest::newRow("in") << 1.0 << 120 << 1.1;
    QTest::newRow("out") << 1.0 << -120 << 0.9;
    QTest::newRow("at the top") << 5.0 << 120 << 5.0;
    QTest::newRow("at the bottom") << 0.1 << -120 << 0.1;
}

void TestZonesCanvas::wheel_zoom_limits() {
    QFETCH(double, zoom);
    QFETCH(int, delta);
    QFETCH(double, expected);
    ZonesFixture f;
    f.canvas().set_zoom_factor(zoom);
    f.canvas().update_canvas_size();
    QSignalSpy zoomed(&f.canvas(), &ZonesCanvas::zoom_changed);
    wheel(f.canvas(), QPoint(100, 100), QPoint(0, delta));
    QVERIFY(qFuzzyCompare(f.canvas().zoom_factor(), expected));
    // The signal is emitted even at a limit, where the zoom stays as it was, so listeners must
    // accept a repeated value.
    QCOMPARE(zoomed.count(), 1);
}

void TestZonesCanvas::trackpad_scrolls_and_alt_zooms() {
    ZonesFixture f;
    f.canvas().set_zoom_factor(3.0);
    f.canvas().update_canvas_size();
    f.view->verticalScrollBar()->setValue(200);
    // An angle of 40 is less than a notch and scrolls by that amount, 200 - 40 = 160. With Alt
    // held the same angle zooms by a full step of 0.1.
    wheel(f.canvas(), QPoint(100, 300), QPoint(0, 40));
    QCOMPARE(f.canvas().zoom_factor(), 3.0);
    QCOMPARE(f.view->verticalScrollBar()->value(), 160);
    wheel(f.canvas(), QPoint(100, 300), QPoint(0, 40), Qt::AltModifier);
    QVERIFY(qFuzzyCompare(f.canvas().zoom_factor(), 3.1));
}

void TestZonesCanvas::zoom_steps_keep_the_centre() {
    ZonesFixture f;
    f.canvas().set_zoom_factor(2.0);
    f.canvas().update_canvas_size();
    f.view->horizontalScrollBar()->setValue(400);
    f.view->verticalScrollBar()->setValue(300);
    const QSize viewport = f.view->viewport()->size();
    // The canvas point in the middle of the viewport, in unzoomed units. With a viewport 800 wide
    // it is (400 + 400) / 2 = 400; at zoom 2.1 the bar must then stand at 400 * 2.1 - 400 = 440 to
    // keep it there. The halves use integer division here and below, so the two must change
    // together.
    const QPointF centre((400 + viewport.width() / 2) / 2.0, (300 + viewport.height() / 2) / 2.0);
    f.view->zoom_in();
    QVERIFY(qFuzzyCompare(f.canvas().zoom_factor(), 2.1));
    QCOMPARE(f.view->horizontalScrollBar()->value(), int(centre.x() * 2.1 - viewport.width() / 2));
    QCOMPARE(f.view->verticalScrollBar()->value(), int(centre.y() * 2.1 - viewport.height() / 2));
    f.view->reset_zoom();
    QCOMPARE(f.canvas().zoom_factor(), 1.0);
}

void TestZonesCanvas::fit_to_view_data() {
    QTest::addColumn<QPolygonF>("outline");
    QTest::addColumn<double>("expected");
    QTest::newRow("no content") << QPolygonF() << 1.0;
    QTest::newRow("small content never zooms in") << square(0, 0, 100) << 1.0;
    QTest::newRow("tall content") << QPolygonF({QPointF(0, 0), QPointF(1200, 0), QPointF(0, 1500)})
                                  << 0.0; // computed from the viewport below
}

void TestZonesCanvas::fit_to_view() {
    QFETCH(QPolygonF, outline);
    QFETCH(double, expected);
    ZonesFixture f;
    if (!outline.isEmpty()) {
        f.set_zones({zone_with(outline)});
    }
    const QSize viewport = f.view->viewport()->size();
    if (expected == 0.0) {
        // The content gets 40 added to each dimension, and the smaller ratio wins so that both
        // fit. A viewport of 800 by 600 would give min(0.645, 0.390), so the height decides.
        expected = std::min(viewport.width() / 1240.0, viewport.height() / 1540.0);
    }
    // Starts away from 1.0, so that a fit that did nothing would fail the rows expecting 1.0.
    f.canvas().set_zoom_factor(3.0);
    f.view->fit_to_view();
    QVERIFY(qFuzzyCompare(f.canvas().zoom_factor(), expected));
    QCOMPARE(f.view->horizontalScrollBar()->value(), 0);
}

void TestZonesCanvas::calibration_sets_scale() {
    ZonesFixture f;
    // A plan must be loaded first, since start_calibration() refuses to begin without one.
    QVERIFY(f.load_plan(divuzez::test::floorplan("restaurant.png")));
    f.set_zones({zone_with(square(0, 0, 100))});
    f.canvas().set_zoom_factor(1.0);
    f.canvas().update_canvas_size();
    DialogScript dialogs;
    dialogs.answer("OK");       // "Calibrate Scale" instructions
    dialogs.answer_value(10.0); // the real length
    QVERIFY(f.view->start_calibration());
    QSignalSpy modified(f.view.get(), &ZonesView::zones_modified);
    click(f.canvas(), QPoint(100, 100));
    // The first click just records a point; the second completes the pair and opens the length
    // prompt.
    QCOMPARE(f.scale().calibration_points().size(), size_t(1));
    click(f.canvas(), QPoint(200, 100));
    QCOMPARE(dialogs.titles(), (QStringList{"Calibrate Scale", "Enter Real Length"}));
    // The clicks are 100 pixels apart and stand for 10 feet, so the scale is 10 pixels a foot. The
    // 100 pixel square is then 10 feet a side, and its area becomes 100.
    QCOMPARE(f.scale().get_scale_factor(), 10.0);
    QVERIFY(!f.scale().is_calibrating());
    QVERIFY(f.manager->has_unsaved_changes());
    QCOMPARE(f.view->zones()[0].area(), std::optional<double>(100.0));
    QCOMPARE(modified.count(), 1);
    // One step takes the scale and the areas back.
    f.design().undo_stack().undo();
    QCOMPARE(f.scale().get_scale_factor(), 12.0);
    QVERIFY(!f.view->zones()[0].contains("area"));
}

void TestZonesCanvas::calibration_refusals_data() {
    QTest::addColumn<QString>("case_name");
    QTest::newRow("no floor plan") << "no floor plan";
    QTest::newRow("escape after one point") << "escape";
    QTest::newRow("length prompt cancelled") << "cancel";
    QTest::newRow("same point twice") << "same point";
}

// Goes through the ways a calibration can stop early. The cases that reach the end must leave the
// scale at 12 and the project unmodified.
void TestZonesCanvas::calibration_refusals() {
    QFETCH(QString, case_name);
    ZonesFixture f;
    DialogScript dialogs;
    if (case_name == "no floor plan") {
        QVERIFY(!f.view->start_calibration());
        QCOMPARE(dialogs.titles(), QStringList{"No Floorplan"});
        return;
    }
    QVERIFY(f.load_plan(divuzez::test::floorplan("restaurant.png")));
    f.design().undo_stack().setClean(); // the plan is the saved state here
    dialogs.answer("OK");
    QVERIFY(f.view->start_calibration());
    click(f.canvas(), QPoint(100, 100));
    if (case_name == "escape") {
        QTest::keyClick(&f.canvas(), Qt::Key_Escape);
        QVERIFY(!f.scale().is_calibrating());
        dialogs.answer("OK");
        // Starting again must not inherit the point clicked before Escape, or the next single
        // click would complete a pair.
        f.view->start_calibration();
        QVERIFY(f.scale().calibration_points().empty());
    } else if (case_name == "cancel") {
        dialogs.answer(DialogScript::REJECT);
        click(f.canvas(), QPoint(300, 100));
        QCOMPARE(dialogs.titles().last(), QStringLiteral("Enter Real Length"));
    } else {
        dialogs.answer("OK");
        // Equal points are zero pixels apart, which yields no scale, so calibration ends with a
        // message.
        click(f.canvas(), QPoint(100, 100));
        QCOMPARE(dialogs.titles().last(), QStringLiteral("Calibration Failed"));
        QVERIFY(!f.scale().is_calibrating());
    }
    QCOMPARE(f.scale().get_scale_factor(), 12.0);
    QVERIFY(!f.manager->has_unsaved_changes());
}

void TestZonesCanvas::grid_keys() {
    ZonesFixture f;
    QSignalSpy changed(&f.canvas(), &ZonesCanvas::grid_state_changed);
    QTest::keyClick(&f.canvas(), Qt::Key_G);
    QVERIFY(!f.view->is_grid_visible());
    QVERIFY(f.view->is_snap_enabled());
    QTest::keyClick(&f.canvas(), Qt::Key_S); // grid hidden: consumed, no change
    QVERIFY(f.view->is_snap_enabled());
    // Shift makes no difference: the key shows the grid again, which is what lets the next S take
    // effect.
    QTest::keyClick(&f.canvas(), Qt::Key_G, Qt::ShiftModifier);
    QTest::keyClick(&f.canvas(), Qt::Key_S);
    QVERIFY(f.view->is_grid_visible());
    QVERIFY(!f.view->is_snap_enabled());
    // Hiding, showing and switching snap off make three; the S pressed while the grid was hidden
    // emits nothing.
    QCOMPARE(changed.count(), 3);
}

void TestZonesCanvas::delete_key() {
    ZonesFixture f;
    f.set_zones({zone_with(square(0, 0, 100))});
    QTest::keyClick(&f.canvas(), Qt::Key_Delete); // nothing selected
    QCOMPARE(f.view->zones().size(), 1);
    f.view->set_selected_zone_index(0);
    QSignalSpy status(&f.canvas(), &ZonesCanvas::status_message);
    QTest::keyClick(&f.canvas(), Qt::Key_Delete);
    QVERIFY(f.view->zones().isEmpty());
    // Immediate, but the status line says how to take it back.
    QCOMPARE(status.count(), 1);
    QVERIFY(status.at(0).at(0).toString().contains("Ctrl+Z"));
    f.design().undo_stack().undo();
    QCOMPARE(f.view->zones().size(), 1);
}

void TestZonesCanvas::arrow_keys_scroll() {
    ZonesFixture f;
    // At this zoom the canvas exceeds the viewport; otherwise the bars would have no range and
    // could not leave 0.
    f.canvas().set_zoom_factor(3.0);
    f.canvas().update_canvas_size();
    QTest::keyClick(&f.canvas(), Qt::Key_Right);
    QTest::keyClick(&f.canvas(), Qt::Key_Down);
    QVERIFY(f.view->horizontalScrollBar()->value() > 0);
    QVERIFY(f.view->verticalScrollBar()->value() > 0);
}

DZ_TEST_MAIN(TestZonesCanvas)
#include "tst_zones_canvas.moc"
