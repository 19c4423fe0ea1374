/*
 * Keeps one positive scale and an offset that turn world coordinates into screen pixels, and
 * frames a zone within the view. The framed zone's centre is remembered, so a resize or zoom puts
 * it back in the middle, even after a pan. Changes to the view are announced with viewport_changed
 * once the new state is complete, except through the plain setters, which neither signal nor
 * re-centre.
 */
#include "core/rendering/viewport_manager.h"

#include "core/rendering/zone_outline.h"

#include <algorithm>
#include <cmath>

namespace divuzez {

namespace {

QPointF bounds_center(const BoundingBox& b) {
    return {(b.min_x + b.max_x) / 2.0, (b.min_y + b.max_y) / 2.0};
}

// Keeps zero, negative, infinite and NaN scales out of scale_factor_, which screen_to_world()
// divides by.
bool usable_scale(double scale) {
    return std::isfinite(scale) && scale > 0.0;
}

} // namespace

ViewportManager::ViewportManager(QObject* parent) : QObject(parent) {}

void ViewportManager::set_scale_factor(double scale) {
    if (usable_scale(scale))
        scale_factor_ = scale;
}

void ViewportManager::set_offset_x(double offset) {
    if (std::isfinite(offset))
        offset_x_ = offset;
}

void ViewportManager::set_offset_y(double offset) {
    if (std::isfinite(offset))
        offset_y_ = offset;
}

QPointF ViewportManager::world_to_screen(double x, double y) const {
    return {x * scale_factor_ + offset_x_, y * scale_factor_ + offset_y_};
}

QPointF ViewportManager::screen_to_world(double x, double y) const {
    return {(x - offset_x_) / scale_factor_, (y - offset_y_) / scale_factor_};
}

void ViewportManager::set_view_size(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == view_width_ && height == view_height_)
        return;
    view_width_ = width;
    view_height_ = height;
    // Without a framed zone the offsets stay as they are and no signal is sent.
    if (zone_center_) {
        center_zone();
        emit viewport_changed();
    }
}

bool ViewportManager::set_zone(const std::optional<ZoneRecord>& zone) {
    const std::optional<BoundingBox> bounds =
        zone ? calculate_zone_bounds(*zone) : std::optional<BoundingBox>();
    // A missing zone or one without bounds drops the framing but leaves scale and offsets alone,
    // and sends no signal.
    if (!bounds) {
        zone_bounds_.reset();
        zone_center_.reset();
        return false;
    }
    zone_bounds_ = bounds;
    zone_center_ = bounds_center(*bounds);
    const double width = bounds->max_x - bounds->min_x;
    const double height = bounds->max_y - bounds->min_y;
    // A zone with no width or no height gives no scale to fit, so the view stays put; its centre
    // is still kept for the next resize or zoom.
    if (width > 0.0 && height > 0.0) {
        const double scale =
            std::min(ZONE_FILL * view_width_ / width, ZONE_FILL * view_height_ / height);
        // A view of zero size yields scale 0, which is refused here; set_view_size() centres the
        // zone once the size is known.
        if (usable_scale(scale)) {
            scale_factor_ = scale;
            center_zone();
        }
    }
    emit viewport_changed();
    return true;
}

// Only ever shrinks the scale: true means a zone is framed, not that the view changed.
bool ViewportManager::fit_zone_to_view(double margin_pixels) {
    if (!zone_bounds_)
        return false;
    // The margin is converted to world units at the scale in force before fitting.
    const double margin = std::isfinite(margin_pixels) ? margin_pixels / scale_factor_ : 0.0;
    const double width = zone_bounds_->max_x - zone_bounds_->min_x + 2.0 * margin;
    const double height = zone_bounds_->max_y - zone_bounds_->min_y + 2.0 * margin;
    // The tighter axis decides: an 800 x 600 view over a padded 100 x 50 zone gives min(8, 12) *
    // 0.9 = 7.2, unless MAX_FIT_SCALE is lower.
    const double fit =
        std::min(std::min(view_width_ / width, view_height_ / height) * 0.9, MAX_FIT_SCALE);
    if (usable_scale(fit) && fit < scale_factor_) {
        scale_factor_ = fit;
        center_zone();
        emit viewport_changed();
    }
    return true;
}

