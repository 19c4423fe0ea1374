/*
 * Sorts points into a uniform grid and answers nearest-point queries by searching square rings of
 * cells around the query point. The constructor measures the bounds, chooses the cell size and
 * groups the point indices by cell; a query then widens its ring until no cell further out can
 * win. Small sets and those whose extent is zero or not finite stay unbucketed and are scanned in
 * full. Both searches use the same comparison, so they agree on ties. The points are held by
 * reference and must outlive the grid unchanged.
 */
#include "core/rendering/neighbour_grid.h"

#include <algorithm>
#include <cmath>

namespace divuzez {

namespace {

// Below this many points comparing every pair is as quick as bucketing.
constexpr std::size_t MIN_BUCKETED_POINTS = 64;
// Keeps the bucket table in proportion to the points however they spread.
constexpr double MAX_CELLS_PER_POINT = 4.0;

// The index decides equal distances because the ring search does not meet points in index order.
// Without a best index the value of best means nothing, and any candidate wins.
bool closer(double distance, std::size_t index, double best,
            std::optional<std::size_t> best_index) {
    return !best_index || distance < best || (distance == best && index < *best_index);
}

} // namespace

double NeighbourGrid::distance(QPointF a, QPointF b) {
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

NeighbourGrid::NeighbourGrid(const std::vector<QPointF>& points, Metric metric)
    : points_(points), metric_(metric) {
    if (points.size() < MIN_BUCKETED_POINTS)
        return;
    double max_x = points.front().x();
    double max_y = points.front().y();
    min_x_ = max_x;
    min_y_ = max_y;
    for (const QPointF& point : points) {
        min_x_ = std::min(min_x_, point.x());
        min_y_ = std::min(min_y_, point.y());
        max_x = std::max(max_x, point.x());
        max_y = std::max(max_y, point.y());
    }
    const double width = max_x - min_x_;
    const double height = max_y - min_y_;
    // With all points on one spot there is no extent to divide, and an extent that is not finite
    // gives no usable cell size; bucketed_ stays false and queries scan.
    if (!std::isfinite(width) || !std::isfinite(height) || (width <= 0.0 && height <= 0.0))
        return;
    // Roughly one point per cell over the occupied rectangle.
    const double count = static_cast<double>(points.size());
    // For 100 points over 200 by 50 the side is the root of 10000 / 100, which is 10, giving 20
    // columns and 5 rows. Points on a horizontal or vertical line have no area, so their length is
    // divided instead.
    const double side = width > 0.0 && height > 0.0 ? std::sqrt(width * height / count)
                                                    : std::max(width, height) / count;
    const double cap = MAX_CELLS_PER_POINT * count;
    columns_ = static_cast<int>(std::clamp(std::ceil(width / side), 1.0, cap));
    // Rows get what the columns leave of the cap, so 100 points use at most 400 cells however thin
    // the rectangle. As columns_ is at most the cap, the upper limit stays at least 1, as
    // std::clamp needs.
    rows_ = static_cast<int>(std::clamp(std::ceil(height / side), 1.0, cap / columns_));
    // A flat axis has a single row or column; the size 1 only avoids a division by zero when
    // points are placed.
    cell_width_ = width > 0.0 ? width / columns_ : 1.0;
    cell_height_ = height > 0.0 ? height / rows_ : 1.0;
    const auto cell_of = [this](QPointF point) {
        return static_cast<std::size_t>(row_of(point.y())) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column_of(point.x()));
    };
    // Counting sort of the points by cell; a stable pass keeps point order.
    cell_start_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0);
    for (const QPointF& point : points)
        ++cell_start_[cell_of(point) + 1];
    for (std::size_t c = 1; c < cell_start_.size(); ++c)
        cell_start_[c] += cell_start_[c - 1];
    cell_points_.resize(points.size());
    // Write positions are a copy, since cell_start_ itself must keep the group boundaries for the
    // queries.
    std::vector<std::size_t> next(cell_start_.begin(), cell_start_.end() - 1);
    for (std::size_t index = 0; index < points.size(); ++index)
        cell_points_[next[cell_of(points[index])]++] = index;
    bucketed_ = true;
}

int NeighbourGrid::column_of(double x) const {
    // A point at the maximum coordinate computes to columns_, one past the end, and is pulled back
    // into the last column.
    return std::clamp(static_cast<int>((x - min_x_) / cell_width_), 0, columns_ - 1);
}

int NeighbourGrid::row_of(double y) const {
    return std::clamp(static_cast<int>((y - min_y_) / cell_height_), 0, rows_ - 1);
}

std::pair<std::optional<std::size_t>, double>
NeighbourGrid::nearest_by_scan(std::size_t index,
                               const std::function<bool(std::size_t)>& eligible) const {
    std::optional<std::size_t> best_index;
    double best = 0.0;
    for (std::size_t other = 0; other < points_.size(); ++other) {
        if (!eligible(other))
            continue;
        const double d = metric_(points_[index], points_[other]);
        if (closer(d, other, best, best_index)) {
            best_index = other;
            best = d;
        }
    }
    // When nothing was eligible the distance is 0, so callers must test the index first; nearest
    // follows the same rule.
    return {best_index, best};
}

std::pair<std::optional<std::size_t>, double>
NeighbourGrid::nearest(std::size_t index, const std::function<bool(std::size_t)>& eligible) const {
    if (!bucketed_)
        return nearest_by_scan(index, eligible);
    const int column = column_of(points_[index].x());
    const int row = row_of(points_[index].y());
    // The shorter side keeps the distance bound valid in both directions when cells are not
    // square.
    const double step = std::min(cell_width_, cell_height_);
    // Enough to cover the whole grid even from a corner cell.
    const int last_ring = std::max(columns_, rows_);
    std::optional<std::size_t> best_index;
    double best = 0.0;
    for (int ring = 0; ring <= last_ring; ++ring) {
        // Every cell of this ring or a later one is at least `ring - 1`
        // cell sides away;
        // an equal distance may still win on order, so only a strictly
        // smaller best ends the search.
        if (best_index && best < (ring - 1) * step)
            break;
        for (int r = row - ring; r <= row + ring; ++r) {
            if (r < 0 || r >= rows_)
                continue;
            const bool edge_row = r == row - ring || r == row + ring;
            // Only the ring's border is visited, since its inside was searched before. For ring 2
            // around column 5, the top and bottom rows take columns 3 to 7, and the rows between
            // take only 3 and 7.
            for (int c = column - ring; c <= column + ring; c += edge_row ? 1 : 2 * ring) {
                if (c >= 0 && c < columns_) {
                    const std::size_t cell = static_cast<std::size_t>(r) * columns_ + c;
                    for (std::size_t k = cell_start_[cell]; k < cell_start_[cell + 1]; ++k) {
                        const std::size_t other = cell_points_[k];
                        if (!eligible(other))
                            continue;
                        const double d = metric_(points_[index], points_[other]);
                        if (closer(d, other, best, best_index)) {
                            best_index = other;
                            best = d;
                        }
                    }
                }
                if (ring == 0)
                    break;
            }
        }
    }
    return {best_index, best};
}

} // namespace divuzez
