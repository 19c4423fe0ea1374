/*
 * Shows the floor plan and zones at a chosen zoom and turns mouse, wheel, pinch and key input into
 * panning, zooming and zone edits. Widget positions are divided by the zoom to get canvas
 * coordinates, which is what zones are stored in. A press goes to the first mode that claims it:
 * panning, calibration, outline pick, drawing, corner drag, then selection. Edits go through the
 * shared document, whose zones_changed signal comes back to on_zones_changed() and drops the
 * selection, so code that adds a zone selects it afterwards. Each change of zoom resizes the
 * widget before it scrolls, as the scroll range depends on the size.
 */
#include "ui/zones/zones_canvas.h"

#include "core/document/design_document.h"
#include "core/document/room_zones.h"
#include "core/floorplan/background_manager.h"
#include "core/floorplan/drawing_rooms.h"
#include "core/geometry/geometry_utils.h"
#include "core/geometry/scale_manager.h"
#include "core/support/formatting.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/input_prompt.h"
#include "ui/zones/drawing_manager.h"
#include "ui/zones/grid_manager.h"
#include "ui/zones/zones_renderer.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace divuzez {

// The creation order matters: the drawing manager is handed the grid manager by reference, so the
// grid manager has to exist first.
ZonesCanvas::ZonesCanvas(DesignDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), scale_manager_(document.scale()),
      log_(get_logger("zones_canvas")) {
    grid_manager_ = std::make_unique<GridManager>(this);
    background_manager_ = std::make_unique<BackgroundManager>([this] { update(); });
    drawing_manager_ =
        std::make_unique<DrawingManager>(scale_manager_, this, document_.zones(), *grid_manager_);
    renderer_ = std::make_unique<ZonesRenderer>(*this);
    // With Snap on, corners go to the drawing's end points near the pointer
    // (a few screen pixels away at any zoom) before the grid.
    drawing_manager_->set_end_point_snap([this](QPointF point) -> std::optional<QPointF> {
        const std::shared_ptr<const FloorPlan>& plan = background_manager_->floor_plan();
        if (!plan)
            return std::nullopt;
        // Turns a distance on screen into canvas units. At zoom 2 the reach is half of
        // END_POINT_SNAP_PIXELS, which covers the same width on screen as the full value at zoom
        // 1.
        return DrawingRooms::nearest_end_point(*plan, point, END_POINT_SNAP_PIXELS / zoom_factor_);
    });

    // Without tracking, Qt sends move events just while a button is held, and the drawing and
    // calibration previews couldn't follow the pointer between clicks.
    setMouseTracking(true);
    // The canvas needs keyboard focus for its shortcuts and for Space panning; this lets it take
    // focus by click as well as by Tab.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    // Qt delivers pinches to event() once the gesture is grabbed here.
    grabGesture(Qt::PinchGesture);

    // The two signals are treated differently. zones_changed means the list itself may differ, so
    // selection, drag and size are reset; zone_changed leaves the indexes valid and needs just a
    // repaint.
    connect(&document_, &DesignDocument::zones_changed, this, &ZonesCanvas::on_zones_changed);
    connect(&document_, &DesignDocument::zone_changed, this, [this] { update(); });
}

// Defined here, where the managers' headers are included, because unique_ptr needs the complete
// types to delete them.
ZonesCanvas::~ZonesCanvas() = default;

const QList<ZoneRecord>& ZonesCanvas::zones() const {
    return document_.zones();
}

void ZonesCanvas::on_zones_changed() {
    // Zones came or went (an edit, an undo): an index may now name another
    // zone, so the selection is dropped.
    if (selected_zone_index_) {
        selected_zone_index_.reset();
        emit selection_changed();
        emit delete_enabled_changed(false);
    }
    // A corner drag refers to its zone by index too, so it is ended for the same reason; nullopt
    // means there is no final position to apply.
    if (drawing_manager_->is_dragging_point()) {
        drawing_manager_->end_point_drag(std::nullopt);
    }
    update_canvas_size();
    update();
}

