#pragma once

#include "core/rendering/spl_scene.h"
#include "core/rendering/spl_source_index.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace divuzez {

// The far part of one tile of a map: the speakers summed over the tile as a
// whole instead of at every sample. At a sample (x, y), with (dx, dy) its
// offset from the tile's centre, the far power is
//     constant + linear_x dx + linear_y dy + quadratic (dx^2 + dy^2),
// within far_half_width of the exact far power; far_low is a lower bound of
// the exact far power anywhere in the tile.
struct SplTileState {
    double constant = 0.0;
    double linear_x = 0.0;
    double linear_y = 0.0;
    double quadratic = 0.0;
    double far_low = 0.0;
    double far_half_width = 0.0;
    // Which opening of the cut the tile needed (see spl_tile_solver.h), and
    // by how much (in power) it failed the tolerance with the wider ones at
    // least: an update that cannot move their checks by as much leaves the
    // choice as a full computation would make it.
    uint8_t rule = 0;
    double wider_failed_by = 0.0;
    // How far (relative to the tile's smallest power) the stored levels may
    // trail the sums after updates too small to be worth writing out.
    double level_lag = 0.0;
};

// The predicted level at every sample of a scene's grid.
struct SplMap {
    size_t columns = 0;
    size_t rows = 0;
    // Row-major over the grid: whether the sample's centre lies inside the
    // outline, and its level in dB SPL (0 for samples outside).
    std::vector<uint8_t> inside;
    std::vector<double> levels_db;
    // What an update by one speaker starts from (spl_map_update.h): per sample
    // the power of the speakers summed exactly there, per tile its far part.
    std::vector<double> near_power;
    std::vector<SplTileState> tiles;
    // The speaker groups the far parts were bounded with, and the relative
    // error of a sample's power they were held to.
    std::vector<SplSourceGroup> groups;
    double tolerance = 0.0;
};

// Which grid samples lie inside the scene's outline, row-major, decided by
// `point_inside_polygon` on the sample centres.
std::vector<uint8_t> spl_inside_samples(const SplScene& scene);

// Largest relative error of a sample's summed sound power in `compute_spl_map`:
// 10 log10(1 +- 0.01) keeps every level within 0.044 dB of the exact sum.
inline constexpr double SPL_MAP_POWER_TOLERANCE = 0.01;

// Progress of a computation that another thread may watch and stop. Stopping
// leaves the map incomplete; the caller throws it away.
struct SplProgress {
    std::atomic<bool> cancelled{false};
    std::atomic<size_t> tiles_done{0};
    std::atomic<size_t> tiles_total{0};
};

// The map of a scene, the way the program computes it. Levels agree with the
// exact power sum over every speaker to within `tolerance` (relative, in
// power); a tolerance of 0 sums every speaker exactly at every sample. A
// speaker summed exactly at a sample is within SPL_NEAR_SUM_ERROR of its power
// there (spl_near_sum.h).
//
// Samples are taken in square tiles; each tile sums the speakers near it
// exactly at every sample and the others by bounds over the tile, by cells
// of a quadtree as far away as their size allows (spl_tile_solver.h). The
// cost per sample grows with the speakers that matter at the required
// precision, not with every speaker of the zone.
//
// Tiles are shared among `threads` threads (0: one per processor); the result
// does not depend on how many.
SplMap compute_spl_map(const SplScene& scene, unsigned threads = 0, SplProgress* progress = nullptr,
                       double tolerance = SPL_MAP_POWER_TOLERANCE);

// The side of the quadtree's smallest cells for a scene: a quarter of a tile.
double spl_map_cell_ft(const SplScene& scene);

} // namespace divuzez
