/*
 * Answers questions about polygons (containment, area, perimeter, centroid, convexity,
 * self-crossing), thins their outlines and reads them from JSON. Apart from the shared logger
 * there is no state, so calls need no particular order. The area, perimeter, centroid and crossing
 * loops pair vertex i with vertex (i + 1) % n, which supplies the closing edge without a repeated
 * first point. Private helpers carry the arithmetic: a cross product feeds area and centroid, a
 * line distance feeds the simplifier, and turn signs feed the crossing test. Comparisons with zero
 * are exact, with no allowance for rounding.
 */
#include "core/geometry/geometry_utils.h"

#include "core/support/logger.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace divuzez {

namespace {

// The function-local static is set up on the first call and reused by later ones.
Logger logger() {
    static const Logger log = get_logger("geometry_utils");
    return log;
}

// Exact comparison; QPointF's own operator== is fuzzy.
bool same_point(QPointF a, QPointF b) {
    return a.x() == b.x() && a.y() == b.y();
}

// Twice the signed area term of the edge a -> b.
double cross(QPointF a, QPointF b) {
    return a.x() * b.y() - b.x() * a.y();
}

// Distance of p from the infinite line through start and end, or from start
// when the two coincide.
double distance_to_line(QPointF p, QPointF start, QPointF end) {
    // A closed ring's first run starts and ends at the same point, where the formula below would
    // divide zero by zero.
    if (same_point(start, end))
        return distance_between_points(p, start);
    // (nx, ny) is a normal of the line and nz its offset, so the sum is zero for points on the
    // line. For (10, 0) against the line (0, 0) to (10, 10): |10 * 10 - 10 * 0 + 0| / 14.14 =
    // 7.07.
    const double nx = end.y() - start.y();
    const double ny = start.x() - end.x();
    const double nz = start.y() * end.x() - start.x() * end.y();
    return std::abs(nx * p.x() + ny * p.y() + nz) / std::sqrt(nx * nx + ny * ny);
}

// Indices kept by Ramer-Douglas-Peucker over ring[0..n-1]. Iterative so that
// very long outlines cannot exhaust the stack; the kept set is the same as the
// recursive formulation's (both end points plus every split point).
std::vector<bool> douglas_peucker_keep(const std::vector<QPointF>& ring, double tolerance) {
    // Needs a non-empty ring; simplify_polygon passes at least three points.
    std::vector<bool> keep(ring.size(), false);
    keep.front() = true;
    keep.back() = true;
    std::vector<std::pair<size_t, size_t>> runs{{0, ring.size() - 1}};
    while (!runs.empty()) {
        // Copied, not referenced, because pop_back destroys the element.
        const auto [first, last] = runs.back();
        runs.pop_back();
        double max_distance = 0.0;
        size_t split = first;
        for (size_t i = first + 1; i < last; ++i) {
            const double d = distance_to_line(ring[i], ring[first], ring[last]);
            // Strict, so of several equally distant vertices the earliest becomes the split.
            if (d > max_distance) {
                max_distance = d;
                split = i;
            }
        }
        // The split lies strictly between first and last, so both new runs are shorter and the
        // loop ends.
        if (split != first && max_distance > tolerance) {
            keep[split] = true;
            runs.emplace_back(first, split);
            runs.emplace_back(split, last);
        }
    }
    return keep;
}

} // namespace

// Counts the edges crossed by a ray running from the point towards larger x; an odd count means
// inside. For (5, 5) in the square (0, 0) to (10, 10) only the right edge counts, so the flag
// flips once.
bool point_inside_polygon(QPointF point, std::span<const QPointF> polygon) {
    const size_t n = polygon.size();
    if (n < 3) {
        LOG_WARNING(logger(), "Invalid point or polygon in point_inside_polygon");
        return false;
    }
    const double x = point.x();
    const double y = point.y();
    bool inside = false;
    // Edges (P[n-1], P[0]), (P[0], P[1]), ...: `a` is always the edge's first vertex.
    const QPointF* a = &polygon[n - 1];
    for (const QPointF& b : polygon) {
        const double ay = a->y();
        const double by = b.y();
        // The range is open at the smaller y and closed at the larger, so a vertex shared by an
        // upper and a lower edge is not counted twice. It also rejects horizontal edges, which
        // keeps by - ay below from being zero.
        if (y > std::min(ay, by) && y <= std::max(ay, by) && x <= std::max(a->x(), b.x())) {
            const double ax = a->x();
            const double bx = b.x();
            if (ax == bx || x <= (y - ay) * (bx - ax) / (by - ay) + ax)
                inside = !inside;
        }
        a = &b;
    }
    return inside;
}

