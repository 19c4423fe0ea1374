#pragma once

#include "core/rendering/spl_scene.h"

#include <cstdint>
#include <vector>

namespace divuzez {

// The predicted level at every sample of a scene's grid.
struct SplMap {
    size_t columns = 0;
    size_t rows = 0;
    // Row-major over the grid: whether the sample's centre lies inside the
    // outline, and its level in dB SPL (0 for samples outside).
    std::vector<uint8_t> inside;
    std::vector<double> levels_db;
};

// Which grid samples lie inside the scene's outline, row-major, decided by
// `point_inside_polygon` on the sample centres.
std::vector<uint8_t> spl_inside_samples(const SplScene& scene);

// Largest relative error of a sample's summed sound power in `compute_spl_map`:
// 10 log10(1 +- 0.01) keeps every level within 0.044 dB of the exact sum.
inline constexpr double SPL_MAP_POWER_TOLERANCE = 0.01;

// The map of a scene, the way the program computes it. Levels agree with the
// exact power sum over every speaker to within SPL_MAP_POWER_TOLERANCE.
//
// Samples are taken in square tiles. For each tile, the speakers within a few
// tile diagonals are summed exactly at every sample; the others are "far" and
// are summed once per tile: a speaker's power only falls with horizontal
// distance, so its power at the tile's nearest and farthest points bounds its
// power anywhere in the tile. The far part is taken as the middle of those
// bounds, and where half their width exceeds the tolerance of a sample's
// power the sample is summed exactly over every speaker instead.
//
// Tile rows are shared among `threads` threads (0: one per processor); the
// result does not depend on how many.
SplMap compute_spl_map(const SplScene& scene, unsigned threads = 0);

} // namespace divuzez