// Stores the clamped zoom and does nothing more: no resize, repaint or zoom_changed signal.
// zoom_around() is the way that does all of these.
void ZonesCanvas::set_zoom_factor(double zoom) {
    zoom_factor_ = std::clamp(zoom, MIN_ZOOM, MAX_ZOOM);
}

// True while some mode other than panning owns the pointer. The Space handling asks this so that
// it doesn't replace that mode's cursor with a hand.
bool ZonesCanvas::is_busy() const {
    return drawing_manager_->is_drawing() || scale_manager_.is_calibrating() || picking_outline_ ||
           drawing_manager_->is_dragging_point();
}

// Gives back the grid manager's answer and emits nothing; handle_key() emits grid_state_changed
// itself after calling this.
bool ZonesCanvas::toggle_grid() {
    return grid_manager_->toggle_grid();
}

bool ZonesCanvas::toggle_snap() {
    return grid_manager_->toggle_snap();
}

bool ZonesCanvas::set_grid_size(int size) {
    return grid_manager_->set_grid_size(size);
}

bool ZonesCanvas::set_line_color(const QColor& color) {
    const bool accepted = drawing_manager_->set_line_color(color);
    if (accepted) {
        update();
    }
    return accepted;
}

// Area in square real units, rounded to two decimals. The scale factor counts canvas units per
// real unit, so it is divided out twice: a 200 by 100 outline at factor 10 gives 20000 / 100 =
// 200. Anything that can't be measured, an exception included, gives 0.
double ZonesCanvas::calculate_area(const QPolygonF& points) const {
    try {
        const double factor = scale_manager_.get_scale_factor();
        // Written as !(factor > 0) so that NaN is turned away along with zero and negative
        // factors.
        if (points.size() < 3 || !(factor > 0)) {
            return 0.0;
        }
        const double pixels = calculate_polygon_area(std::span(points.constData(), points.size()));
        return format::round_decimals(pixels / (factor * factor), 2);
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error calculating area: {}", error.what());
        return 0.0;
    }
}

void ZonesCanvas::refresh_zone_area(int index) {
    if (index >= 0 && index < zones().size()) {
        ZoneRecord zone = zones()[index];
        zone.set_area(calculate_area(zone.points()));
    }
}

bool ZonesCanvas::delete_selected_zone() {
    if (!selected_zone_index_ || *selected_zone_index_ < 0 ||
        *selected_zone_index_ >= zones().size()) {
        LOG_WARNING(log_, "No zone selected to delete");
        return false;
    }
    // Taken before the delete, because afterwards the index no longer names this zone and the
    // status message still needs its name.
    const ZoneRecord zone = zones()[*selected_zone_index_];
    if (!document_.delete_zone_at(*selected_zone_index_)) {
        return false;
    }
    // The old index could now point at the next zone in the list, so it must not survive the
    // delete.
    selected_zone_index_.reset();
    update();
    emit zones_modified();
    emit selection_changed();
    emit panel_refresh_requested();
    emit status_message(QStringLiteral("Deleted zone '%1' \u2014 press Ctrl+Z to undo")
                            .arg(zone.name_or(QStringLiteral("Zone"))));
    return true;
}

void ZonesCanvas::cancel_drawing() {
    drawing_manager_->cancel_drawing();
    setCursor(Qt::ArrowCursor);
    update();
}

// --- geometry and scrolling -------------------------------------------------

QPointF ZonesCanvas::transform_point(QPointF view_point) const {
    // NaN and infinity can't be carried on into int conversions or zone coordinates, so such a
    // point becomes the origin.
    if (!std::isfinite(view_point.x()) || !std::isfinite(view_point.y())) {
        LOG_WARNING(log_, "transform_point given an invalid point");
        return {0, 0};
    }
    // Event positions are relative to the canvas widget, which itself moves inside the scroll
    // area, so no scroll offset is added. At zoom 1.5 the widget position (300, 150) becomes (200,
    // 100).
    return view_point / zoom_factor_;
}

