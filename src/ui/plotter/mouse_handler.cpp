/*
 * Turns mouse events over the speaker view into placements, selections and moves, working through
 * the view's managers and the design document. A left press either completes a placement at once
 * or begins a gesture: an obstruction drag, a speaker drag or a rubber band. While a drag runs,
 * moves write straight into the data managers, and the release hands the design a before-and-after
 * pair so that the whole drag counts as one change. A press begins at most one gesture, so the
 * move and release handlers can test the gesture flags one after another. The three event handlers
 * ignore events until set_view has supplied a view.
 */
#include "ui/plotter/mouse_handler.h"

#include "core/document/design_document.h"
#include "core/plotter/grid_snapper.h"
#include "core/plotter/json_fields.h"
#include "core/plotter/obstruction_data_manager.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/rendering/coverage_manager.h"
#include "core/rendering/speaker_renderer.h"
#include "core/rendering/viewport_manager.h"
#include "ui/plotter/placement_manager.h"
#include "ui/plotter/speaker_view.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <cmath>

namespace divuzez {

namespace {

// Ctrl, Meta and Shift are treated alike: holding one or more of them makes a click or a rubber
// band add to the selection.
bool selection_modifier(Qt::KeyboardModifiers modifiers) {
    return modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier);
}

// Where a dragged speaker is parked while the placement check runs, so that
// it is not counted against itself.
constexpr double PARKED = -9999.0;
// Differences up to this size count as already on the grid: a pointer at 10.004 with its grid
// point at 10.0 keeps 10.004.
constexpr double SNAP_EPSILON = 0.01;

} // namespace

MouseHandler::MouseHandler(QObject* parent) : QObject(parent) {}

// Needs a view; the event handlers check for one before anything here is called.
QPointF MouseHandler::to_world(const QPointF& screen) const {
    return view_->viewport()->screen_to_world(screen.x(), screen.y());
}

// Dividing by the scale keeps a pick tolerance constant on screen: 20 pixels are 10 world units at
// scale 2 and 40 at scale 0.5.
double MouseHandler::world_distance(double screen_pixels) const {
    return screen_pixels / view_->viewport()->scale_factor();
}

// Tries the actions in turn and stops at the first that takes the click. A spot refused by
// place_speaker counts as not taken, so that click goes on to picking or a rubber band while the
// placement mode stays on.
bool MouseHandler::handle_mouse_press(QMouseEvent* event) {
    if (!view_)
        return false;
    const QPointF world = to_world(event->position());
    const bool left = event->button() == Qt::LeftButton;
    if (left && place_obstruction(world))
        return true;
    if (left && place_speaker(world))
        return true;
    // Other buttons are reported as unused, so the caller may handle them.
    if (!left)
        return false;
    const bool multi = selection_modifier(event->modifiers());
    if (pick_obstruction(world) || pick_speaker(world, multi))
        return true;
    start_rubber_band(event->position().toPoint(), multi);
    return true;
}

// Returns false, leaving the click for the next action, when the mode is off or the point fails
// the zone test. Past that test the click is used up and the mode ends, whether or not an
// obstruction was added.
bool MouseHandler::place_obstruction(const QPointF& world) {
    PlacementManager* placement = view_->placement_manager();
    if (!placement->is_obstruction_placement_active() || !view_->point_in_current_zone(world, true))
        return false;
    ObstructionDataManager* obstructions = view_->obstruction_manager();
    const std::optional<double> size = placement->obstruction_size_override();
    const QString type = placement->get_current_obstruction_type();
    // Filled in by the edit callback below and read straight after it; a value that is still empty
    // means nothing was added.
    QString id;
    view_->document().edit_obstructions(
        view_->current_zone() ? view_->current_zone()->id_text() : QString(),
        QStringLiteral("Add %1").arg(type), [&] {
            // A size that is absent, zero or negative is passed on as no size at all.
            id = obstructions->add_obstruction(world.x(), world.y(), type,
                                               size && *size > 0 ? size : std::nullopt);
        });
    // The selection is set before the signal goes out, because listeners such as
    // PlotterTab::on_obstruction_selected read the selected record from the manager and not from
    // the id.
    if (!id.isEmpty()) {
        view_->set_obstruction_selection(id);
        emit obstruction_selected(id);
    }
    view_->set_placing_obstruction(false);
    emit cursor_change(Qt::ArrowCursor);
    emit status_message(id.isEmpty() ? QStringLiteral("Failed to place obstruction")
                                     : QStringLiteral("Obstruction placed"));
    if (!id.isEmpty())
        emit obstruction_layout_changed();
    view_->request_repaint();
    return true;
}

