/*
 * Paints one frame of the canvas by reading the canvas and its managers through a const reference,
 * and keeps no picture state between frames. render_all runs six steps from back to front, so each
 * step paints over the ones before it. Every step goes through guarded, so a std::exception in one
 * is logged and the later ones still paint. Zones and their labels are culled against the
 * painter's clip, while the grid gets its own visible area.
 */
#include "ui/zones/zones_renderer.h"

#include "core/floorplan/background_manager.h"
#include "core/geometry/scale_manager.h"
#include "core/support/formatting.h"
#include "ui/zones/drawing_manager.h"
#include "ui/zones/grid_manager.h"
#include "ui/zones/zones_canvas.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace divuzez {

namespace {

const QColor NORMAL_OUTLINE(0, 100, 0);
const QColor SELECTED_OUTLINE(0, 200, 0);

// The outline's box grown by what is painted around it: the label, which
// may be wider than a small zone, and the outline pen.
QRectF with_label_margin(const QRectF& bounds) {
    // The margin is 140 / 2 + 4 = 74 on every side. A label is centred on the mean of the
    // vertices, which lies inside the bounding box, so it sticks out by at most 70 sideways. The
    // remaining 4 cover the outer half of the 3-wide selection pen and the shift from truncating
    // to whole pixels; a wider pen must still fit in them.
    constexpr double MARGIN = ZonesRenderer::LABEL_WIDTH / 2.0 + 4.0;
    return bounds.adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN);
}

} // namespace

ZonesRenderer::ZonesRenderer(const ZonesCanvas& canvas)
    : canvas_(canvas), log_(get_logger("zones_renderer")) {}

// Runs the step at once and logs a std::exception under the name in `what` instead of passing it
// on, so one bad zone or manager doesn't end the whole frame. Other exception types still reach
// the caller.
template <typename Step> void ZonesRenderer::guarded(const char* what, Step&& step) const {
    try {
        step();
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error in {}: {}", what, error.what());
    }
}

void ZonesRenderer::render_all(QPainter& painter, const QRectF& visible_area) const {
    // A clipped painter (a repaint of part of the screen) needs only what
    // reaches the clip; exports paint unclipped and get everything.
    std::optional<QRectF> drawn_area;
    if (painter.hasClipping()) {
        // The clip comes back in the painter's logical coordinates, which are canvas pixels here,
        // so it can be compared with outlines at any zoom.
        drawn_area = painter.clipBoundingRect();
    }
    draw_background(painter);
    draw_grid(painter, visible_area);
    draw_zones(painter, drawn_area);
    draw_editable_points(painter, drawn_area);
    draw_current_drawing(painter);
    draw_calibration_elements(painter);
}

void ZonesRenderer::draw_background(QPainter& painter) const {
    guarded("draw_background", [&] { canvas_.background_manager().draw(painter); });
}

void ZonesRenderer::draw_grid(QPainter& painter, const QRectF& visible_area) const {
    guarded("draw_grid", [&] { canvas_.grid_manager().draw(painter, visible_area); });
}

void ZonesRenderer::draw_zones(QPainter& painter, std::optional<QRectF> drawn_area) const {
    guarded("draw_zones", [&] {
        const QList<ZoneRecord>& zones = canvas_.zones();
        const std::optional<int> selected = canvas_.selected_zone_index();
        for (int index = 0; index < zones.size(); ++index) {
            const ZoneRecord& zone = zones[index];
            const QPolygonF outline = zone.points();
            if (outline.size() < 3) {
                // Fewer than three points enclose no area, so such a zone gets neither fill nor
                // label. The index still counts it, which keeps colours, fallback names and the
                // selection in step with the zone list.
                continue;
            }
            if (drawn_area && !drawn_area->intersects(with_label_margin(outline.boundingRect()))) {
                continue;
            }
            QPolygon whole_pixels;
            whole_pixels.reserve(outline.size());
            for (const QPointF& point : outline) {
                // Truncation goes towards zero: 10.9 becomes 10 and -0.5 becomes 0.
                whole_pixels << QPoint(int(std::trunc(point.x())), int(std::trunc(point.y())));
            }
            // An empty selection compares unequal to every index, so no separate check is needed.
            const bool is_selected = selected == index;
            painter.save();
            painter.setPen(is_selected ? QPen(SELECTED_OUTLINE, 3) : QPen(NORMAL_OUTLINE, 2));
            // The colour depends on the index as well as the zone, so the position in the full
            // list must be passed, not a count of the zones painted.
            painter.setBrush(canvas_.drawing_manager().get_zone_color(zone, index));
            painter.drawPolygon(whole_pixels);
            painter.restore();
            draw_zone_label(painter, zone, index);
        }
    });
}