// Cuts towards zero to whole canvas units, so 10.9 becomes 10. When zoomed in, neighbouring screen
// pixels can share one canvas pixel.
QPoint ZonesCanvas::canvas_pixel(QPointF view_point) const {
    const QPointF point = transform_point(view_point);
    return {int(std::trunc(point.x())), int(std::trunc(point.y()))};
}

// Without a scroll area the canvas counts as unscrolled, so both offsets are 0.
int ZonesCanvas::horizontal_scroll() const {
    return scroll_area_ ? scroll_area_->horizontalScrollBar()->value() : 0;
}

int ZonesCanvas::vertical_scroll() const {
    return scroll_area_ ? scroll_area_->verticalScrollBar()->value() : 0;
}

void ZonesCanvas::set_scroll(int x, int y) {
    if (scroll_area_) {
        // Scroll bars clamp to their range, so callers may pass negative or too large values. It
        // also means that a resize has to come before the scroll that depends on it.
        scroll_area_->horizontalScrollBar()->setValue(x);
        scroll_area_->verticalScrollBar()->setValue(y);
    }
}

QSize ZonesCanvas::viewport_size() const {
    // Without a scroll area the whole widget is the viewport.
    return scroll_area_ ? scroll_area_->viewport()->size() : size();
}

// The part on view in canvas units, for the renderer. Scrolled 300 pixels at zoom 2 in a viewport
// 800 wide, it starts at 150 and is 400 wide.
QRectF ZonesCanvas::get_visible_rect() const {
    const QSize viewport = viewport_size();
    return {horizontal_scroll() / zoom_factor_, vertical_scroll() / zoom_factor_,
            viewport.width() / zoom_factor_, viewport.height() / zoom_factor_};
}

// Sizes the widget to hold the minimum area, the floor plan and the zones' corners, all scaled by
// the zoom. The extent is measured from the origin to the right and down, so corners at negative
// coordinates don't enlarge it.
void ZonesCanvas::update_canvas_size() {
    double width = MIN_WIDTH;
    double height = MIN_HEIGHT;
    const QSize plan = background_manager_->get_background_size();
    width = std::max(width, double(plan.width()));
    height = std::max(height, double(plan.height()));
    for (const ZoneRecord& zone : zones()) {
        for (const QPointF& point : zone.points()) {
            if (std::isfinite(point.x()) && std::isfinite(point.y())) {
                // Leaves 50 canvas units beyond the outermost corner: one at x = 3000 asks for a
                // width of 3050, or 1525 pixels at zoom 0.5.
                width = std::max(width, point.x() + 50);
                height = std::max(height, point.y() + 50);
            }
        }
    }
    // Widgets cannot be larger than this; a zone far away must not break the view.
    constexpr double LARGEST = 16'000'000;
    // The cap is applied while the value is still a double, since converting one beyond the range
    // of int is undefined.
    const QSize size(int(std::min(std::trunc(width * zoom_factor_), LARGEST)),
                     int(std::min(std::trunc(height * zoom_factor_), LARGEST)));
    // The minimum goes first: resize() can't go below the current minimum, so the canvas could not
    // shrink with the two calls swapped.
    setMinimumSize(size);
    resize(size);
}

// Zooms so that canvas_point ends up at viewport_anchor. The scroll needed is the point times the
// new zoom, less the anchor: point 400 held at viewport position 300 at zoom 1.5 gives 600 - 300 =
// 300.
void ZonesCanvas::zoom_around(double new_zoom, QPointF canvas_point, QPointF viewport_anchor) {
    zoom_factor_ = std::clamp(new_zoom, MIN_ZOOM, MAX_ZOOM);
    // The scroll bars take their range from the new size. Scrolling first would clamp the position
    // to the old range.
    update_canvas_size();
    set_scroll(int(std::trunc(canvas_point.x() * zoom_factor_ - viewport_anchor.x())),
               int(std::trunc(canvas_point.y() * zoom_factor_ - viewport_anchor.y())));
    update();
    emit zoom_changed(zoom_factor_);
}