bool MouseHandler::place_speaker(const QPointF& world) {
    PlacementManager* placement = view_->placement_manager();
    if (!placement->is_speaker_placement_active() || !view_->point_in_current_zone(world, true))
        return false;
    // A first check at the raw click point. PlacementManager::handle_placement_click checks again
    // at the grid point, which can lie elsewhere.
    const auto [allowed, reason] = view_->obstruction_manager()->check_speaker_placement(
        world.x(), world.y(), PlacementManager::PLACEMENT_SPEAKER_RADIUS,
        view_->min_speaker_distance());
    if (!allowed) {
        emit status_message(QStringLiteral("Cannot place speaker: %1").arg(reason));
        return false;
    }
    const bool placed = view_->handle_placement_click(world.x(), world.y());
    // The mode ends even when the placement failed; the "Speaker placed" text is sent for a
    // success alone.
    view_->set_placement_mode(false);
    emit cursor_change(Qt::ArrowCursor);
    if (placed)
        emit status_message(QStringLiteral("Speaker placed"));
    view_->request_repaint();
    return true;
}

// Selects the nearest obstruction within 20 screen pixels and arms its drag. Modifier keys play no
// part here, and a speaker selection is dropped, so that obstructions and speakers are not
// selected together.
bool MouseHandler::pick_obstruction(const QPointF& world) {
    ObstructionDataManager* obstructions = view_->obstruction_manager();
    const QString id = obstructions->get_nearest_obstruction(
        world.x(), world.y(), world_distance(OBSTRUCTION_PICK_PIXELS));
    if (id.isEmpty())
        return false;
    view_->set_obstruction_selection(id);
    emit obstruction_selected(id);
    // This follows the obstruction's own selection on purpose: PlotterTab::on_selection_changed,
    // on seeing no speakers, keeps the obstruction panel if an obstruction is already selected.
    if (!view_->selected_speaker_ids().isEmpty()) {
        view_->select_speaker_by_click(QString(), false);
        emit speaker_selected(QString());
    }
    const Json* record = obstructions->get_selected_obstruction();
    // A copy, since the moves to come change the record in place; finish_obstruction_drag compares
    // against it.
    drag_before_ = record ? *record : Json();
    dragging_obstruction_ = true;
    emit cursor_change(Qt::ClosedHandCursor);
    view_->request_repaint();
    return true;
}

// Takes the first speaker, in the order of the record set, whose click circle holds the point;
// where circles overlap, distance does not decide. Records without a usable position are passed
// over.
bool MouseHandler::pick_speaker(const QPointF& world, bool multi) {
    const Json& speakers = view_->speaker_data_manager()->current_speakers();
    const double scale = view_->viewport()->scale_factor();
    for (const auto& [key, record] : speakers.items()) {
        const auto position = json_fields::position(record);
        if (!position)
            continue;
        const double radius = view_->speaker_renderer().get_speaker_click_radius(record, scale);
        if (std::hypot(position->x() - world.x(), position->y() - world.y()) > radius)
            continue;
        view_->select_speaker_by_click(QString::fromStdString(key), multi);
        emit speaker_selected(view_->selected_speaker_id());
        // Done after the speaker is selected, so that a listener reacting to the cleared
        // obstruction finds the speaker selection already in place.
        if (!view_->selected_obstruction_id().isEmpty())
            deselect_obstruction();
        // Kept from before the first move; finish_speaker_drag needs it to tell a plain click from
        // a drag.
        drag_before_ = record;
        dragging_speaker_ = true;
        emit cursor_change(Qt::ClosedHandCursor);
        view_->request_repaint();
        return true;
    }
    return false;
}

