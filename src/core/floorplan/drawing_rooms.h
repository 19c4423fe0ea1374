#pragma once

#include "core/floorplan/floor_plan.h"

#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <optional>
#include <vector>

namespace divuzez {

// Rooms the architect already drew: the closed outlines of a drawing
// (closed polylines, circles, hatch boundaries, loops of lines), each with
// the name of a label inside it when there is one.
struct DrawingRoom {
    QPolygonF outline; // plan pixels
    QString name;      // "Dining Room" from "DINING ROOM"; empty when unlabelled
    QString layer;
};

class DrawingRooms {
public:
    // The smallest closed outline of a shown layer around `point`; nullopt
    // when there is none or the plan is not a drawing.
    static std::optional<DrawingRoom> room_at(const FloorPlan& plan, QPointF point);
    // Every closed outline on `layer`, biggest first (a layer shown or not).
    static std::vector<DrawingRoom> rooms_on_layer(const FloorPlan& plan, const QString& layer);
    // The drawing end point nearest to `point` within `radius`; nullopt
    // when none is that close (or the plan is not a drawing).
    static std::optional<QPointF> nearest_end_point(const FloorPlan& plan, QPointF point,
                                                    double radius);
    // "DINING ROOM" -> "Dining Room": each word capitalised.
    static QString title_case(const QString& text);
};

} // namespace divuzez