// Holds the canvas point in the middle of the viewport still. Scrolled 200 pixels at zoom 2 in a
// viewport 800 wide, that point is (200 + 400) / 2 = 300. Going to zoom 1 would need a scroll of
// 300 - 400 = -100, which the bar clamps to 0, so near the edges the centre can shift.
void ZonesCanvas::zoom_keeping_centre(double new_zoom) {
    const QSize viewport = viewport_size();
    const QPointF centre(viewport.width() / 2, viewport.height() / 2);
    const QPointF point((horizontal_scroll() + centre.x()) / zoom_factor_,
                        (vertical_scroll() + centre.y()) / zoom_factor_);
    zoom_around(new_zoom, point, centre);
}

void ZonesCanvas::zoom_in() {
    zoom_keeping_centre(std::min(zoom_factor_ + ZOOM_INCREMENT, MAX_ZOOM));
}

void ZonesCanvas::zoom_out() {
    zoom_keeping_centre(std::max(zoom_factor_ - ZOOM_INCREMENT, MIN_ZOOM));
}

void ZonesCanvas::reset_zoom() {
    zoom_keeping_centre(1.0);
}

// Picks the zoom at which everything from the origin to the furthest corner fits, and scrolls to
// the top left. It shrinks but doesn't enlarge past 100%, and MIN_ZOOM still applies, so very
// large content can remain partly out of view.
void ZonesCanvas::fit_to_view() {
    double width = 0;
    double height = 0;
    const QSize plan = background_manager_->get_background_size();
    width = plan.width();
    height = plan.height();
    bool content = background_manager_->has_background();
    for (const ZoneRecord& zone : zones()) {
        for (const QPointF& point : zone.points()) {
            if (std::isfinite(point.x()) && std::isfinite(point.y())) {
                width = std::max(width, point.x());
                height = std::max(height, point.y());
                content = true;
            }
        }
    }
    // The margin is added just when there is content; an empty canvas keeps a size of zero and
    // falls through to zoom 1.
    if (content) {
        width += 40;
        height += 40;
    }
    double zoom = 1.0;
    if (width > 0 && height > 0) {
        const QSize viewport = viewport_size();
        // The tighter direction decides. Content of 1960 by 960 grows to 2000 by 1000 with the
        // margin; in a 1000 by 800 viewport the ratios are 0.5 and 0.8, so the zoom becomes 0.5.
        zoom = std::max(MIN_ZOOM,
                        std::min({1.0, viewport.width() / width, viewport.height() / height}));
    }
    zoom_factor_ = zoom;
    update_canvas_size();
    set_scroll(0, 0);
    update();
    emit zoom_changed(zoom_factor_);
}

// --- painting ---------------------------------------------------------------

void ZonesCanvas::render_content(QPainter& painter) const {
    renderer_->render_all(painter, get_visible_rect());
}

void ZonesCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip is set before scaling because the event's rectangle is in widget pixels. After
    // scale() the painter works in canvas units, as render_content() expects.
    painter.setClipRect(event->rect());
    painter.scale(zoom_factor_, zoom_factor_);
    render_content(painter);
}

// --- mouse ------------------------------------------------------------------

void ZonesCanvas::restore_idle_cursor() {
    setCursor(Qt::ArrowCursor);
}

void ZonesCanvas::mousePressEvent(QMouseEvent* event) {
    // Qt doesn't support exceptions passing through its event handling, so they are caught and
    // logged here, as in the other mouse and key handlers.
    try {
        handle_press(event);
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error handling mouse press: {}", error.what());
        restore_idle_cursor();
    }
}

