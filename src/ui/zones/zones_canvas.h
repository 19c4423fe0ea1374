#pragma once

#include "core/support/logger.h"
#include "core/zones/zone_record.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QGestureEvent;
class QScrollArea;

namespace divuzez {

class BackgroundManager;
class DesignDocument;
class DrawingManager;
class GridManager;
class ScaleManager;
class ZonesRenderer;

// The widget on which the floor plan and the zones are shown and edited. It
// shows the design's zones, holds the selection and turns mouse, keyboard,
// wheel and pinch input into selection, drawing, vertex dragging,
// calibration, panning and zooming; every change to the zones is recorded in
// the design's history. Canvas pixels are floor-plan pixels; a view position p is the
// canvas point p / zoom_factor.
class ZonesCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr double MIN_ZOOM = 0.1;
    static constexpr double MAX_ZOOM = 5.0;
    static constexpr double ZOOM_INCREMENT = 0.1;
    static constexpr int MIN_WIDTH = 800;
    static constexpr int MIN_HEIGHT = 600;
    // Drawing end points within this many screen pixels catch a corner.
    static constexpr double END_POINT_SNAP_PIXELS = 10.0;

    ZonesCanvas(DesignDocument& document, QWidget* parent = nullptr);
    ~ZonesCanvas() override;

    // The scroll area whose viewport shows this canvas.
    void set_scroll_area(QScrollArea* scroll_area) { scroll_area_ = scroll_area; }

    DesignDocument& document() const { return document_; }
    const QList<ZoneRecord>& zones() const;
    std::optional<int> selected_zone_index() const { return selected_zone_index_; }
    void set_selected_zone_index(std::optional<int> index) { selected_zone_index_ = index; }

    BackgroundManager& background_manager() const { return *background_manager_; }
    DrawingManager& drawing_manager() const { return *drawing_manager_; }
    GridManager& grid_manager() const { return *grid_manager_; }
    ScaleManager& scale_manager() const { return scale_manager_; }

    double zoom_factor() const { return zoom_factor_; }
    // Sets the zoom without moving the scroll position or announcing it.
    void set_zoom_factor(double zoom);
    bool is_busy() const;

    bool toggle_grid();
    bool toggle_snap();
    bool set_grid_size(int size);
    bool set_line_color(const QColor& color);
    // Polygon area in square feet at the current scale, 2 decimals.
    double calculate_area(const QPolygonF& points) const;
    bool delete_selected_zone();
    void cancel_drawing();
    // The next left click inside a closed outline of the drawing makes a
    // zone of it ("Zone from Outline"); Esc stops.
    void start_outline_pick();
    bool is_picking_outline() const { return picking_outline_; }
    void zoom_in();
    void zoom_out();
    void reset_zoom();
    void fit_to_view();
    void update_canvas_size();
    QPointF transform_point(QPointF view_point) const;
    // The part of the canvas shown in the viewport, canvas pixels.
    QRectF get_visible_rect() const;
    // Paints the canvas as on screen into `painter` (already scaled).
    void render_content(QPainter& painter) const;

signals:
    void zones_modified();
    void selection_changed();
    void zoom_changed(double zoom);
    // A calibration set a new scale.
    void calibration_completed();
    // The properties panel should show the current state again.
    void panel_refresh_requested();
    // A click selected a zone (true) or cleared the selection (false).
    void delete_enabled_changed(bool enabled);
    // G and S changed the grid state.
    void grid_state_changed();
    // A line for the page's status bar.
    void status_message(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QPoint canvas_pixel(QPointF view_point) const;
    void handle_press(QMouseEvent* event);
    void select_zone_at(QPointF point);
    void make_zone_from_outline(QPointF point);
    void finish_or_cancel_drawing();
    void handle_calibration_click(QPoint point);
    void ask_calibration_length();
    void end_vertex_drag(QPoint point);
    void refresh_zone_area(int index);
    bool handle_key(QKeyEvent* event);
    void on_zones_changed();
    // Sets the zoom and keeps the canvas point under `view_anchor` (a point
    // of the viewport) where it is.
    void zoom_around(double new_zoom, QPointF canvas_point, QPointF viewport_anchor);
    // A zoom step: the canvas point at the viewport's centre stays there.
    void zoom_keeping_centre(double new_zoom);
    void gesture_event(QGestureEvent* event);
    int horizontal_scroll() const;
    int vertical_scroll() const;
    void set_scroll(int x, int y);
    QSize viewport_size() const;
    void restore_idle_cursor();

    DesignDocument& document_;
    ScaleManager& scale_manager_;
    std::optional<int> selected_zone_index_;
    std::unique_ptr<GridManager> grid_manager_;
    std::unique_ptr<BackgroundManager> background_manager_;
    std::unique_ptr<DrawingManager> drawing_manager_;
    std::unique_ptr<ZonesRenderer> renderer_;
    QScrollArea* scroll_area_ = nullptr; // the view that owns this canvas

    double zoom_factor_ = 1.0;
    bool picking_outline_ = false;
    QPoint last_mouse_pos_;
    bool panning_ = false;
    bool space_pressed_ = false;
    Logger log_;
};

} // namespace divuzez
