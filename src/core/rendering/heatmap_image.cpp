#include "core/rendering/heatmap_image.h"

#include "core/rendering/heatmap_cells.h"
#include "core/rendering/heatmap_composer.h"
#include "core/rendering/heatmap_qualities.h"

namespace divuzez {

QImage render_heatmap_image(const HeatmapScene& scene) {
    const std::optional<HeatmapCells> cells = HeatmapCells::build(scene);
    if (!cells)
        return {};
    QImage image(scene.width, scene.height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    const std::vector<double> qualities = heatmap_qualities(scene, *cells);
    std::vector<uint32_t> colors(cells->visible_count(), 0);
    // Neighbouring samples often share a quality (0 away from every speaker):
    // reuse the last colour.
    double last_quality = -1.0;
    uint32_t last_color = 0;
    cells->for_each_inside([&](size_t, size_t, size_t index) {
        const double quality = qualities[index];
        if (quality != last_quality) {
            last_quality = quality;
            last_color = premultiply_like_painter(heatmap_color(quality));
        }
        colors[index] = last_color;
    });
    compose_heatmap(image, *cells, scene.cell_size, colors);
    return image;
}

} // namespace divuzez
