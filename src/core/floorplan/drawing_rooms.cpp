/*
 * Finds rooms and snapping points in a floor plan's vector drawing; a plan without a drawing
 * yields nothing. Closed outlines are tested by containment and area, and the chosen ones become
 * rooms named after a label inside them. The point search works separately, on the drawing's end
 * points.
 */
#include "core/floorplan/drawing_rooms.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace divuzez {

namespace {

// Shoelace formula: a 4 by 3 rectangle sums to 24 and gives 12. The absolute value makes the
// direction of the outline irrelevant, and the modulo closes it; a repeated first point adds
// nothing.
double area_of(const QPolygonF& outline) {
    double twice = 0;
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[(i + 1) % outline.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

// The name of the largest label inside the outline.
QString name_inside(const DxfDrawing& drawing, const QPolygonF& outline) {
    const DxfDrawing::Label* best = nullptr;
    const QRectF box = outline.boundingRect();
    for (const DxfDrawing::Label& label : drawing.labels) {
        if (!box.contains(label.position) ||
            !outline.containsPoint(label.position, Qt::OddEvenFill))
            continue;
        // On equal heights the label that comes first in the drawing wins.
        if (best == nullptr || label.height > best->height)
            best = &label;
    }
    return best ? DrawingRooms::title_case(best->text) : QString();
}

// The outline's layer number is used directly as an index, so it must be valid for the drawing's
// layer list.
DrawingRoom room_of(const DxfDrawing& drawing, const DxfDrawing::Outline& outline) {
    return {outline.points, name_inside(drawing, outline.points),
            drawing.layers[std::size_t(outline.layer)].name};
}

} // namespace

// The smallest visible outline around the point wins, so a click in a closet of area 6 inside a
// room of area 60 picks the closet. Outlines with no area are passed over.
std::optional<DrawingRoom> DrawingRooms::room_at(const FloorPlan& plan, QPointF point) {
    const DxfDrawing* drawing = plan.drawing().get();
    if (drawing == nullptr)
        return std::nullopt;
    const DxfDrawing::Outline* best = nullptr;
    double best_area = std::numeric_limits<double>::infinity();
    for (const DxfDrawing::Outline& outline : drawing->outlines) {
        if (plan.hidden_layers().contains(drawing->layers[std::size_t(outline.layer)].name) ||
            !outline.points.boundingRect().contains(point) ||
            !outline.points.containsPoint(point, Qt::OddEvenFill))
            continue;
        const double area = area_of(outline.points);
        if (area > 0 && area < best_area) {
            best = &outline;
            best_area = area;
        }
    }
    if (best == nullptr)
        return std::nullopt;
    return room_of(*drawing, *best);
}

// Takes the layer's outlines whether or not the layer is hidden, leaving out those without area.
// The largest come first, and equal areas keep the drawing's order.
std::vector<DrawingRoom> DrawingRooms::rooms_on_layer(const FloorPlan& plan, const QString& layer) {
    std::vector<DrawingRoom> rooms;
    const DxfDrawing* drawing = plan.drawing().get();
    if (drawing == nullptr)
        return rooms;
    const int index = drawing->layer_index(layer);
    for (const DxfDrawing::Outline& outline : drawing->outlines) {
        if (outline.layer == index && area_of(outline.points) > 0)
            rooms.push_back(room_of(*drawing, outline));
    }
    std::stable_sort(rooms.begin(), rooms.end(), [](const DrawingRoom& a, const DrawingRoom& b) {
        return area_of(a.outline) > area_of(b.outline);
    });
    return rooms;
}

std::optional<QPointF> DrawingRooms::nearest_end_point(const FloorPlan& plan, QPointF point,
                                                       double radius) {
    const DxfDrawing* drawing = plan.drawing().get();
    if (drawing == nullptr)
        return std::nullopt;
    std::optional<QPointF> nearest;
    // Distances are compared squared, which needs no root. The radius itself counts: an offset of
    // (3, 4) gives 25 and is accepted for radius 5. Among equally near points the last one is
    // kept.
    double best = radius * radius;
    for (QPointF candidate : drawing->end_points) {
        const QPointF offset = candidate - point;
        const double distance = QPointF::dotProduct(offset, offset);
        if (distance <= best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

QString DrawingRooms::title_case(const QString& text) {
    QString result = text.simplified().toLower();
    bool word_start = true;
    for (QChar& character : result) {
        if (word_start && character.isLetter())
            character = character.toUpper();
        // Digits and apostrophes do not start a new word after them, so "MEN'S ROOM 2B" becomes
        // "Men's Room 2b".
        word_start = !character.isLetterOrNumber() && character != QLatin1Char('\'');
    }
    return result;
}

} // namespace divuzez