void ViewportManager::zoom_in(double factor) {
    // Once the scale sits at the limit, the clamped value equals it, so apply_scale() returns
    // false and no signal is sent.
    if (usable_scale(factor) && apply_scale(std::min(scale_factor_ * factor, MAX_ZOOM)))
        emit viewport_changed();
}

void ViewportManager::zoom_out(double factor) {
    if (usable_scale(factor) && apply_scale(std::max(scale_factor_ / factor, MIN_ZOOM)))
        emit viewport_changed();
}

// Leaves zone_center_ untouched, so the shift lasts only until the next re-centring.
void ViewportManager::pan(double delta_x, double delta_y) {
    if (!std::isfinite(delta_x) || !std::isfinite(delta_y))
        return;
    offset_x_ += delta_x;
    offset_y_ += delta_y;
    emit viewport_changed();
}

void ViewportManager::reset_viewport() {
    scale_factor_ = DEFAULT_SCALE;
    offset_x_ = DEFAULT_OFFSET;
    offset_y_ = DEFAULT_OFFSET;
    zone_bounds_.reset();
    zone_center_.reset();
    emit viewport_changed();
}

std::optional<BoundingBox> ViewportManager::calculate_zone_bounds(const ZoneRecord& zone) {
    return outline_bounds(zone_outline(zone));
}

std::optional<QPointF> ViewportManager::calculate_zone_center(const ZoneRecord& zone) {
    const std::optional<BoundingBox> bounds = calculate_zone_bounds(zone);
    return bounds ? std::optional<QPointF>(bounds_center(*bounds)) : std::nullopt;
}

// The margin is in screen pixels and widens the view on all four sides; points exactly on the edge
// count as visible.
bool ViewportManager::is_point_visible(double x, double y, double margin) const {
    const QPointF p = world_to_screen(x, y);
    return -margin <= p.x() && p.x() <= view_width_ + margin && -margin <= p.y() &&
           p.y() <= view_height_ + margin;
}

// As the scale is positive and neither axis is flipped, the screen's top left corner gives the
// minima and its bottom right the maxima.
BoundingBox ViewportManager::get_visible_world_bounds() const {
    const QPointF top_left = screen_to_world(0, 0);
    const QPointF bottom_right = screen_to_world(view_width_, view_height_);
    return {top_left.x(), top_left.y(), bottom_right.x(), bottom_right.y()};
}

Json ViewportManager::get_viewport_info() const {
    Json info = Json::object();
    info["scale_factor"] = scale_factor_;
    info["offset_x"] = offset_x_;
    info["offset_y"] = offset_y_;
    info["view_width"] = view_width_;
    info["view_height"] = view_height_;
    // Bounds and centre are set and cleared together, so both are null when no zone is framed.
    info["zone_bounds"] = zone_bounds_ ? Json::array({zone_bounds_->min_x, zone_bounds_->min_y,
                                                      zone_bounds_->max_x, zone_bounds_->max_y})
                                       : Json();
    info["zone_center"] =
        zone_center_ ? Json::array({zone_center_->x(), zone_center_->y()}) : Json();
    return info;
}

// Puts the framed zone's centre at the middle of the view at the current scale.
void ViewportManager::center_zone() {
    if (!zone_center_)
        return;
    // Solves world_to_screen() for the offset: centre 50 at scale 2 in a view 800 wide gives 400 -
    // 100 = 300, and 50 * 2 + 300 = 400.
    offset_x_ = view_width_ / 2.0 - zone_center_->x() * scale_factor_;
    offset_y_ = view_height_ / 2.0 - zone_center_->y() * scale_factor_;
}

// Takes a new scale (when usable and different) and re-centres the framed
// zone. True when the scale changed.
bool ViewportManager::apply_scale(double scale) {
    if (!usable_scale(scale) || scale == scale_factor_)
        return false;
    scale_factor_ = scale;
    center_zone();
    return true;
}

} // namespace divuzez
