#include "core/rendering/heatmap_cells.h"

#include "core/rendering/paint_coordinates.h"

#include <algorithm>

namespace divuzez {

namespace {

// Screen origins of the samples along one axis, and the index range of the
// samples whose cell reaches into [0, extent).
void map_axis(const std::vector<double>& world, double scale, double offset, int cell, int extent,
              std::vector<int>& screen, size_t& first, size_t& last) {
    screen.resize(world.size());
    for (size_t i = 0; i < world.size(); ++i)
        screen[i] = truncate_coordinate(world[i] * scale + offset);
    // The mapping is monotonic (positive scale), so the visible samples are one run.
    first = static_cast<size_t>(
        std::partition_point(screen.begin(), screen.end(),
                             [cell](int s) { return static_cast<long long>(s) + cell <= 0; }) -
        screen.begin());
    last = static_cast<size_t>(
        std::partition_point(screen.begin() + static_cast<std::ptrdiff_t>(first), screen.end(),
                             [extent](int s) { return s < extent; }) -
        screen.begin());
}

} // namespace

std::optional<HeatmapCells> HeatmapCells::build(const HeatmapScene& scene) {
    std::optional<HeatmapLattice> lattice = heatmap_lattice(scene);
    if (!lattice)
        return std::nullopt;
    HeatmapCells cells;
    cells.lattice_ = std::move(*lattice);
    map_axis(cells.lattice_.xs, scene.view_scale, scene.offset_x, scene.cell_size, scene.width,
             cells.screen_x_, cells.first_column_, cells.last_column_);
    map_axis(cells.lattice_.ys, scene.view_scale, scene.offset_y, scene.cell_size, scene.height,
             cells.screen_y_, cells.first_row_, cells.last_row_);
    cells.mark_inside(scene.outline);
    return cells;
}

// For one row y, an edge (a, b) toggles the crossing count of a sample x when
// y lies in (min(a.y, b.y), max(a.y, b.y)], x <= max(a.x, b.x) and, unless the
// edge is vertical, x <= the edge's x at y. Both conditions on x reduce to
// x <= threshold, so with the thresholds sorted a single sweep over the row's
// samples (increasing x) counts the crossings of every sample.
void HeatmapCells::mark_inside(const std::vector<QPointF>& outline) {
    const size_t rows = row_count();
    const size_t columns = column_count();
    inside_.assign(columns * rows, 0);
    std::vector<double> thresholds;
    thresholds.reserve(outline.size());
    for (size_t k = 0; k < rows; ++k) {
        const double y = lattice_.ys[first_row_ + k];
        thresholds.clear();
        const QPointF* a = &outline.back();
        for (const QPointF& b : outline) {
            const double ay = a->y();
            const double by = b.y();
            if (y > std::min(ay, by) && y <= std::max(ay, by)) {
                const double ax = a->x();
                const double bx = b.x();
                const double right = std::max(ax, bx);
                thresholds.push_back(
                    ax == bx ? right : std::min(right, (y - ay) * (bx - ax) / (by - ay) + ax));
            }
            a = &b;
        }
        if (thresholds.empty())
            continue;
        std::sort(thresholds.begin(), thresholds.end());
        size_t passed = 0; // thresholds below the current x
        for (size_t c = 0; c < columns; ++c) {
            const double x = lattice_.xs[first_column_ + c];
            while (passed < thresholds.size() && thresholds[passed] < x)
                ++passed;
            inside_[k * columns + c] = static_cast<uint8_t>((thresholds.size() - passed) & 1U);
        }
    }
}

} // namespace divuzez
