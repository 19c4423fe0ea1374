#include "core/rendering/heatmap_qualities.h"

#include <algorithm>
#include <cmath>

namespace divuzez {

namespace {

// Relative slack on a coverage's reach: far above the rounding error of the
// quality's few floating-point operations, far below a sample spacing.
constexpr double REACH_SLACK = 1.0e-6;

// Index range [first, last) of the sorted values within [low, high],
// clipped to [from, to).
std::pair<size_t, size_t> index_range(const std::vector<double>& values, double low, double high,
                                      size_t from, size_t to) {
    const auto begin = values.begin() + static_cast<std::ptrdiff_t>(from);
    const auto end = values.begin() + static_cast<std::ptrdiff_t>(to);
    const auto first = std::lower_bound(begin, end, low);
    const auto last = std::upper_bound(first, end, high);
    return {static_cast<size_t>(first - values.begin()),
            static_cast<size_t>(last - values.begin())};
}

} // namespace

std::vector<double> heatmap_qualities(const HeatmapScene& scene, const HeatmapCells& cells) {
    std::vector<double> best(cells.visible_count(), 0.0);
    const std::vector<double>& xs = cells.xs();
    const std::vector<double>& ys = cells.ys();
    const double pixels_per_foot = scene.pixels_per_foot;
    for (const HeatmapCoverage& c : scene.coverages) {
        const double reach = c.radius_ft * pixels_per_foot * (1.0 + REACH_SLACK) +
                             REACH_SLACK * (std::abs(c.x) + std::abs(c.y) + 1.0);
        // A coverage at an unusable position reaches no sample.
        if (!std::isfinite(reach))
            continue;
        const auto [c0, c1] =
            index_range(xs, c.x - reach, c.x + reach, cells.first_column(), cells.last_column());
        const auto [r0, r1] =
            index_range(ys, c.y - reach, c.y + reach, cells.first_row(), cells.last_row());
        for (size_t row = r0; row < r1; ++row) {
            const double dy = ys[row] - c.y;
            double* out = best.data() + cells.index(c0, row);
            // Without a branch, so that the compiler can work on several
            // samples at once: beyond the radius the quality is 0 anyway.
            for (size_t column = c0; column < c1; ++column, ++out)
                *out = std::max(
                    *out, heatmap_quality(xs[column] - c.x, dy, pixels_per_foot, c.radius_ft));
        }
    }
    return best;
}

} // namespace divuzez
