/*
 * Draws the heatmap from a cached picture and renders it again only when its inputs differ. Each
 * draw gathers the zone, speakers, scale and viewport into a scene, compares it with the scene the
 * cached picture was made from, and replaces both together on a mismatch. The picture and its key
 * are also dropped together, so a picture is not reused under a foreign key.
 */
#include "core/rendering/heatmap_renderer.h"

#include "core/rendering/heatmap_image.h"
#include "core/rendering/zone_outline.h"
#include "core/support/logger.h"

#include <exception>

namespace divuzez {

namespace {

Logger logger() {
    static Logger log = get_logger("heatmap_renderer");
    return log;
}

} // namespace

HeatmapRenderer::HeatmapRenderer(const ScaleManager& scale_manager)
    : scale_manager_(scale_manager) {}

void HeatmapRenderer::set_enabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled)
        invalidate_cache();
}

void HeatmapRenderer::invalidate_cache() {
    cached_image_ = QImage();
    cache_key_.reset();
}

HeatmapScene HeatmapRenderer::scene_for(const ZoneRecord& zone, const Json& speakers,
                                        const ViewportManager& viewport,
                                        double scale_factor) const {
    HeatmapScene scene;
    scene.outline = zone_outline(zone);
    scene.coverages = heatmap_coverages(speakers, zone);
    // Two scales meet here: the project's pixels per foot and the viewport's zoom. The
    // scale_factor argument affects only the cell size, which needs pixels_per_foot to be set
    // first.
    scene.pixels_per_foot = scale_manager_.get_scale_factor();
    scene.view_scale = viewport.scale_factor();
    scene.offset_x = viewport.offset_x();
    scene.offset_y = viewport.offset_y();
    scene.width = viewport.view_width();
    scene.height = viewport.view_height();
    scene.cell_size = heatmap_cell_size(scene.pixels_per_foot, scale_factor);
    return scene;
}

// The cache key is the whole scene: the outline, every speaker's position
// and coverage radius (so heights, types and dispersion are covered as well
// as positions), the project scale and the viewport mapping and size.
void HeatmapRenderer::draw_heatmap(QPainter& painter, const std::optional<ZoneRecord>& zone,
                                   const Json& speakers, const ViewportManager& viewport,
                                   double scale_factor) {
    if (!enabled_ || !zone || zone->point_count() == 0)
        return;
    try {
        // Built inside the try block, so that an exception while reading the zone or speakers is
        // handled like one from rendering.
        HeatmapScene scene = scene_for(*zone, speakers, viewport, scale_factor);
        if (cached_image_.isNull() || !cache_key_ || *cache_key_ != scene) {
            cached_image_ = render_heatmap_image(scene);
            // A null picture leaves no key, so the next draw tries again even for an unchanged
            // scene.
            if (cached_image_.isNull())
                cache_key_.reset();
            else
                cache_key_ = std::move(scene);
        }
    } catch (const std::exception& error) {
        LOG_ERROR(logger(), "Error rendering heatmap: {}", error.what());
        // Without this the picture of an earlier scene would still be drawn below.
        invalidate_cache();
    }
    if (!cached_image_.isNull())
        painter.drawImage(0, 0, cached_image_);
}

} // namespace divuzez
