// Heatmap rendering speed on the case of heatmap_fixture.h: the reference
// loop, the production renderer (identical pixels, checked by tst_heatmap),
// the renderer's compositing alone (the same cells filled with one colour, no
// speaker work), and the floor: every final pixel of the same picture written
// exactly once from colours worked out beforehand.

#include "core/rendering/heatmap_cells.h"
#include "core/rendering/heatmap_colors.h"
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
        const std::vector<uint8_t>& inside = cells->inside_flags();
        std::vector<uint32_t> colors(inside.size());
        for (size_t i = 0; i < inside.size(); ++i)
            colors[i] = inside[i] ? color : 0;
        compose_heatmap(image, *cells, scene().cell_size, colors);
        benchmark::DoNotOptimize(image);
    }
    report_case(state);
}
BENCHMARK(BM_HeatmapFillOnly)->Unit(benchmark::kMillisecond);

void BM_HeatmapPixelFloor(benchmark::State& state) {
    const QImage final_image = render_heatmap_image(scene());
    const int width = final_image.width();
    for (auto _ : state) {
        QImage image(final_image.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y) {
            const auto* from = reinterpret_cast<const uint32_t*>(final_image.constScanLine(y));
            auto* to = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                to[x] = from[x];
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    report_case(state);
}
BENCHMARK(BM_HeatmapPixelFloor)->Unit(benchmark::kMillisecond);

} // namespace