// Clears first and announces second, with an empty id standing for "none selected".
void MouseHandler::deselect_obstruction() {
    view_->set_obstruction_selection(QString());
    emit obstruction_selected(QString());
}

// A press on empty floor. An obstruction selection goes in either case, while the speaker
// selection survives if a modifier is held, so that the band can add to it.
void MouseHandler::start_rubber_band(const QPoint& screen, bool additive) {
    if (!view_->selected_obstruction_id().isEmpty())
        deselect_obstruction();
    if (!additive) {
        view_->select_speaker_by_click(QString(), false);
        emit speaker_selected(QString());
    }
    band_active_ = true;
    band_additive_ = additive;
    // Both ends start at the press point, giving a band of zero size until the pointer moves. They
    // stay in screen pixels, and finish_rubber_band converts them on release.
    band_start_ = screen;
    band_end_ = screen;
    view_->request_repaint();
}

// Continues whichever gesture the press began. The selection is tested along with the drag flag,
// because it may have been emptied while the button was down, for instance by a click that toggled
// it off.
bool MouseHandler::handle_mouse_move(QMouseEvent* event) {
    if (!view_)
        return false;
    const QPointF world = to_world(event->position());
    ObstructionDataManager* obstructions = view_->obstruction_manager();
    if (dragging_obstruction_ && !obstructions->selected_obstruction_id().isEmpty()) {
        // Obstructions follow the pointer directly, without the snapping and placement check that
        // speakers get.
        obstructions->update_obstruction(obstructions->selected_obstruction_id(),
                                         QStringLiteral("position"),
                                         json_fields::point_array(world.x(), world.y()));
        view_->request_repaint();
        return true;
    }
    if (dragging_speaker_ && !view_->selected_speaker_id().isEmpty() && view_->current_zone()) {
        drag_speaker(world);
        return true;
    }
    if (band_active_) {
        band_end_ = event->position().toPoint();
        view_->request_repaint();
        return true;
    }
    return false;
}

// Moves the selected speaker to the grid point near the pointer if that spot is in the zone and
// passes the placement check. A refused step leaves the speaker at its last accepted position, so
// it waits there until the pointer reaches an allowed spot.
void MouseHandler::drag_speaker(const QPointF& world) {
    QPointF target = world;
    const QPointF snapped = view_->grid_snapper().snap_to_grid(world.x(), world.y());
    if (std::abs(snapped.x() - world.x()) > SNAP_EPSILON ||
        std::abs(snapped.y() - world.y()) > SNAP_EPSILON)
        target = snapped;
    if (!view_->point_in_current_zone(target, true))
        return;

    SpeakerDataManager* speakers = view_->speaker_data_manager();
    const QString id = view_->selected_speaker_id();
    const Json* record = speakers->get_speaker(id);
    if (!record)
        return;
    // Copied out before the speaker is parked, since parking overwrites the position this pointer
    // leads to.
    const Json previous = record->contains("position") ? (*record)["position"] : Json();
    bool allowed = false;
    {
        // Parking the speaker is bookkeeping for the check, not a change
        // anyone should see.
        const QSignalBlocker quiet(speakers);
        speakers->update_speaker(id, QStringLiteral("position"),
                                 json_fields::point_array(PARKED, PARKED));
        allowed = view_->obstruction_manager()
                      ->check_speaker_placement(target.x(), target.y(), DRAG_SPEAKER_RADIUS,
                                                view_->min_speaker_distance())
                      .first;
        // Put back while signals are still blocked, so a refused step is not announced.
        if (!allowed)
            speakers->update_speaker(id, QStringLiteral("position"), previous);
    }
    if (allowed) {
        // Runs after the blocker has gone out of scope, so listeners hear of this move alone and
        // not of the parking.
        speakers->update_speaker(id, QStringLiteral("position"),
                                 json_fields::point_array(target.x(), target.y()));
        view_->coverage_manager()->assign_show_coverage(true);
    }
}

