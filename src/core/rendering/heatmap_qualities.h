#pragma once

#include "core/rendering/heatmap_cells.h"

#include <vector>

namespace divuzez {

// The best quality of every visible sample, in the order of
// HeatmapCells::index: exactly what `heatmap_quality` over all coverages of
// the scene gives, the best one kept.
//
// Each coverage is worked out only on the samples of the square it can reach
// (with a small safety margin), and every sample keeps the best quality it
// is given. A sample outside a coverage's square gets 0 from it, which the
// best of the others (at least 0) already covers.
std::vector<double> heatmap_qualities(const HeatmapScene& scene, const HeatmapCells& cells);

} // namespace divuzez
