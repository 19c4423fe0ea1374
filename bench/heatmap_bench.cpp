// Heatmap rendering speed on the case of heatmap_fixture.h: the reference
// loop, the production renderer (identical pixels, checked by tst_heatmap),
// and the floor: the same cells of the same lattice filled with one colour
// through the same compositing, with no speaker work at all.

#include "core/rendering/heatmap_cells.h"
#include "core/rendering/heatmap_composer.h"
#include "core/rendering/heatmap_image.h"
#include "core/rendering/heatmap_reference.h"
#include "heatmap_fixture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace divuzez;

const HeatmapScene& scene() {
    static const HeatmapScene s = bench::fixture_scene();
    return s;
}

void report_case(benchmark::State& state) {
    state.counters["speakers"] = static_cast<double>(scene().coverages.size());
    state.counters["cell_px"] = scene().cell_size;
}

void BM_HeatmapReference(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(render_heatmap_reference(scene()));
    report_case(state);
}
BENCHMARK(BM_HeatmapReference)->Unit(benchmark::kMillisecond);

void BM_Heatmap(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(render_heatmap_image(scene()));
    report_case(state);
}
BENCHMARK(BM_Heatmap)->Unit(benchmark::kMillisecond);

void BM_HeatmapFillOnly(benchmark::State& state) {
    const uint32_t color = premultiply_like_painter(heatmap_color(0.0));
    for (auto _ : state) {
        const std::optional<HeatmapCells> cells = HeatmapCells::build(scene());
        QImage image(scene().width, scene().height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        std::vector<uint32_t> colors(cells->visible_count(), 0);
        cells->for_each_inside([&](size_t, size_t, size_t index) { colors[index] = color; });
        compose_heatmap(image, *cells, scene().cell_size, colors);
        benchmark::DoNotOptimize(image);
    }
    report_case(state);
}
BENCHMARK(BM_HeatmapFillOnly)->Unit(benchmark::kMillisecond);

} // namespace
