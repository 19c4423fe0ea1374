#pragma once

#include "core/geometry/geometry_utils.h"
#include "core/rendering/heatmap_coverage.h"

#include <QPointF>
#include <optional>
#include <vector>

namespace divuzez {

// Everything one heatmap picture is computed from: the zone outline and the
// speaker coverages in world units, the project scale, and the viewport
// mapping (screen = world * view_scale + offset) with the picture's size.
struct HeatmapScene {
    std::vector<QPointF> outline;
    std::vector<HeatmapCoverage> coverages;
    double pixels_per_foot = 12.0;
    double view_scale = 1.0;
    double offset_x = 0.0;
    double offset_y = 0.0;
    int width = 0;
    int height = 0;
    // Side of the square painted for each sample, screen pixels.
    int cell_size = 4;

    bool operator==(const HeatmapScene&) const = default;
};

// Distance between neighbouring samples, feet.
inline constexpr double HEATMAP_SAMPLE_SPACING_FT = 1.0;

// Largest number of samples one picture may take; bigger zones (thousands of
// feet on a side) are refused rather than freezing the view.
inline constexpr double HEATMAP_MAX_SAMPLES = 16.0e6;

// One foot in screen pixels, truncated, at least 4.
int heatmap_cell_size(double pixels_per_foot, double view_scale);

// The sample coordinates along one axis: `from`, from + step, ... while not
// beyond `to`, each obtained by adding the step to the previous one. Nothing
// when the step is not a positive finite number or no longer moves the value.
std::optional<std::vector<double>> heatmap_axis(double from, double to, double step);

// The sample coordinates of a scene, or nothing when the scene cannot be
// drawn: fewer than 3 outline points, no coverages, an empty picture, an
// unusable mapping, or too many samples (logged as a warning).
struct HeatmapLattice {
    std::vector<double> xs;
    std::vector<double> ys;
};
std::optional<HeatmapLattice> heatmap_lattice(const HeatmapScene& scene);

} // namespace divuzez
