/*
 * Times generate_layout on one large zone with a wavy outline, once for each pairing of grid
 * pattern and layout method. The zone and the manager objects are built before the timed loop, so
 * an iteration covers the layout call and the release of its result. The last iteration's position
 * count becomes a counter, and the label names the pairing.
 */
#include "core/geometry/scale_manager.h"
#include "core/plotter/acoustic_grid_manager.h"
#include "core/plotter/auto_layout_manager.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

using namespace divuzez;

namespace {

// A 1,000 x 1,000 ft zone at 12 px per foot whose outline has 200 vertices:
// the square's sides bulge in and out slightly, 50 vertices per side.
ZoneRecord large_zone() {
    constexpr double SIDE = 12000.0;
    constexpr int PER_SIDE = 50;
    Json points = Json::array();
    const auto add = [&](double x, double y) { points.push_back(Json::array({x, y})); };
    // The sides are walked in one direction, (0,0) to (12000,0) to (12000,12000) to (0,12000), so
    // the points form a single closed ring.
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < PER_SIDE; ++i) {
            // t stops at 0.98, leaving the end corner to the next side: side 0 ends at x = 11760
            // and side 1 starts at (12000, 0), so no vertex is repeated.
            const double t = static_cast<double>(i) / PER_SIDE;
            // Three full waves per side, 60 px (5 ft) high, and zero at t = 0 so that the corners
            // stay exact.
            const double wobble = 60.0 * std::sin(t * std::numbers::pi * 6);
            switch (side) {
            case 0:
                add(t * SIDE, wobble);
                break;
            case 1:
                add(SIDE - wobble, t * SIDE);
                break;
            case 2:
                add(SIDE - t * SIDE, SIDE - wobble);
                break;
            default:
                add(wobble, SIDE - t * SIDE);
                break;
            }
        }
    }
    Json zone = Json::object();
    zone["id"] = 1;
    zone["name"] = "Hall";
    zone["points"] = std::move(points);
    return ZoneRecord(std::move(zone));
}

// Arguments: 0 square grid, 1 hexagonal grid; 0 bounding box, 1 centroid.
void BM_AutoLayout(benchmark::State& state) {
    ScaleManager scale;
    AcousticGridManager grid(&scale);
    const AutoLayoutManager layout(&grid);
    const ZoneRecord zone = large_zone();
    const SpeakerProfile profile;
    const QString pattern =
        state.range(0) == 0 ? AutoLayoutManager::GRID_RECT : AutoLayoutManager::GRID_HEX;
    const QString method =
        state.range(1) == 0 ? AutoLayoutManager::LAYOUT_BBOX : AutoLayoutManager::LAYOUT_CENTROID;
    size_t count = 0;
    for (auto _ : state) {
        const std::vector<QPointF> positions =
            layout.generate_layout(&zone, &profile, pattern, 15.0, method);
        count = positions.size();
        benchmark::DoNotOptimize(positions.data());
    }
    state.counters["candidates_inside"] = static_cast<double>(count);
    state.SetLabel((pattern + "/" + method).toStdString());
}

} // namespace

BENCHMARK(BM_AutoLayout)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"hex", "centroid"})
    ->Unit(benchmark::kMillisecond);