// The sign of the sum depends on the winding direction, hence the absolute value. A 10 by 5
// rectangle at the origin sums to 0 + 50 + 50 + 0 = 100, giving 50.
double calculate_polygon_area(std::span<const QPointF> points) {
    const size_t n = points.size();
    if (n < 3)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
        sum += cross(points[i], points[(i + 1) % n]);
    return std::abs(sum) / 2.0;
}

double convert_area_to_square_feet(double area, double scale_factor) {
    // Written as negated comparisons so that NaN is rejected too.
    if (!(area > 0.0) || !(scale_factor > 0.0))
        return 0.0;
    return area / (scale_factor * scale_factor);
}

// Two points count their one segment out and back: 5 apart gives 10.
double calculate_perimeter(std::span<const QPointF> points) {
    const size_t n = points.size();
    if (n < 2)
        return 0.0;
    double perimeter = 0.0;
    for (size_t i = 0; i < n; ++i)
        perimeter += distance_between_points(points[i], points[(i + 1) % n]);
    return perimeter;
}

double convert_length_to_feet(double length, double scale_factor) {
    if (!(length >= 0.0) || !(scale_factor > 0.0))
        return 0.0;
    return length / scale_factor;
}

// Weights each edge's vertex sum by its cross product. The winding sign appears in both the
// weights and signed_area and cancels out, so either direction gives the same point.
QPointF calculate_polygon_centroid(std::span<const QPointF> points) {
    const size_t n = points.size();
    if (n == 0)
        return {0.0, 0.0};
    const auto mean = [&] {
        double sx = 0.0;
        double sy = 0.0;
        for (const QPointF& p : points) {
            sx += p.x();
            sy += p.y();
        }
        return QPointF(sx / double(n), sy / double(n));
    };
    if (n < 3)
        return mean();

    double signed_area = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const QPointF p = points[i];
        const QPointF q = points[(i + 1) % n];
        const double c = cross(p, q);
        signed_area += c;
        cx += (p.x() + q.x()) * c;
        cy += (p.y() + q.y()) * c;
    }
    signed_area /= 2.0;
    // Besides collinear points, a figure eight whose lobes cancel ends up here.
    if (signed_area == 0.0) {
        LOG_WARNING(logger(), "Zero area polygon in calculate_polygon_centroid, using average");
        return mean();
    }
    const QPointF centroid(cx / (6.0 * signed_area), cy / (6.0 * signed_area));
    // A tiny area or huge coordinates can overflow the division, which the exact zero test above
    // does not catch.
    if (std::isfinite(centroid.x()) && std::isfinite(centroid.y()))
        return centroid;
    LOG_ERROR(logger(), "Centroid calculation failed, using the bounding box centre");
    const BoundingBox box = get_bounding_box(points);
    return {(box.min_x + box.max_x) / 2.0, (box.min_y + box.max_y) / 2.0};
}

double distance_between_points(QPointF p1, QPointF p2) {
    return std::hypot(p2.x() - p1.x(), p2.y() - p1.y());
}

// With the ring closed, the first split is the vertex farthest from the start, and later splits
// measure against real chords. For (0, 0), (5, 0), (10, 0), (10, 10), (0, 10) at tolerance 1, (10,
// 10) splits first, then (10, 0) and (0, 10) are kept and (5, 0) is dropped at distance 0. If no
// vertex is farther than the tolerance from the first, an open outline shrinks to that single
// point.
std::vector<QPointF> simplify_polygon(std::span<const QPointF> points, double tolerance) {
    if (points.size() <= 2 || !(tolerance > 0.0))
        return {points.begin(), points.end()};

    const bool closed = same_point(points.front(), points.back());
    std::vector<QPointF> ring(points.begin(), points.end());
    if (!closed)
        ring.push_back(points.front());

    const std::vector<bool> keep = douglas_peucker_keep(ring, tolerance);
    std::vector<QPointF> result;
    for (size_t i = 0; i < ring.size(); ++i) {
        if (keep[i])
            result.push_back(ring[i]);
    }
    if (closed && !same_point(result.back(), points.front()))
        result.push_back(points.front());
    // Takes off the closing point added above, which is kept as the ring's last entry.
    if (!closed && result.size() > 1 && same_point(result.back(), points.front()))
        result.pop_back();

    if (result.size() < points.size())
        LOG_DEBUG(logger(), "Simplified polygon from {} to {} points", points.size(),
                  result.size());
    return result;
}

