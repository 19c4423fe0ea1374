#include "core/rendering/spl_renderer.h"

#include "core/rendering/spl_map.h"
#include "core/rendering/viewport_manager.h"

#include <cmath>

namespace divuzez {

SplRenderer::SplRenderer(const ScaleManager& scale_manager) : scale_manager_(scale_manager) {}

void SplRenderer::set_enabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_)
        clear();
}

void SplRenderer::clear() {
    scene_.reset();
    display_ = {};
    image_ = {};
    outline_ = {};
}

double SplRenderer::resolution_for(const ZoneRecord& zone, double pixels_per_foot) {
    const std::optional<BoundingBox> box = ViewportManager::calculate_zone_bounds(zone);
    if (!box || !(pixels_per_foot > 0.0))
        return 1.0;
    const double area_ft2 =
        (box->max_x - box->min_x) * (box->max_y - box->min_y) / (pixels_per_foot * pixels_per_foot);
    if (!(area_ft2 > MAX_DISPLAY_SAMPLES))
        return 1.0;
    return std::ceil(2.0 * std::sqrt(area_ft2 / MAX_DISPLAY_SAMPLES)) / 2.0;
}

bool SplRenderer::update(const ZoneRecord& zone, const Json& speakers) {
    const double pixels_per_foot = scale_manager_.get_scale_factor();
    const double resolution = resolution_for(zone, pixels_per_foot);
    SplSceneBuild build = spl_scene(zone, speakers, pixels_per_foot, resolution);
    if (!build.scene) {
        if (!scene_ && display_.error == build.error)
            return false;
        clear();
        display_.error = build.error;
        display_.resolution_ft = resolution;
        return true;
    }
    if (scene_ && *scene_ == *build.scene)
        return false;

    clear();
    const SplScene& scene = *build.scene;
    const SplMap map = compute_spl_map(scene);
    SplFiguresResult result = spl_figures(map, scene.target_spl_db);
    display_.resolution_ft = resolution;
    if (!result.figures) {
        display_.error = result.error;
        scene_ = std::move(build.scene);
        return true;
    }
    display_.figures = result.figures;
    display_.ramp = spl_ramp(*result.figures);
    image_ = spl_sample_image(map, display_.ramp, MAP_ALPHA);
    image_rect_ = QRectF(scene.origin_x_ft * pixels_per_foot, scene.origin_y_ft * pixels_per_foot,
                         static_cast<double>(scene.columns) * resolution * pixels_per_foot,
                         static_cast<double>(scene.rows) * resolution * pixels_per_foot);
    outline_.moveTo(scene.outline_ft.front() * pixels_per_foot);
    for (const QPointF& corner : scene.outline_ft)
        outline_.lineTo(corner * pixels_per_foot);
    outline_.closeSubpath();
    scene_ = std::move(build.scene);
    return true;
}

void SplRenderer::draw(QPainter& painter) const {
    if (!enabled_ || image_.isNull())
        return;
    painter.save();
    // Sharp squares: each sample is one level, not a gradient.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setClipPath(outline_, Qt::IntersectClip);
    painter.drawImage(image_rect_, image_);
    painter.restore();
}

} // namespace divuzez
