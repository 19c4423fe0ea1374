/*
 * Turns a scene into the coordinates at which it is sampled, and sizes the square painted for each
 * sample. The lattice spans the outline's bounding box, one axis at a time, and is refused as a
 * whole when the scene is unusable or either axis fails.
 */
#include "core/rendering/heatmap_scene.h"

#include "core/rendering/paint_coordinates.h"
#include "core/support/logger.h"

#include <algorithm>
#include <cmath>

namespace divuzez {

namespace {

constexpr int MIN_CELL_SIZE = 4;

Logger logger() {
    static Logger log = get_logger("heatmap_renderer");
    return log;
}

} // namespace

int heatmap_cell_size(double pixels_per_foot, double view_scale) {
    const double foot = pixels_per_foot * view_scale;
    // Written as a negation so that NaN also gets the minimum. At 12 pixels per foot, a view scale
    // of 0.25 gives 3 and so 4, while 1.5 gives 18.
    if (!(foot >= MIN_CELL_SIZE))
        return MIN_CELL_SIZE;
    // Limited before the cast, because a double beyond the int range cannot be converted.
    return static_cast<int>(std::min(foot, PAINT_COORDINATE_LIMIT));
}

std::optional<std::vector<double>> heatmap_axis(double from, double to, double step) {
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step) || step <= 0.0)
        return std::nullopt;
    // An upper estimate with room for both ends and rounding: 0 to 10 by 1 estimates 12 and yields
    // 11 values. It is checked before anything is reserved.
    const double count = (to - from) / step + 2.0;
    if (!(count <= HEATMAP_MAX_SAMPLES))
        return std::nullopt;
    std::vector<double> values;
    values.reserve(static_cast<size_t>(std::max(count, 1.0)));
    for (double v = from; v <= to;) {
        values.push_back(v);
        const double next = v + step;
        // A step too small to change v at its magnitude would loop forever.
        if (next == v)
            return std::nullopt;
        v = next;
    }
    return values;
}

std::optional<HeatmapLattice> heatmap_lattice(const HeatmapScene& scene) {
    if (scene.outline.size() < 3 || scene.coverages.empty() || scene.width <= 0 ||
        scene.height <= 0 || !(scene.view_scale > 0.0) || !std::isfinite(scene.view_scale) ||
        !std::isfinite(scene.offset_x) || !std::isfinite(scene.offset_y) || scene.cell_size <= 0)
        return std::nullopt;
    const BoundingBox bounds = get_bounding_box(scene.outline);
    const double step = scene.pixels_per_foot * HEATMAP_SAMPLE_SPACING_FT;
    auto xs = heatmap_axis(bounds.min_x, bounds.max_x, step);
    auto ys = heatmap_axis(bounds.min_y, bounds.max_y, step);
    // Each axis may pass alone while the product does not: 5000 by 4000 samples make 20 million.
    if (!xs || !ys ||
        static_cast<double>(xs->size()) * static_cast<double>(ys->size()) > HEATMAP_MAX_SAMPLES) {
        LOG_WARNING(logger(),
                    "Heatmap not drawn: the zone cannot be sampled every foot at {} pixels per "
                    "foot (bounds {} x {} to {} x {})",
                    scene.pixels_per_foot, bounds.min_x, bounds.min_y, bounds.max_x, bounds.max_y);
        return std::nullopt;
    }
    return HeatmapLattice{std::move(*xs), std::move(*ys)};
}

} // namespace divuzez
