#pragma once

#include <QPointF>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace divuzez {

// Finds each point's nearest neighbour through a uniform grid of buckets, so
// that a zone of thousands of speakers is not compared pair by pair. The
// answers are exactly those of comparing every pair in order: the smallest
// distance, and on a tie the point that comes first.
class NeighbourGrid {
public:
    using Metric = double (*)(QPointF, QPointF);

    // `metric` measures the distances; any function that agrees with the
    // straight-line distance up to rounding will do.
    explicit NeighbourGrid(const std::vector<QPointF>& points, Metric metric = &distance);

    // The nearest point to points[index] among those `eligible` accepts,
    // with its distance; nothing when there is none.
    std::pair<std::optional<std::size_t>, double>
    nearest(std::size_t index, const std::function<bool(std::size_t)>& eligible) const;

    // The distance the answers are measured with.
    static double distance(QPointF a, QPointF b);

private:
    std::pair<std::optional<std::size_t>, double>
    nearest_by_scan(std::size_t index, const std::function<bool(std::size_t)>& eligible) const;
    int column_of(double x) const;
    int row_of(double y) const;

    const std::vector<QPointF>& points_;
    Metric metric_;
    bool bucketed_ = false;
    double min_x_ = 0.0;
    double min_y_ = 0.0;
    double cell_width_ = 1.0;
    double cell_height_ = 1.0;
    int columns_ = 1;
    int rows_ = 1;
    // Point indices grouped by cell, each group in point order: cell c holds
    // cell_points_[cell_start_[c] .. cell_start_[c + 1]). Two flat arrays
    // instead of a list per cell keep the build to two allocations.
    std::vector<std::size_t> cell_start_;
    std::vector<std::size_t> cell_points_;
};

} // namespace divuzez
