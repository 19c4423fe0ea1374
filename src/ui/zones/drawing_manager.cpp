/*
 * Handles two mouse-driven modes on zone outlines: collecting points for a new zone, and moving a
 * corner of an existing one. Drawing runs from start_zone_drawing() through add_point() to
 * finish_drawing() or cancel_drawing(); dragging runs from select_point_at_position() through
 * drag_point_to() to end_point_drag(). Corners are identified by a pair of zone index and point
 * index into the zone list, so they are meaningful only while that list keeps its order.
 */
#include "ui/zones/drawing_manager.h"

#include "core/geometry/geometry_utils.h"
#include "core/geometry/scale_manager.h"
#include "ui/zones/grid_manager.h"

#include <QPainter>
#include <QUuid>
#include <QWidget>
#include <cmath>

namespace divuzez {

DrawingManager::DrawingManager(ScaleManager& scale_manager, QWidget* view,
                               const QList<ZoneRecord>& zones, const GridManager& grid,
                               std::function<void()> on_zone_created)
    : scale_manager_(scale_manager), view_(view), zones_(zones), grid_(grid),
      on_zone_created_(std::move(on_zone_created)), log_(get_logger("drawing_manager")) {}

void DrawingManager::repaint() const {
    if (view_ != nullptr) {
        view_->update();
    }
}

// The end point lookup goes first and wins over the grid. It is used only while snapping is on and
// a lookup has been set; if it finds nothing, the grid decides.
QPointF DrawingManager::snapped(QPointF point) const {
    if (grid_.is_snap_enabled() && end_point_snap_) {
        if (const std::optional<QPointF> end = end_point_snap_(point))
            return *end;
    }
    return grid_.snap_to_grid(point);
}

// Starting again throws away an unfinished outline and ends a running drag, so the two modes do
// not overlap.
bool DrawingManager::start_zone_drawing() {
    drawing_zone_ = true;
    current_points_.clear();
    selected_point_.reset();
    is_dragging_ = false;
    LOG_INFO(log_, "Started zone drawing mode");
    return true;
}

void DrawingManager::add_point(double x, double y) {
    if (!drawing_zone_) {
        LOG_WARNING(log_, "Cannot add point: not in drawing mode");
        return;
    }
    // One NaN or infinite corner would spoil every length, area and bounding box worked out from
    // the outline.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        LOG_WARNING(log_, "Cannot add point: invalid coordinates");
        return;
    }
    current_points_.append(snapped(QPointF(x, y)));
    repaint();
}

