#include "core/circuits/daisy_chain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace divuzez {

namespace {

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Improvements smaller than this are rounding, not shorter cable; ignoring
// them keeps the passes from going round in circles.
constexpr double MIN_GAIN = 1e-9;
// A bound on the passes for very large circuits; real ones settle in a few.
constexpr int MAX_PASSES = 64;

std::vector<int> nearest_neighbour(QPointF start, const std::vector<QPointF>& points) {
    const size_t n = points.size();
    std::vector<int> order;
    order.reserve(n);
    std::vector<bool> used(n, false);
    QPointF at = start;
    for (size_t step = 0; step < n; ++step) {
        int best = -1;
        double best_distance = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < n; ++i) {
            if (used[i])
                continue;
            const double d = distance(at, points[i]);
            if (d < best_distance) {
                best_distance = d;
                best = static_cast<int>(i);
            }
        }
        used[static_cast<size_t>(best)] = true;
        order.push_back(best);
        at = points[static_cast<size_t>(best)];
    }
    return order;
}

// 2-opt on an open path whose first node (the start) is fixed: reversing
// path[i..j] replaces the edges (i-1, i) and (j, j+1) by (i-1, j) and
// (i, j+1); at the free end there is no edge (j, j+1) to replace.
void two_opt(std::vector<QPointF>& path, std::vector<int>& order) {
    const size_t n = path.size();
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        bool improved = false;
        for (size_t i = 1; i + 1 < n; ++i) {
            for (size_t j = i + 1; j < n; ++j) {
                const bool at_end = j + 1 == n;
                const double before = distance(path[i - 1], path[i]) +
                                      (at_end ? 0.0 : distance(path[j], path[j + 1]));
                const double after = distance(path[i - 1], path[j]) +
                                     (at_end ? 0.0 : distance(path[i], path[j + 1]));
                if (after < before - MIN_GAIN) {
                    std::reverse(path.begin() + static_cast<long>(i),
                                 path.begin() + static_cast<long>(j) + 1);
                    std::reverse(order.begin() + static_cast<long>(i) - 1,
                                 order.begin() + static_cast<long>(j));
                    improved = true;
                }
            }
        }
        if (!improved)
            return;
    }
}

} // namespace

std::vector<int> daisy_chain_order(QPointF start, const std::vector<QPointF>& points) {
    std::vector<int> order = nearest_neighbour(start, points);
    std::vector<QPointF> path;
    path.reserve(points.size() + 1);
    path.push_back(start);
    for (const int index : order)
        path.push_back(points[static_cast<size_t>(index)]);
    two_opt(path, order);
    return order;
}

double chain_length(QPointF start, const std::vector<QPointF>& points,
                    const std::vector<int>& order) {
    double length = 0.0;
    QPointF at = start;
    for (const int index : order) {
        length += distance(at, points[static_cast<size_t>(index)]);
        at = points[static_cast<size_t>(index)];
    }
    return length;
}

} // namespace divuzez