// The order of the tests is the priority of the modes. Each branch returns, so one press does one
// thing.
void ZonesCanvas::handle_press(QMouseEvent* event) {
    last_mouse_pos_ = event->position().toPoint();
    const Qt::MouseButtons buttons = event->buttons();
    // Tested first, so the view can be panned in the middle of a drawing or calibration without
    // placing a point. buttons() holds what is down now, whereas button() further down is the one
    // that caused this event.
    if (buttons & Qt::MiddleButton || (space_pressed_ && buttons & Qt::LeftButton)) {
        panning_ = true;
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    const QPoint point = canvas_pixel(event->position());
    const bool left = event->button() == Qt::LeftButton;
    if (scale_manager_.is_calibrating() && left) {
        handle_calibration_click(point);
        return;
    }
    if (picking_outline_ && left) {
        // The outline search gets the exact position, not the whole-pixel point the other modes
        // use.
        make_zone_from_outline(transform_point(event->position()));
        return;
    }
    if (drawing_manager_->is_drawing() && left) {
        drawing_manager_->add_point(point.x(), point.y());
        update();
        return;
    }
    // Corners are tried before zones: a press on a corner may also lie inside a zone and would
    // otherwise just select it.
    if (left && drawing_manager_->select_point_at_position(point)) {
        update();
        return;
    }
    if (event->button() == Qt::RightButton && drawing_manager_->is_drawing()) {
        finish_or_cancel_drawing();
        return;
    }
    if (left) {
        select_zone_at(point);
        update();
    }
}

// Selects the first zone in list order that contains the point, so where zones overlap the earlier
// one wins. A click outside them all clears the selection.
void ZonesCanvas::select_zone_at(QPointF point) {
    for (int index = 0; index < zones().size(); ++index) {
        const QPolygonF outline = zones()[index].points();
        // Fewer than three corners enclose nothing, so there is no inside to hit.
        if (outline.size() < 3) {
            continue;
        }
        if (point_inside_polygon(point, std::span(outline.constData(), outline.size()))) {
            selected_zone_index_ = index;
            emit selection_changed();
            emit delete_enabled_changed(true);
            return;
        }
    }
    const bool had_selection = selected_zone_index_.has_value();
    selected_zone_index_.reset();
    // Clicking empty canvas again and again emits nothing, as there was no selection to lose.
    if (had_selection) {
        emit selection_changed();
        emit delete_enabled_changed(false);
    }
}

void ZonesCanvas::start_outline_pick() {
    // An unfinished drawing is dropped so that the two modes don't run together.
    drawing_manager_->cancel_drawing();
    picking_outline_ = true;
    setCursor(Qt::PointingHandCursor);
    // Esc reaches handle_key() just when the canvas has focus, and the pick was probably started
    // from elsewhere in the window.
    setFocus();
    emit status_message(QStringLiteral("Zone from Outline \u2014 click inside a room of the "
                                       "drawing \u00B7 Esc to cancel"));
}

void ZonesCanvas::make_zone_from_outline(QPointF point) {
    // The pick is good for one click: it ends before the search, so a miss ends it too and has to
    // be started again.
    picking_outline_ = false;
    restore_idle_cursor();
    const std::shared_ptr<const FloorPlan>& plan = background_manager_->floor_plan();
    const std::optional<DrawingRoom> room =
        plan ? DrawingRooms::room_at(*plan, point) : std::nullopt;
    if (!room) {
        emit status_message(QStringLiteral("No closed outline of the drawing there"));
        return;
    }
    // Assigned once the room is in the document, because on_zones_changed() clears the selection
    // when the document announces a change.
    selected_zone_index_ = RoomZones::add_room(document_, *room);
    update_canvas_size();
    emit zones_modified();
    emit selection_changed();
    emit panel_refresh_requested();
    update();
}

// Ends a drawing on a right click: three or more corners become a zone, fewer are discarded.
void ZonesCanvas::finish_or_cancel_drawing() {
    try {
        if (drawing_manager_->current_points().size() >= 3) {
            if (std::optional<ZoneRecord> zone = drawing_manager_->finish_drawing()) {
                if (scale_manager_.is_calibrated()) {
                    zone->set_area(calculate_area(zone->points()));
                } else {
                    // Without a calibration no area is stored, rather than a figure worked out
                    // from a scale nobody has set.
                    zone->set_area(std::nullopt);
                }
                // Read before the zone is added: with four zones present, the new one appended to
                // the end gets index 4.
                const int index = int(zones().size());
                document_.add_zone(
                    *zone,
                    QStringLiteral("Draw Zone '%1'").arg(zone->name_or(QStringLiteral("Zone"))));
                // Set after add_zone(), since the document's change signal clears the selection.
                selected_zone_index_ = index;
                update_canvas_size();
                emit zones_modified();
                emit selection_changed();
                emit panel_refresh_requested();
            }
        } else {
            drawing_manager_->cancel_drawing();
        }
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error finishing drawing: {}", error.what());
        drawing_manager_->cancel_drawing();
    }
    restore_idle_cursor();
    update();
}

void ZonesCanvas::handle_calibration_click(QPoint point) {
    try {
        // False means the measurement isn't complete yet, so the canvas repaints with the point so
        // far and stays in calibration.
        if (!scale_manager_.add_calibration_point(point.x(), point.y())) {
            update();
            return;
        }
        // Requests a repaint before the question opens, so the last point can be painted while the
        // prompt waits.
        update();
        ask_calibration_length();
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error during calibration: {}", error.what());
        scale_manager_.cancel_calibration();
    }
    restore_idle_cursor();
    update();
}

// Asks for the real length and sets the scale from it. The failing ways out cancel the
// calibration; were it left running, handle_press() would go on taking left clicks as calibration
// points.
void ZonesCanvas::ask_calibration_length() {
    // A zero distance can't give a scale; the negated test turns NaN away as well.
    if (!(scale_manager_.get_calibration_distance_pixels() > 0)) {
        scale_manager_.cancel_calibration();
        AlertDialog::show_warning(this, QStringLiteral("Calibration Failed"),
                                  QStringLiteral("Both points are at the same place. Start the "
                                                 "calibration again and click two points that "
                                                 "are a known distance apart."));
        return;
    }
    const std::optional<double> feet = InputPrompt::get_double(
        this, QStringLiteral("Enter Real Length"),
        QStringLiteral("Enter the real-world length between your two points (in feet):"), 3.0, 0.1,
        1000.0, 2);
    if (!feet) {
        scale_manager_.cancel_calibration();
        return;
    }
    if (!scale_manager_.calculate_scale_from_calibration(*feet)) {
        scale_manager_.cancel_calibration();
        return;
    }
    emit calibration_completed();
    emit panel_refresh_requested();
}

void ZonesCanvas::mouseReleaseEvent(QMouseEvent* event) {
    try {
        // A pan ends on the release of any button and comes first, so that release isn't also
        // taken as the end of a corner drag.
        if (panning_) {
            panning_ = false;
            // With Space still held the next left press would pan again, so the open hand stays.
            setCursor(space_pressed_ ? Qt::OpenHandCursor : Qt::ArrowCursor);
            return;
        }
        if (event->button() == Qt::LeftButton && drawing_manager_->is_dragging_point()) {
            end_vertex_drag(canvas_pixel(event->position()));
        }
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error handling mouse release: {}", error.what());
    }
}

// Finishes a corner drag: places the corner, brings the area up to date, then records the whole
// drag as a single edit.
void ZonesCanvas::end_vertex_drag(QPoint point) {
    // Read before end_point_drag(), which ends the state this pair belongs to.
    const auto picked = drawing_manager_->selected_point();
    drawing_manager_->end_point_drag(QPointF(point));
    if (picked && picked->first < zones().size()) {
        refresh_zone_area(picked->first);
        const ZoneRecord zone = zones()[picked->first];
        // Recorded after the area refresh; drag_before() supplies the state to go back to, so the
        // steps in between aren't recorded here.
        document_.record_zone_edit(
            zone.id_text(), drawing_manager_->drag_before(),
            QStringLiteral("Move Corner of '%1'").arg(zone.name_or(QStringLiteral("Zone"))));
    }
    update_canvas_size();
    emit zones_modified();
    update();
}

void ZonesCanvas::mouseMoveEvent(QMouseEvent* event) {
    try {
        const QPoint position = event->position().toPoint();
        if (panning_) {
            // Positions are relative to the canvas, which moves with the scroll. Pressed at x =
            // 100 and moved to 110, delta is 10; scrolling back by 10 shifts the canvas right by
            // 10, the pointer is at 100 on it again, and 100 is what gets stored.
            const QPoint delta = position - last_mouse_pos_;
            set_scroll(horizontal_scroll() - delta.x(), vertical_scroll() - delta.y());
            // The canvas moved under the pointer by the scroll just made.
            last_mouse_pos_ = position - delta;
            return;
        }
        if (space_pressed_ && !is_busy()) {
            setCursor(Qt::OpenHandCursor);
        }
        const QPoint point = canvas_pixel(event->position());
        // Passed on for every move that isn't a pan, so the drawing manager knows the pointer
        // position even before a mode starts.
        drawing_manager_->set_mouse_position(point);
        if (drawing_manager_->is_dragging_point()) {
            drawing_manager_->drag_point_to(point.x(), point.y());
            update();
        } else if (drawing_manager_->is_drawing() || scale_manager_.is_calibrating()) {
            update();
        }
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error handling mouse move: {}", error.what());
    }
}

// --- wheel and pinch --------------------------------------------------------

void ZonesCanvas::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // Tells a mouse wheel from a touchpad. Qt reports a usual wheel notch as 120, so (0, 120)
    // zooms, while a small (0, 30) or any sideways movement scrolls, unless Alt is held, which
    // makes it zoom.
    const bool notch = std::abs(delta.y()) >= 120 && delta.x() == 0;
    if (!notch && !(event->modifiers() & Qt::AltModifier)) {
        // Pixel distances are used where the device gives them; otherwise the angle value itself
        // serves as a number of pixels.
        const QPoint pixels = event->pixelDelta().isNull() ? delta : event->pixelDelta();
        set_scroll(horizontal_scroll() - pixels.x(), vertical_scroll() - pixels.y());
        event->accept();
        return;
    }
    // With Alt held some platforms report the vertical wheel as horizontal.
    const int direction = delta.y() != 0 ? delta.y() : delta.x();
    // One event makes one zoom step however large its delta is: 240 zooms as far as 120.
    const double step = direction > 0 ? ZOOM_INCREMENT : -ZOOM_INCREMENT;
    const QPointF canvas_point = event->position() / zoom_factor_;
    // Taking off the scroll turns a canvas position into a viewport position: 900 on the canvas,
    // scrolled by 600, is 300 from the viewport's left edge. zoom_around() keeps the spot under
    // the pointer there.
    const QPointF viewport_pos(event->position().x() - horizontal_scroll(),
                               event->position().y() - vertical_scroll());
    zoom_around(zoom_factor_ + step, canvas_point, viewport_pos);
    event->accept();
}