// With too few points the drawing stays open and the user can go on adding. Once the record is
// being built, both success and an exception end the mode and empty the outline.
std::optional<ZoneRecord> DrawingManager::finish_drawing() {
    if (current_points_.size() < 3) {
        LOG_WARNING(log_, "Cannot finish drawing: need at least 3 points");
        return std::nullopt;
    }
    if (!drawing_zone_) {
        LOG_WARNING(log_, "Cannot finish drawing: not in drawing mode");
        return std::nullopt;
    }
    try {
        // The count supplies both the name and the colour: with six zones present the new one is
        // "Zone 7" with colour index 0, as 6 % 6 starts the cycle again. Names can repeat after
        // deletions; the id is what tells zones apart.
        const int before = int(zones_.size());
        ZoneRecord zone;
        zone.set("id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
        zone.set("name", QStringLiteral("Zone %1").arg(before + 1).toStdString());
        zone.set("room_name", "");
        zone.set_points(QPolygonF(current_points_));
        zone.set("target_spl", 85.0);
        zone.set("ceiling_height", 9.0);
        zone.set("color_index", before % 6);
        // Stays empty without a calibrated scale, as pixels cannot be turned into an area then.
        std::optional<double> area;
        if (scale_manager_.is_calibrated()) {
            area = zone.area_at_scale(scale_manager_.get_scale_factor());
        }
        zone.set_area(area);
        // Reset before the callback, so that code it runs already sees the drawing as finished.
        // The caller receives the record only after the callback returns.
        drawing_zone_ = false;
        current_points_.clear();
        if (on_zone_created_) {
            on_zone_created_();
        }
        return zone;
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error finishing drawing: {}", error.what());
        drawing_zone_ = false;
        current_points_.clear();
        return std::nullopt;
    }
}

bool DrawingManager::cancel_drawing() {
    if (drawing_zone_) {
        LOG_INFO(log_, "Drawing cancelled");
    }
    drawing_zone_ = false;
    current_points_.clear();
    return true;
}

// Tests a square around each corner, not a circle. The first hit in list order wins, so where
// corners of two zones coincide the zone with the lower index is picked.
std::optional<std::pair<int, int>> DrawingManager::vertex_at(QPointF pos) const {
    for (int zone_index = 0; zone_index < zones_.size(); ++zone_index) {
        const QPolygonF points = zones_[zone_index].points();
        for (int point_index = 0; point_index < points.size(); ++point_index) {
            const QPointF delta = points[point_index] - pos;
            if (std::abs(delta.x()) <= VERTEX_HIT_DISTANCE &&
                std::abs(delta.y()) <= VERTEX_HIT_DISTANCE) {
                return std::pair{zone_index, point_index};
            }
        }
    }
    return std::nullopt;
}

// The position is stored in each mode because draw() needs it for the line to the cursor. The
// hover mark stays frozen while drawing or dragging, and a repaint is requested only when it
// changes.
void DrawingManager::set_mouse_position(QPointF pos) {
    mouse_pos_ = pos;
    if (drawing_zone_ || is_dragging_) {
        return;
    }
    const auto hovered = vertex_at(pos);
    if (hovered != hover_point_) {
        hover_point_ = hovered;
        repaint();
    }
}

bool DrawingManager::select_point_at_position(QPointF pos) {
    const auto picked = vertex_at(pos);
    if (!picked) {
        selected_point_.reset();
        is_dragging_ = false;
        return false;
    }
    selected_point_ = picked;
    // Captured before the first move, so it holds the outline and area as they were before the
    // drag.
    drag_before_ = ZoneFields::capture(zones_[picked->first], {"points", "area"});
    is_dragging_ = true;
    return true;
}

bool DrawingManager::is_dragging_point() const {
    return is_dragging_ && selected_point_.has_value();
}

std::optional<std::pair<int, int>> DrawingManager::selected_point() const {
    return selected_point_;
}

std::optional<std::pair<int, int>> DrawingManager::hover_point() const {
    return hover_point_;
}

// The index check covers a zone list that became shorter after the corner was picked.
bool DrawingManager::drag_point_to(double x, double y) {
    if (!selected_point_ || selected_point_->first >= zones_.size()) {
        return false;
    }
    ZoneRecord zone = zones_[selected_point_->first];
    return zone.set_point(selected_point_->second, snapped(QPointF(x, y)));
}

// Without a position the drag just ends where the corner last was. The corner stays selected, so
// it is still drawn highlighted.
bool DrawingManager::end_point_drag(std::optional<QPointF> pos) {
    if (!is_dragging_) {
        return false;
    }
    if (selected_point_ && pos && selected_point_->first < zones_.size()) {
        ZoneRecord zone = zones_[selected_point_->first];
        zone.set_point(selected_point_->second, snapped(*pos));
    }
    is_dragging_ = false;
    return true;
}

// Removing the last remaining point does not leave drawing mode; the next add_point() starts the
// outline afresh.
bool DrawingManager::undo_last_point() {
    if (!drawing_zone_ || current_points_.isEmpty()) {
        return false;
    }
    current_points_.removeLast();
    repaint();
    return true;
}

QColor DrawingManager::get_zone_color(const ZoneRecord& zone, int index) const {
    return zone_palette::fill_color(zone.color_index_or(index));
}

bool DrawingManager::set_line_color(const QColor& color) {
    if (!color.isValid()) {
        LOG_WARNING(log_, "Invalid line colour");
        return false;
    }
    line_color_ = color;
    return true;
}

void DrawingManager::draw(QPainter& painter) const {
    if (current_points_.isEmpty()) {
        return;
    }
    painter.save();
    painter.setPen(QPen(line_color_, line_width_, Qt::DashLine));
    for (qsizetype i = 1; i < current_points_.size(); ++i) {
        painter.drawLine(current_points_[i - 1], current_points_[i]);
    }
    // Runs to the raw cursor position, whereas the point added by a click is snapped, so the two
    // can differ slightly.
    if (mouse_pos_) {
        painter.drawLine(current_points_.last(), *mouse_pos_);
    }
    painter.setBrush(line_color_);
    for (const QPointF& point : current_points_) {
        painter.drawEllipse(point, 4.0, 4.0);
    }
    painter.restore();
}

void DrawingManager::draw_editable_points(QPainter& painter,
                                          std::optional<QRectF> drawn_area) const {
    if (drawing_zone_) {
        return;
    }
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    for (int zone_index = 0; zone_index < zones_.size(); ++zone_index) {
        const QPolygonF points = zones_[zone_index].points();
        // The box is grown by 6 because a handle reaches up to 5 pixels beyond its corner, plus
        // its outline. Without that, handles at the edge of the repainted area would be cut off.
        // It also gives a flat outline some extent, since an empty rectangle intersects nothing.
        if (drawn_area && !drawn_area->intersects(points.boundingRect().adjusted(-6, -6, 6, 6))) {
            continue;
        }
        const QColor zone_color = get_zone_color(zones_[zone_index], zone_index).lighter(120);
        for (int point_index = 0; point_index < points.size(); ++point_index) {
            const std::pair<int, int> vertex{zone_index, point_index};
            double diameter = 6.0;
            QColor fill = zone_color;
            // Selection is tested before hover, so a corner that is both appears selected. The
            // values are diameters and are halved below, since drawEllipse() expects radii: 10
            // gives a radius of 5.
            if (selected_point_ == vertex) {
                diameter = 10.0;
                fill = Qt::white;
            } else if (hover_point_ == vertex) {
                diameter = 8.0;
                fill = Qt::yellow;
            }
            painter.setBrush(fill);
            painter.drawEllipse(points[point_index], diameter / 2, diameter / 2);
        }
    }
    painter.restore();
}

} // namespace divuzez
