// Sound level map speed on the cases of spl_fixture.h: the reference sum over
// every speaker for every sample, and the map the program computes (within
// 0.05 dB of it, checked by tst_spl_map and reported here as max_diff_db).

#include "core/rendering/spl_map.h"
#include "core/rendering/spl_reference.h"
#include "spl_fixture.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace divuzez;

const SplScene& large_scene() {
    static const SplScene s = bench::spl_large_scene();
    return s;
}

const SplScene& small_scene() {
    static const SplScene s = bench::spl_small_scene();
    return s;
}

// The reference map of a scene, computed once per run.
const SplMap& large_reference() {
    static const SplMap map = compute_spl_map_reference(large_scene());
    return map;
}

void report_case(benchmark::State& state, const SplScene& scene, const SplMap& map,
                 const SplMap& reference) {
    double largest = 0.0;
    size_t samples = 0;
    for (size_t i = 0; i < map.levels_db.size(); ++i) {
        samples += map.inside[i];
        largest = std::max(largest, std::abs(map.levels_db[i] - reference.levels_db[i]));
    }
    state.counters["speakers"] = static_cast<double>(scene.sources.size());
    state.counters["samples"] = static_cast<double>(samples);
    state.counters["max_diff_db"] = largest;
}

void BM_SplMapReference(benchmark::State& state) {
    SplMap map;
    for (auto _ : state) {
        map = compute_spl_map_reference(large_scene());
        benchmark::DoNotOptimize(map);
    }
    report_case(state, large_scene(), map, map);
}
BENCHMARK(BM_SplMapReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SplMap(benchmark::State& state) {
    SplMap map;
    for (auto _ : state) {
        map = compute_spl_map(large_scene(), static_cast<unsigned>(state.range(0)));
        benchmark::DoNotOptimize(map);
    }
    report_case(state, large_scene(), map, large_reference());
}
BENCHMARK(BM_SplMap)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SplMapDrag(benchmark::State& state) {
    SplMap map;
    for (auto _ : state) {
        map = compute_spl_map(small_scene());
        benchmark::DoNotOptimize(map);
    }
    report_case(state, small_scene(), map, compute_spl_map_reference(small_scene()));
}
BENCHMARK(BM_SplMapDrag)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
