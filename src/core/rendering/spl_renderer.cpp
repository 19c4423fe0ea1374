/*
 * Turns a zone and its speaker records into a scene, gets a map for it in the background or on the
 * spot, and paints the map's image over the plan. Both routes start in scene_or_error and end in
 * install, which derives what draw and display() use from one result. requested_ holds the last
 * scene asked for and shown_ the result on show; comparing a new scene with them avoids computing
 * the same map twice.
 */
#include "core/rendering/spl_renderer.h"

#include "core/rendering/viewport_manager.h"

#include <cmath>

namespace divuzez {

SplRenderer::SplRenderer(const ScaleManager& scale_manager, QObject* parent)
    : QObject(parent), scale_manager_(scale_manager), job_(MAP_ALPHA) {
    connect(&job_, &SplMapJob::finished, this, &SplRenderer::show_result);
}

void SplRenderer::set_enabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_)
        clear();
}

void SplRenderer::clear() {
    job_.cancel();
    requested_.reset();
    shown_.reset();
    display_ = {};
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
    // Rounds up to the next half foot, so the extent stays within the limit: 600 ft by 600 ft
    // gives 360000 / 250000 = 1.44, root 1.2, and so 1.5 ft or 400 by 400 samples.
    return std::ceil(2.0 * std::sqrt(area_ft2 / MAX_DISPLAY_SAMPLES)) / 2.0;
}

std::optional<SplScene> SplRenderer::scene_or_error(const ZoneRecord& zone, const Json& speakers,
                                                    bool& display_changed) {
    display_changed = false;
    const double pixels_per_foot = scale_manager_.get_scale_factor();
    const double resolution = resolution_for(zone, pixels_per_foot);
    SplSceneBuild build = spl_scene(zone, speakers, pixels_per_foot, resolution);
    if (!build.scene) {
        // The same error is already on show with nothing pending, so repeated updates report no
        // change.
        if (!requested_ && !shown_ && display_.error == build.error)
            return std::nullopt;
        // This resets display_, so the error has to be filled in afterwards.
        clear();
        display_.error = build.error;
        display_.resolution_ft = resolution;
        display_changed = true;
        return std::nullopt;
    }
    // The scene is in feet; install needs this scale to place the picture back in pixels.
    requested_pixels_per_foot_ = pixels_per_foot;
    return std::move(build.scene);
}

bool SplRenderer::update(const ZoneRecord& zone, const Json& speakers) {
    bool changed = false;
    std::optional<SplScene> scene = scene_or_error(zone, speakers, changed);
    // Compares with the scene asked for, not the one shown, so repeated calls do not restart a job
    // that is still running.
    if (!scene || (requested_ && *requested_ == *scene))
        return changed;
    requested_ = std::move(scene);
    // The map on show is updated when the scenes differ by one speaker (a
    // new scale changes every position in feet, so that is a full one).
    job_.start(*requested_, shown_);
    return false;
}

void SplRenderer::update_now(const ZoneRecord& zone, const Json& speakers) {
    bool changed = false;
    std::optional<SplScene> scene = scene_or_error(zone, speakers, changed);
    // A running job may be for another scene and would replace the map later, so even a matching
    // map returns early only when no job runs.
    if (!scene || (shown_ && shown_->scene == *scene && !job_.is_running()))
        return;
    job_.cancel();
    requested_ = scene;
    install(compute_spl_map_result(*scene, shown_, MAP_ALPHA));
}

void SplRenderer::show_result(const std::shared_ptr<const SplMapResult>& result) {
    install(result);
    emit display_changed();
}

void SplRenderer::install(const std::shared_ptr<const SplMapResult>& result) {
    // Only the latest request's result is delivered.
    const double pixels_per_foot = requested_pixels_per_foot_;
    const SplScene& scene = result->scene;
    // Set even when the figures failed, so update_now does not compute the same scene again.
    shown_ = result;
    display_ = {};
    display_.resolution_ft = scene.resolution_ft;
    outline_ = {};
    if (!result->figures.figures) {
        display_.error = result->figures.error;
        return;
    }
    display_.figures = result->figures.figures;
    display_.ramp = {result->ramp_low_db, result->ramp_high_db};
    const double resolution = scene.resolution_ft;
    // The grid is a whole number of samples and can reach past the outline; the clip in draw cuts
    // off the excess.
    image_rect_ = QRectF(scene.origin_x_ft * pixels_per_foot, scene.origin_y_ft * pixels_per_foot,
                         static_cast<double>(scene.columns) * resolution * pixels_per_foot,
                         static_cast<double>(scene.rows) * resolution * pixels_per_foot);
    outline_.moveTo(scene.outline_ft.front() * pixels_per_foot);
    for (const QPointF& corner : scene.outline_ft)
        outline_.lineTo(corner * pixels_per_foot);
    outline_.closeSubpath();
}

void SplRenderer::draw(QPainter& painter) const {
    if (!enabled_ || !shown_ || shown_->image.isNull())
        return;
    painter.save();
    // Sharp squares: each sample is one level, not a gradient.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Intersecting keeps a clip the caller has already set.
    painter.setClipPath(outline_, Qt::IntersectClip);
    painter.drawImage(image_rect_, shown_->image);
    painter.restore();
}

} // namespace divuzez