QString ZonesRenderer::zone_label_text(const ZoneRecord& zone, int index) {
    // A value that can't be read or formatted costs only the details: the catch below returns the
    // plain numbered name, so the zone still has a label.
    try {
        const QString fallback_name = QStringLiteral("Zone %1").arg(index + 1);
        const Json name = zone.value("name");
        QString text = name.is_null() ? fallback_name : format::value_text(name);
        const Json spl = zone.value("target_spl");
        // A zone at index 2 with no name, level, room or height reads "Zone 3 (85dB)"; 85 is only
        // shown here and isn't written to the zone.
        text += QStringLiteral(" (%1dB)").arg(spl.is_null() ? QStringLiteral("85")
                                                            : format::value_text(spl));
        const QString room = zone.room_name();
        if (!room.isEmpty()) {
            text += QStringLiteral(" (%1)").arg(room);
        }
        const Json height = zone.value("ceiling_height");
        if (!height.is_null()) {
            text += QStringLiteral(" (H: %1ft)").arg(format::value_text(height));
        }
        return text;
    } catch (const std::exception&) {
        return QStringLiteral("Zone %1").arg(index + 1);
    }
}

// Centres the label on the mean of the vertices, not on the centre of area, so in a strongly
// concave outline it can lie outside the shape. Corners (0,0), (200,0), (200,100), (0,100) give
// the mean (100,50) and a box at (30,40), 140 by 20.
void ZonesRenderer::draw_zone_label(QPainter& painter, const ZoneRecord& zone, int index) const {
    guarded("draw_zone_label", [&] {
        const QPolygonF outline = zone.points();
        if (outline.isEmpty()) {
            // Without points the mean below would divide by zero.
            return;
        }
        QPointF anchor(0, 0);
        for (const QPointF& point : outline) {
            anchor += point;
        }
        anchor /= double(outline.size());
        const QRect box(int(std::trunc(anchor.x() - LABEL_WIDTH / 2.0)),
                        int(std::trunc(anchor.y() - LABEL_HEIGHT / 2.0)), LABEL_WIDTH,
                        LABEL_HEIGHT);
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 180));
        painter.drawRect(box);
        QFont font = painter.font();
        font.setPointSize(9);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Intersecting keeps the clip of a partial repaint and also cuts long text at the box,
        // which culling relies on. The restore below lifts this clip before the next zone is
        // painted.
        painter.setClipRect(box, Qt::IntersectClip);
        painter.drawText(box, Qt::AlignCenter, zone_label_text(zone, index));
        painter.restore();
    });
}

void ZonesRenderer::draw_editable_points(QPainter& painter,
                                         std::optional<QRectF> drawn_area) const {
    guarded("draw_editable_points",
            [&] { canvas_.drawing_manager().draw_editable_points(painter, drawn_area); });
}

void ZonesRenderer::draw_current_drawing(QPainter& painter) const {
    guarded("draw_current_drawing", [&] { canvas_.drawing_manager().draw(painter); });
}

void ZonesRenderer::draw_calibration_elements(QPainter& painter) const {
    guarded("draw_calibration_elements", [&] {
        const ScaleManager& scale = canvas_.scale_manager();
        if (!scale.is_calibrating()) {
            return;
        }
        const std::vector<QPointF>& points = scale.calibration_points();
        painter.save();
        painter.setPen(QPen(Qt::red, 2));
        painter.setBrush(Qt::NoBrush);
        for (const QPointF& point : points) {
            painter.drawEllipse(point, 5.0, 5.0);
        }
        // The line and length need both ends; with one point only its circle is shown.
        if (points.size() == 2) {
            painter.drawLine(points[0], points[1]);
            const double distance =
                std::hypot(points[1].x() - points[0].x(), points[1].y() - points[0].y());
            // Two clicks on the same pixel give length 0 and no length box. Points (100,100) and
            // (400,500) give 500.0 px in a 60 by 20 box at (220,280), resting on the midpoint
            // (250,300).
            if (distance > 0) {
                const QPointF middle = (points[0] + points[1]) / 2.0;
                const QRectF box(middle.x() - 30, middle.y() - 20, 60, 20);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(255, 255, 0, 200));
                painter.drawRect(box);
                QFont font = painter.font();
                font.setPointSize(9);
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(box, Qt::AlignCenter,
                                 format::fixed(distance, 1) + QStringLiteral(" px"));
            }
        }
        painter.restore();
    });
}

} // namespace divuzez
