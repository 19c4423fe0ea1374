/*
 * Chains the stages of one picture: the scene becomes cells, the cells get qualities, the
 * qualities become colours, and the colours are composed into the image.
 */
#include "core/rendering/heatmap_image.h"

#include "core/rendering/heatmap_cells.h"
#include "core/rendering/heatmap_colors.h"
#include "core/rendering/heatmap_composer.h"
#include "core/rendering/heatmap_qualities.h"

namespace divuzez {

QImage render_heatmap_image(const HeatmapScene& scene) {
    const std::optional<HeatmapCells> cells = HeatmapCells::build(scene);
    if (!cells)
        return {};
    QImage image(scene.width, scene.height, QImage::Format_ARGB32_Premultiplied);
    // Checked before the qualities, so a failed allocation costs no sampling work.
    if (image.isNull())
        return {};
    const std::vector<uint32_t> colors =
        heatmap_sample_colors(*cells, heatmap_qualities(scene, *cells));
    compose_heatmap(image, *cells, scene.cell_size, colors);
    return image;
}

} // namespace divuzez
