// Sound level map speed on the cases of spl_fixture.h: the reference sum over
// every speaker for every sample, and the map the program computes (within
// 0.05 dB of it, checked by tst_spl_map and reported here as max_diff_db).

#include "core/rendering/spl_figures.h"
#include "core/rendering/spl_figures_map.h"
#include "core/rendering/spl_image.h"
#include "core/rendering/spl_map.h"
#include "core/rendering/spl_map_update.h"
#include "core/rendering/spl_near_sum.h"
#include "core/rendering/spl_reference.h"
#include "core/rendering/spl_renderer.h"
#include "spl_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>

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

// The concourse of `count` speakers at the grid the speaker view maps it at
// (SplRenderer::resolution_for), or at 1 ft as the command line does.
const SplScene& concourse(int count, bool display) {
    static std::map<std::pair<int, bool>, SplScene> scenes;
    auto it = scenes.find({count, display});
    if (it == scenes.end()) {
        const double resolution =
            display ? SplRenderer::resolution_for(bench::concourse_zone(count),
                                                  bench::CONCOURSE_PIXELS_PER_FOOT)
                    : 1.0;
        it = scenes.emplace(std::pair{count, display}, bench::concourse_scene(count, resolution))
                 .first;
    }
    return it->second;
}

// The exact sum over every speaker (the reference loop's) at every
// `stride`-th inside sample; a full reference map of 40,000 speakers would
// take many minutes.
struct SampledReference {
    std::vector<size_t> samples;
    std::vector<double> levels_db;
};

SampledReference sampled_reference(const SplScene& scene, const std::vector<uint8_t>& inside,
                                   size_t stride) {
    SampledReference reference;
    for (size_t i = 0; i < inside.size(); i += stride) {
        if (!inside[i])
            continue;
        const double x = scene.sample_x(i % scene.columns);
        const double y = scene.sample_y(i / scene.columns);
        double power = 0.0;
        for (const SplSource& source : scene.sources)
            power += std::pow(
                10.0,
                spl_source_level(source, std::hypot(x - source.x_ft, y - source.y_ft)) / 10.0);
        reference.samples.push_back(i);
        reference.levels_db.push_back(10.0 * std::log10(power));
    }
    return reference;
}

double largest_sampled_difference(const SplMap& map, const SampledReference& reference) {
    double largest = 0.0;
    for (size_t k = 0; k < reference.samples.size(); ++k)
        largest = std::max(largest,
                           std::abs(map.levels_db[reference.samples[k]] - reference.levels_db[k]));
    return largest;
}

size_t inside_count(const SplMap& map) {
    return static_cast<size_t>(std::count(map.inside.begin(), map.inside.end(), 1));
}