double get_angle_between_points(QPointF p1, QPointF p2, QPointF p3) {
    const QPointF u = p1 - p2;
    const QPointF w = p3 - p2;
    const double lu = std::hypot(u.x(), u.y());
    const double lw = std::hypot(w.x(), w.y());
    if (lu == 0.0 || lw == 0.0)
        return 0.0;
    // Rounding can push the quotient just past 1 or -1, where acos returns NaN.
    const double cosine = std::clamp((u.x() * w.x() + u.y() * w.y()) / (lu * lw), -1.0, 1.0);
    return std::acos(cosine) * 180.0 / std::numbers::pi;
}

bool is_convex_polygon(std::span<const QPointF> points) {
    const size_t n = points.size();
    if (n < 3)
        return false;
    if (n == 3)
        return true;
    // Holds the direction of the first real turn; every later non-zero turn must match it.
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        const QPointF a = points[i];
        const QPointF b = points[(i + 1) % n];
        const QPointF c = points[(i + 2) % n];
        const double turn = (b.x() - a.x()) * (c.y() - b.y()) - (b.y() - a.y()) * (c.x() - b.x());
        if (turn == 0.0)
            continue;
        const int s = turn > 0.0 ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

namespace {

// Sign of the turn a -> b -> c: 1 left, -1 right, 0 collinear.
int turn_sign(QPointF a, QPointF b, QPointF c) {
    const double turn = (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
    return turn > 0.0 ? 1 : (turn < 0.0 ? -1 : 0);
}

// Whether c, known to be collinear with a and b, lies within their extent.
bool within_extent(QPointF a, QPointF b, QPointF c) {
    return std::min(a.x(), b.x()) <= c.x() && c.x() <= std::max(a.x(), b.x()) &&
           std::min(a.y(), b.y()) <= c.y() && c.y() <= std::max(a.y(), b.y());
}

// Opposite signs on both tests mean a proper crossing. A zero sign means an end point lies on the
// other segment's line, and the extent check then decides whether it touches the segment itself.
bool segments_meet(QPointF a, QPointF b, QPointF c, QPointF d) {
    const int abc = turn_sign(a, b, c);
    const int abd = turn_sign(a, b, d);
    const int cda = turn_sign(c, d, a);
    const int cdb = turn_sign(c, d, b);
    if (abc * abd < 0 && cda * cdb < 0)
        return true;
    return (abc == 0 && within_extent(a, b, c)) || (abd == 0 && within_extent(a, b, d)) ||
           (cda == 0 && within_extent(c, d, a)) || (cdb == 0 && within_extent(c, d, b));
}

} // namespace

// Expects the first point not to be repeated at the end: the edges on either side of a repeated
// point are not treated as neighbours, so their shared corner counts as a meeting. The work grows
// with the square of the vertex count.
bool polygon_crosses_itself(std::span<const QPointF> points) {
    const size_t n = points.size();
    if (n < 4)
        return false;
    for (size_t i = 0; i < n; ++i) {
        // Edges i and j are neighbours when j == i + 1 or (i, j) == (0, n - 1).
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            if (segments_meet(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n]))
                return true;
        }
    }
    return false;
}

BoundingBox get_bounding_box(std::span<const QPointF> points) {
    if (points.empty())
        return {};
    // Starts from the first point, not zeros, so that an outline away from the origin is not
    // stretched to include it.
    BoundingBox box{points[0].x(), points[0].y(), points[0].x(), points[0].y()};
    for (const QPointF& p : points.subspan(1)) {
        box.min_x = std::min(box.min_x, p.x());
        box.min_y = std::min(box.min_y, p.y());
        box.max_x = std::max(box.max_x, p.x());
        box.max_y = std::max(box.max_y, p.y());
    }
    return box;
}

std::optional<QPointF> point_from_json(const Json& value) {
    // The array and size tests come first, so the elements are indexed only when both exist.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        return std::nullopt;
    return QPointF(value[0].get<double>(), value[1].get<double>());
}

// All or nothing: one bad point discards the whole outline. An empty array is accepted and gives
// an empty polygon.
std::optional<std::vector<QPointF>> polygon_from_json(const Json& points) {
    if (!points.is_array()) {
        LOG_WARNING(logger(), "Invalid polygon: expected an array of points, got {}",
                    points.type_name());
        return std::nullopt;
    }
    std::vector<QPointF> polygon;
    polygon.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const std::optional<QPointF> p = point_from_json(points[i]);
        if (!p) {
            LOG_WARNING(logger(), "Invalid polygon: point {} is not an [x, y] pair of numbers", i);
            return std::nullopt;
        }
        polygon.push_back(*p);
    }
    return polygon;
}

} // namespace divuzez
