#pragma once

#include "core/document/zone_fields.h"
#include "core/support/logger.h"
#include "core/zones/zone_palette.h"
#include "core/zones/zone_record.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <array>
#include <functional>
#include <optional>
#include <utility>

class QPainter;
class QWidget;

namespace divuzez {

class GridManager;
class ScaleManager;

// Drawing a new zone point by point and hovering over and dragging the
// vertices of existing zones. Coordinates are canvas pixels. A finished zone
// and a finished vertex drag are handed to the canvas, which records them in
// the design's history.
class DrawingManager {
public:
    static constexpr const std::array<QColor, zone_palette::COUNT>& ZONE_COLORS =
        zone_palette::FILL_COLORS;
    // A vertex is under the pointer within this many pixels on each axis.
    static constexpr double VERTEX_HIT_DISTANCE = 8.0;

    // `zones` is the design's zone list and `grid` the canvas's drawing grid;
    // both outlive this manager. `view` is repainted after changes.
    DrawingManager(ScaleManager& scale_manager, QWidget* view, const QList<ZoneRecord>& zones,
                   const GridManager& grid, std::function<void()> on_zone_created = {});

    // Where a corner goes before the grid while Snap is on (the floor
    // plan's end points); nullopt from it leaves the point to the grid.
    using PointSnap = std::function<std::optional<QPointF>(QPointF)>;
    void set_end_point_snap(PointSnap snap) { end_point_snap_ = std::move(snap); }

    bool is_drawing() const { return drawing_zone_; }
    bool start_zone_drawing();
    void add_point(double x, double y);
    // The new zone's record once at least three vertices exist (not yet
    // added to the design); drawing ends then.
    std::optional<ZoneRecord> finish_drawing();
    bool cancel_drawing();
    const QList<QPointF>& current_points() const { return current_points_; }

    void set_mouse_position(QPointF pos);
    bool select_point_at_position(QPointF pos);
    bool is_dragging_point() const;
    bool drag_point_to(double x, double y);
    bool end_point_drag(std::optional<QPointF> pos);
    // The dragged zone's outline and area as they were when the drag began.
    const ZoneFields& drag_before() const { return drag_before_; }
    // The picked vertex as (zone index, vertex index).
    std::optional<std::pair<int, int>> selected_point() const;
    std::optional<std::pair<int, int>> hover_point() const;

    // Takes back the last vertex of the zone being drawn; false when there
    // is none.
    bool undo_last_point();

    QColor get_zone_color(const ZoneRecord& zone, int index) const;
    bool set_line_color(const QColor& color);
    QColor line_color() const { return line_color_; }

    void draw(QPainter& painter) const;
    // Vertices of zones outside `drawn_area` (canvas pixels) are skipped.
    void draw_editable_points(QPainter& painter,
                              std::optional<QRectF> drawn_area = std::nullopt) const;

private:
    std::optional<std::pair<int, int>> vertex_at(QPointF pos) const;
    QPointF snapped(QPointF point) const;
    void repaint() const;

    ScaleManager& scale_manager_;
    QWidget* view_;
    PointSnap end_point_snap_;
    const QList<ZoneRecord>& zones_;
    const GridManager& grid_;
    std::function<void()> on_zone_created_;

    bool drawing_zone_ = false;
    QList<QPointF> current_points_;
    std::optional<QPointF> mouse_pos_;
    std::optional<std::pair<int, int>> selected_point_;
    bool is_dragging_ = false;
    ZoneFields drag_before_;
    std::optional<std::pair<int, int>> hover_point_;
    QColor line_color_{0, 128, 255};
    int line_width_ = 2;
    Logger log_;
};

} // namespace divuzez
