/*
 * Renders the heatmap the slow way, sample by sample: every lattice point inside the outline takes
 * its best quality over all coverages, and that quality's colour fills one square whose top-left
 * corner is the sample's screen position.
 */
#include "core/rendering/heatmap_reference.h"

#include "core/rendering/heatmap_colors.h"
#include "core/rendering/paint_coordinates.h"

#include <QPainter>

namespace divuzez {

QImage render_heatmap_reference(const HeatmapScene& scene) {
    const std::optional<HeatmapLattice> lattice = heatmap_lattice(scene);
    if (!lattice)
        return {};
    QImage image(scene.width, scene.height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A new QImage holds uninitialised pixels, and those outside the zone are not painted later.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const double x : lattice->xs) {
        for (const double y : lattice->ys) {
            if (!point_inside_polygon(QPointF(x, y), scene.outline))
                continue;
            double best = 0.0;
            for (const HeatmapCoverage& c : scene.coverages)
                best = std::max(
                    best, heatmap_quality(x - c.x, y - c.y, scene.pixels_per_foot, c.radius_ft));
            const HeatmapRgba color = heatmap_color(best);
            // Where a foot is narrower than the cell, squares overlap and later samples paint over
            // earlier ones, so the loop order shows in the pixels.
            painter.fillRect(truncate_coordinate(x * scene.view_scale + scene.offset_x),
                             truncate_coordinate(y * scene.view_scale + scene.offset_y),
                             scene.cell_size, scene.cell_size,
                             QColor(color.red, color.green, color.blue, color.alpha));
        }
    }
    return image;
}

} // namespace divuzez