bool ZonesCanvas::event(QEvent* event) {
    // Ctrl+Z while drawing belongs to the drawing, not to the Edit menu.
    if (event->type() == QEvent::ShortcutOverride && drawing_manager_->is_drawing() &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
        // Accepting a ShortcutOverride makes Qt send the key as an ordinary key press instead of
        // firing the shortcut, and handle_key() then removes the last corner.
        event->accept();
        return true;
    }
    // QWidget has no separate handler for gestures, so they are picked out here.
    if (event->type() == QEvent::Gesture) {
        gesture_event(static_cast<QGestureEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

void ZonesCanvas::gesture_event(QGestureEvent* event) {
    auto* pinch = static_cast<QPinchGesture*>(event->gesture(Qt::PinchGesture));
    // A gesture event need not contain a pinch, in which case gesture() returns null.
    if (pinch == nullptr) {
        return;
    }
    const QPointF centre = mapFromGlobal(pinch->centerPoint());
    const double target = std::clamp(zoom_factor_ * pinch->totalScaleFactor(), MIN_ZOOM, MAX_ZOOM);
    // Moves 30% of the way to the target per event, which smooths the zoom. From zoom 1 with a
    // scale factor of 1.5 the target is 1.5 and this step gives 1.15, provided the limits allow
    // it.
    const double zoom = zoom_factor_ + (target - zoom_factor_) * 0.3;
    // Worked out with the old zoom, before zoom_around() changes it.
    const QPointF canvas_point = centre / zoom_factor_;
    const QPointF viewport_pos(centre.x() - horizontal_scroll(), centre.y() - vertical_scroll());
    zoom_around(zoom, canvas_point, viewport_pos);
    event->accept(pinch);
}

// --- keys -------------------------------------------------------------------

void ZonesCanvas::keyPressEvent(QKeyEvent* event) {
    try {
        if (handle_key(event)) {
            return;
        }
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error handling key press: {}", error.what());
    }
    // Keys not handled here, or whose handling threw, go to the base class, which lets them pass
    // on to the parent widget.
    QWidget::keyPressEvent(event);
}

// Returns true when the key has been used up, even if it had no visible effect.
bool ZonesCanvas::handle_key(QKeyEvent* event) {
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (key == Qt::Key_Space) {
        // Holding Space produces repeats; they are swallowed, but the first press alone sets the
        // state.
        if (!event->isAutoRepeat()) {
            space_pressed_ = true;
            if (!is_busy()) {
                setCursor(Qt::OpenHandCursor);
            }
        }
        return true;
    }
    // Key_Equal is accepted as well because on many keyboards plus is Shift with that key.
    if (ctrl && (key == Qt::Key_Plus || key == Qt::Key_Equal)) {
        zoom_in();
        return true;
    }
    if (ctrl && key == Qt::Key_Minus) {
        zoom_out();
        return true;
    }
    if (ctrl && key == Qt::Key_0) {
        reset_zoom();
        return true;
    }
    if (ctrl && key == Qt::Key_F) {
        fit_to_view();
        return true;
    }
    // While a zone is being drawn, Ctrl+Z takes back its last corner; the
    // window's Edit menu undoes everything else.
    if (ctrl && key == Qt::Key_Z && drawing_manager_->is_drawing()) {
        drawing_manager_->undo_last_point();
        return true;
    }
    if (key == Qt::Key_G) {
        toggle_grid();
        // Tells listeners that the grid changed from the keyboard, so a button showing its state
        // can follow.
        emit grid_state_changed();
        return true;
    }
    if (key == Qt::Key_S) {
        // Snap can be switched from the keyboard just while the grid is visible; otherwise S is
        // used up without effect.
        if (grid_manager_->is_visible()) {
            toggle_snap();
            emit grid_state_changed();
        }
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Esc leaves whichever mode is active. The pick is dropped in any case, and a drawing is
        // cancelled ahead of a calibration. The selection stays.
        picking_outline_ = false;
        if (drawing_manager_->is_drawing()) {
            drawing_manager_->cancel_drawing();
        } else if (scale_manager_.is_calibrating()) {
            scale_manager_.cancel_calibration();
        }
        restore_idle_cursor();
        update();
        return true;
    }
    if (key == Qt::Key_Delete) {
        delete_selected_zone();
        return true;
    }
    return false;
}

void ZonesCanvas::keyReleaseEvent(QKeyEvent* event) {
    // A held key can also send repeated releases; reacting to those would switch panning off while
    // Space is still down.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        space_pressed_ = false;
        if (!is_busy()) {
            setCursor(Qt::ArrowCursor);
        }
        return;
    }
    QWidget::keyReleaseEvent(event);
}

} // namespace divuzez
