/*
 * Computes a map by sharing blocks of tiles among threads. compute_spl_map first sizes the map's
 * arrays, then each worker, the calling thread included, runs its own solver on blocks handed out
 * by an atomic counter. The workers share one map and one source index, so the arrays must not be
 * resized while they run. The map is returned only after the helpers are joined.
 */
#include "core/rendering/spl_map.h"

#include "core/geometry/geometry_utils.h"
#include "core/rendering/spl_tile_solver.h"
#include "core/support/logger.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

namespace divuzez {

namespace {

const Logger& logger() {
    static const Logger log = get_logger("spl_map");
    return log;
}

} // namespace

std::vector<uint8_t> spl_inside_samples(const SplScene& scene) {
    std::vector<uint8_t> inside(scene.columns * scene.rows, 0);
    for (size_t row = 0; row < scene.rows; ++row) {
        for (size_t column = 0; column < scene.columns; ++column) {
            const QPointF centre(scene.sample_x(column), scene.sample_y(row));
            inside[row * scene.columns + column] =
                point_inside_polygon(centre, scene.outline_ft) ? 1 : 0;
        }
    }
    return inside;
}

SplMap compute_spl_map(const SplScene& scene, unsigned threads, SplProgress* progress,
                       double tolerance) {
    SplMap map;
    map.tolerance = tolerance;
    map.columns = scene.columns;
    map.rows = scene.rows;
    map.inside = spl_inside_samples(scene);
    map.levels_db.assign(map.inside.size(), 0.0);
    map.near_power.assign(map.inside.size(), 0.0);
    const SplSourceIndex index(scene, spl_map_cell_ft(scene));
    SplTileSolver solver(scene, index, map);
    map.tiles.assign(solver.tile_count(), {});
    // update_spl_map compares these with the new scene's groups and declines the update when they
    // differ.
    map.groups = index.groups();
    if (progress)
        progress->tiles_total = solver.tile_count();

    // Workers take blocks of tiles in turn; every tile is computed the same
    // way whichever worker takes it, and whichever block it is computed in.
    const size_t blocks = solver.work_count();
    std::atomic<size_t> next_block{0};
    const auto work = [&]() {
        SplTileSolver worker(scene, index, map);
        // The atomic increment gives each block to exactly one worker; a number past the last
        // block ends the loop.
        for (size_t block = next_block++; block < blocks; block = next_block++) {
            // The flag is read between blocks, so a block already begun is finished first.
            if (progress && progress->cancelled)
                return;
            const size_t tiles = worker.solve_work(block);
            if (progress)
                progress->tiles_done += tiles;
        }
    };
    const unsigned wanted =
        threads > 0 ? threads : std::max(1U, std::thread::hardware_concurrency());
    // The calling thread works too, so one helper fewer is needed, and no more than there are
    // other blocks: 8 threads and 3 blocks give 2 helpers.
    const size_t helpers = std::min<size_t>(wanted - 1, blocks > 0 ? blocks - 1 : 0);
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error& e) {
            // Fewer workers only make the map slower, never different.
            LOG_WARNING(logger(), "Could not start a map worker thread: {}", e.what());
            break;
        }
    }
    work();
    // The helpers use this function's locals by reference, so they must end before it returns.
    for (std::thread& thread : pool)
        thread.join();
    return map;
}

double spl_map_cell_ft(const SplScene& scene) {
    // ldexp halves the tile's side FINE_LEVELS times.
    return std::ldexp(static_cast<double>(SplTileSolver::tile_samples(scene.resolution_ft)) *
                          scene.resolution_ft,
                      -SplTileSolver::FINE_LEVELS);
}

} // namespace divuzez
