#pragma once

// Stateless geometry on points and polygons. A polygon is an ordered sequence
// of vertices, implicitly closed (the last vertex joins the first). The
// functions are unit-free and never throw: bad input gives the documented
// neutral value and a warning on the `geometry_utils` logger.
//
// Polygons are taken as std::span<const QPointF>, so a std::vector<QPointF>,
// a QList<QPointF> or a QPolygonF can be passed without copying.

#include "core/support/json_io.h"

#include <QPointF>
#include <optional>
#include <span>
#include <vector>

namespace divuzez {

struct BoundingBox {
    double min_x = 0.0;
    double min_y = 0.0;
    double max_x = 0.0;
    double max_y = 0.0;
};

// Crossing-number test. Points on the right or bottom (largest x or y) edge of
// an axis-aligned rectangle count as inside, on the left or top edge as
// outside. Fewer than 3 vertices: false. Allocation-free, linear in the
// number of vertices: safe for per-sample loops.
bool point_inside_polygon(QPointF point, std::span<const QPointF> polygon);

// Shoelace area, always >= 0; fewer than 3 points: 0.0.
double calculate_polygon_area(std::span<const QPointF> points);

// area / scale_factor²; a non-positive area or scale factor gives 0.0.
double convert_area_to_square_feet(double area, double scale_factor);

// Sum of all edge lengths including the closing edge; fewer than 2 points: 0.0.
double calculate_perimeter(std::span<const QPointF> points);

// length / scale_factor; a negative length or non-positive scale gives 0.0.
double convert_length_to_feet(double length, double scale_factor);

// Area centroid; the mean of the points for fewer than 3 points or a
// zero-area outline; (0, 0) for no points.
QPointF calculate_polygon_centroid(std::span<const QPointF> points);

// Euclidean distance.
double distance_between_points(QPointF p1, QPointF p2);

// Ramer-Douglas-Peucker simplification of the closed ring through `points`.
// The result keeps the input's closure (first point repeated at the end or
// not). Two points or fewer, or a tolerance that is not positive: a copy.
std::vector<QPointF> simplify_polygon(std::span<const QPointF> points, double tolerance);

// Angle at p2 between p1 and p3 in degrees (0 to 180); 0.0 when p1 or p3
// coincides with p2.
double get_angle_between_points(QPointF p1, QPointF p2, QPointF p3);

// True when all non-zero turns have the same sign (collinear runs are
// ignored, self-intersection is not examined); 3 points are convex, fewer are not.
bool is_convex_polygon(std::span<const QPointF> points);

// True when two edges that do not share a corner meet (touching counts), as
// in a figure eight; fewer than 4 points never do.
bool polygon_crosses_itself(std::span<const QPointF> points);

// Extent of the points; (0, 0, 0, 0) for no points.
BoundingBox get_bounding_box(std::span<const QPointF> points);

// A point stored as a two-element JSON array [x, y]; nullopt for anything else.
std::optional<QPointF> point_from_json(const Json& value);

// An outline stored as a JSON array of [x, y] arrays; nullopt (with a
// warning) when the value is not an array or any point is malformed.
std::optional<std::vector<QPointF>> polygon_from_json(const Json& points);

} // namespace divuzez