// Ends the gesture begun by the press. Drag flags are cleared before the change is recorded, so
// code reacting to it already sees is_dragging() as false.
bool MouseHandler::handle_mouse_release(QMouseEvent* event) {
    if (!view_ || event->button() != Qt::LeftButton)
        return false;
    if (band_active_) {
        finish_rubber_band(event->position().toPoint());
        return true;
    }
    if (dragging_obstruction_) {
        dragging_obstruction_ = false;
        emit cursor_change(Qt::ArrowCursor);
        finish_obstruction_drag();
        emit obstruction_layout_changed();
        return true;
    }
    if (dragging_speaker_) {
        dragging_speaker_ = false;
        emit cursor_change(Qt::ArrowCursor);
        // The design announces the move when there was one.
        finish_speaker_drag();
        return true;
    }
    return false;
}

// Records nothing when the record equals its copy from the press, so a click without movement
// leaves no change behind. The manager already holds the new position; the design receives the old
// and new records for the finished step.
void MouseHandler::finish_speaker_drag() {
    const Json* record = view_->speaker_data_manager()->get_speaker(view_->selected_speaker_id());
    if (record == nullptr || !view_->current_zone() || !drag_before_.is_object() ||
        *record == drag_before_)
        return;
    RecordChanges moved;
    moved.add(view_->selected_speaker_id().toStdString(), 0, drag_before_, *record);
    view_->document().record_speaker_changes(view_->current_zone()->id_text(),
                                             QStringLiteral("Move Speaker"), std::move(moved));
    drag_before_ = Json();
}

// The obstruction's counterpart of finish_speaker_drag, with the same comparison to filter out
// plain clicks.
void MouseHandler::finish_obstruction_drag() {
    const Json* record = view_->obstruction_manager()->get_selected_obstruction();
    if (record == nullptr || !view_->current_zone() || !drag_before_.is_object() ||
        *record == drag_before_)
        return;
    RecordChanges moved;
    moved.add(view_->selected_obstruction_id().toStdString(), 0, drag_before_, *record);
    view_->document().record_obstruction_changes(
        view_->current_zone()->id_text(), QStringLiteral("Move Obstruction"), std::move(moved));
    drag_before_ = Json();
}

// Decides between a click and a real band, then resets the band state in both cases.
void MouseHandler::finish_rubber_band(const QPoint& screen) {
    band_end_ = screen;
    // Both directions must be small: a band of 4 by 3 pixels is a click, while one of 4 by 30
    // still selects an area.
    if (std::abs(band_end_.x() - band_start_.x()) < CLICK_BAND_PIXELS &&
        std::abs(band_end_.y() - band_start_.y()) < CLICK_BAND_PIXELS) {
        if (!band_additive_) {
            view_->select_speaker_by_click(QString(), false);
            emit speaker_selected(QString());
        }
    } else {
        const QPointF corner_a = to_world(band_start_);
        const QPointF corner_b = to_world(band_end_);
        // Normalizing orders the corners, so the band can be drawn in any direction; without it a
        // drag up or to the left would give negative sizes and capture nothing.
        const QRectF area = QRectF(corner_a, corner_b).normalized();
        QStringList captured;
        for (const auto& [key, record] :
             view_->speaker_data_manager()->current_speakers().items()) {
            const auto position = json_fields::position(record);
            // Only the speaker's centre counts, and the edges are included, so a band of zero
            // width still captures a centre lying exactly on it.
            if (position && position->x() >= area.left() && position->x() <= area.right() &&
                position->y() >= area.top() && position->y() <= area.bottom())
                captured << QString::fromStdString(key);
        }
        view_->select_speakers(captured, band_additive_);
    }
    band_active_ = false;
    band_additive_ = false;
    band_start_ = QPoint();
    band_end_ = QPoint();
    view_->request_repaint();
}

// The cursor is reset even without a view.
void MouseHandler::cancel_placement_mode() {
    if (view_)
        view_->placement_manager()->cancel_placement();
    emit cursor_change(Qt::ArrowCursor);
}

} // namespace divuzez
