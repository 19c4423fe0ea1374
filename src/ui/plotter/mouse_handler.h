#pragma once

#include "core/support/json_io.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>

class QMouseEvent;

namespace divuzez {

class SpeakerView;

// Turns the speaker view's mouse events into placements, selections, drags
// and rubber-band selections, in a fixed order: place an obstruction, place
// a speaker, pick an obstruction, pick a speaker, else start a rubber band.
class MouseHandler : public QObject {
    Q_OBJECT

public:
    // Screen pixels within which a click picks an obstruction's centre.
    static constexpr double OBSTRUCTION_PICK_PIXELS = 20.0;
    // A rubber band smaller than this in both directions is a plain click.
    static constexpr int CLICK_BAND_PIXELS = 6;
    // Dragged speakers are checked as circles of this radius (inches).
    static constexpr double DRAG_SPEAKER_RADIUS = 12.0;

    explicit MouseHandler(QObject* parent = nullptr);

    void set_view(SpeakerView* view) { view_ = view; }

    // Each returns whether the event was used.
    bool handle_mouse_press(QMouseEvent* event);
    bool handle_mouse_move(QMouseEvent* event);
    bool handle_mouse_release(QMouseEvent* event);
    // Ends both placement modes and shows the arrow cursor.
    void cancel_placement_mode();
    bool is_dragging() const { return dragging_speaker_ || dragging_obstruction_; }

    bool rubber_band_active() const { return band_active_; }
    QPoint rubber_band_start() const { return band_start_; }
    QPoint rubber_band_end() const { return band_end_; }

signals:
    void speaker_selected(const QString& speaker_id);
    void obstruction_selected(const QString& obstruction_id);
    void speaker_layout_changed();
    void obstruction_layout_changed();
    void status_message(const QString& text);
    void cursor_change(Qt::CursorShape cursor);

private:
    bool place_obstruction(const QPointF& world);
    bool place_speaker(const QPointF& world);
    bool pick_obstruction(const QPointF& world);
    bool pick_speaker(const QPointF& world, bool multi);
    void start_rubber_band(const QPoint& screen, bool additive);
    void drag_speaker(const QPointF& world);
    void finish_rubber_band(const QPoint& screen);
    QPointF to_world(const QPointF& screen) const;
    // A distance of `screen_pixels` at the view's zoom, in world units.
    double world_distance(double screen_pixels) const;
    void deselect_obstruction();
    // Records the finished drag of a speaker or obstruction as one step.
    void finish_speaker_drag();
    void finish_obstruction_drag();

    SpeakerView* view_ = nullptr;
    bool dragging_speaker_ = false;
    bool dragging_obstruction_ = false;
    // The dragged record as it was when the drag began.
    Json drag_before_;
    bool band_active_ = false;
    bool band_additive_ = false;
    QPoint band_start_;
    QPoint band_end_;
};

} // namespace divuzez