// A whole map of the concourse on every processor (process CPU time, so the
// helper threads count); `max_diff_db` against the exact sum at a sample of
// the points, `per_sample_us` the CPU time per inside sample.
void BM_SplMapConcourse(benchmark::State& state) {
    const SplScene& scene = concourse(static_cast<int>(state.range(0)), state.range(1) == 1);
    SplMap map;
    for (auto _ : state) {
        map = compute_spl_map(scene);
        benchmark::DoNotOptimize(map);
    }
    const SampledReference reference = sampled_reference(scene, map.inside, 397);
    state.counters["speakers"] = static_cast<double>(scene.sources.size());
    state.counters["samples"] = static_cast<double>(inside_count(map));
    state.counters["resolution_ft"] = scene.resolution_ft;
    state.counters["max_diff_db"] = largest_sampled_difference(map, reference);
    state.counters["per_sample_us"] = benchmark::Counter(
        static_cast<double>(inside_count(map)) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SplMapConcourse)
    ->ArgNames({"speakers", "display"})
    ->Args({5000, 1})
    ->Args({40000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({40000, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// What `divuzez-cli coverage` computes on the concourse at 1 ft: the map its
// figures are printed from (within 0.01 dB of the exact sum) and the figures,
// on every processor (process CPU time).
void BM_SplFiguresMap(benchmark::State& state) {
    const SplScene& scene = concourse(static_cast<int>(state.range(0)), false);
    SplMap map;
    for (auto _ : state) {
        map = compute_spl_figures_map(scene);
        const SplFiguresResult figures = spl_figures(map, scene.target_spl_db);
        benchmark::DoNotOptimize(figures);
    }
    const SampledReference reference = sampled_reference(scene, map.inside, 397);
    state.counters["speakers"] = static_cast<double>(scene.sources.size());
    state.counters["samples"] = static_cast<double>(inside_count(map));
    state.counters["max_diff_db"] = largest_sampled_difference(map, reference);
    state.counters["per_sample_us"] = benchmark::Counter(
        static_cast<double>(inside_count(map)) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SplFiguresMap)
    ->ArgNames({"speakers"})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The exact sum of one tile of the concourse at 1 ft: its 144 samples and
// the 130 speakers nearest to its centre, as the map sums them (SplNearSum)
// and as the reference (spl_source_power at every pair, in double).
struct NearCase {
    std::vector<SplPreparedSource> sources;
    std::vector<QPointF> samples;
    double cx = 0.0;
    double cy = 0.0;
};

const NearCase& near_case() {
    static const NearCase c = [] {
        const SplScene& scene = concourse(40000, false);
        NearCase n;
        n.cx = scene.sample_x(600) + 5.5;
        n.cy = scene.sample_y(600) + 5.5;
        for (const SplSource& source : scene.sources)
            n.sources.push_back(SplSourceIndex::prepare(source));
        std::sort(n.sources.begin(), n.sources.end(), [&](const auto& a, const auto& b) {
            return std::hypot(a.x - n.cx, a.y - n.cy) < std::hypot(b.x - n.cx, b.y - n.cy);
        });
        n.sources.resize(130);
        for (int row = 0; row < 12; ++row)
            for (int column = 0; column < 12; ++column)
                n.samples.emplace_back(column - 5.5, row - 5.5);
        return n;
    }();
    return c;
}

void set_pair_rate(benchmark::State& state, const NearCase& c) {
    state.counters["per_pair_ns"] = benchmark::Counter(
        static_cast<double>(c.sources.size() * c.samples.size()) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SplNearSum(benchmark::State& state) {
    const NearCase& c = near_case();
    SplNearSum sum;
    for (auto _ : state) {
        sum.start(c.cx, c.cy);
        for (const QPointF& p : c.samples)
            sum.add_sample(p.x(), p.y());
        for (const SplPreparedSource& s : c.sources)
            sum.add(s);
        benchmark::DoNotOptimize(sum.power(0));
    }
    set_pair_rate(state, c);
}
BENCHMARK(BM_SplNearSum)->Unit(benchmark::kMicrosecond);

void BM_SplNearSumReference(benchmark::State& state) {
    const NearCase& c = near_case();
    std::vector<double> power(c.samples.size());
    for (auto _ : state) {
        for (size_t k = 0; k < c.samples.size(); ++k) {
            const double x = c.cx + c.samples[k].x();
            const double y = c.cy + c.samples[k].y();
            double sum = 0.0;
            for (const SplPreparedSource& s : c.sources)
                sum += spl_source_power(s, (x - s.x) * (x - s.x) + (y - s.y) * (y - s.y));
            power[k] = sum;
        }
        benchmark::DoNotOptimize(power.data());
    }
    set_pair_rate(state, c);
}
BENCHMARK(BM_SplNearSumReference)->Unit(benchmark::kMicrosecond);

// The reference loop on the same concourses, timed per sample on every
// 397th inside sample (the whole map would take minutes).
void BM_SplMapConcourseReference(benchmark::State& state) {
    const SplScene& scene = concourse(static_cast<int>(state.range(0)), true);
    const std::vector<uint8_t> inside = spl_inside_samples(scene);
    SampledReference reference;
    for (auto _ : state) {
        reference = sampled_reference(scene, inside, 397);
        benchmark::DoNotOptimize(reference);
    }
    state.counters["speakers"] = static_cast<double>(scene.sources.size());
    state.counters["per_sample_us"] = benchmark::Counter(
        static_cast<double>(reference.samples.size()) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SplMapConcourseReference)
    ->ArgNames({"speakers"})
    ->Arg(5000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One speaker of the 5,000-speaker concourse dragged: each iteration moves it
// by a foot (alternately there and back) and brings the map up to date, and
// with `display` 1 also its figures and its picture, as the view's background
// job does. `max_diff_db` is the largest difference from a full
// recomputation of the final scene.
void BM_SplDragUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const SplScene& start = concourse(count, true);
    SplScene scenes[2] = {start, start};
    const size_t dragged = static_cast<size_t>(count / 2 + bench::concourse_columns(count) / 2);
    scenes[1].sources[dragged].x_ft += 1.0;
    scenes[1].sources[dragged].y_ft += 0.5;
    SplMap map = compute_spl_map(start);
    size_t at = 0;
    for (auto _ : state) {
        if (!update_spl_map(map, scenes[at], scenes[1 - at])) {
            state.SkipWithError("the update was refused");
            return;
        }
        at = 1 - at;
        if (state.range(1) == 0)
            continue;
        const SplFiguresResult figures = spl_figures(map, scenes[at].target_spl_db);
        QImage image = spl_sample_image(map, spl_ramp(*figures.figures), SplRenderer::MAP_ALPHA);
        benchmark::DoNotOptimize(image);
    }
    const SplMap full = compute_spl_map(scenes[at]);
    double largest = 0.0;
    for (size_t i = 0; i < map.levels_db.size(); ++i)
        largest = std::max(largest, std::abs(map.levels_db[i] - full.levels_db[i]));
    state.counters["speakers"] = static_cast<double>(count);
    state.counters["samples"] = static_cast<double>(inside_count(map));
    state.counters["max_diff_db"] = largest;
}
BENCHMARK(BM_SplDragUpdate)
    ->ArgNames({"speakers", "display"})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The same drag recomputing the whole map each time, as before updates.
void BM_SplDragFullReference(benchmark::State& state) {
    const SplScene& start = concourse(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        SplMap map = compute_spl_map(start);
        const SplFiguresResult figures = spl_figures(map, start.target_spl_db);
        QImage image = spl_sample_image(map, spl_ramp(*figures.figures), SplRenderer::MAP_ALPHA);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_SplDragFullReference)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
