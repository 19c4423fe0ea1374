/*
 * Paints a floor plan under the painter's current transform. Drawings, enlarged views and views
 * with rotation or uneven scaling go straight to the plan's own painting; a reduced picture is
 * drawn from a cached copy made for one zoom and remade when the zoom or plan changes.
 */
#include "core/floorplan/background_manager.h"

#include <QPainter>
#include <cmath>

namespace divuzez {

BackgroundManager::BackgroundManager(std::function<void()> repaint)
    : repaint_(std::move(repaint)) {}

void BackgroundManager::set_floor_plan(std::shared_ptr<const FloorPlan> plan) {
    if (plan == plan_)
        return;
    plan_ = std::move(plan);
    // Without this reset, a new plan shown at the same zoom would be drawn with the old plan's
    // picture.
    scaled_cache_ = QImage();
    scaled_cache_zoom_ = 0.0;
    if (repaint_)
        repaint_();
}

void BackgroundManager::draw(QPainter& painter) const {
    if (!plan_)
        return;
    const QTransform transform = painter.worldTransform();
    const double zoom = transform.m11();
    // The cached copy suits only an even, unmirrored scale with no rotation or shear.
    const bool plain_scale = transform.type() <= QTransform::TxScale && zoom > 0.0 &&
                             qFuzzyCompare(zoom, transform.m22());
    // A drawing is vectors: painted afresh, sharp at every zoom.
    if (!plain_scale || zoom >= 1.0 || plan_->drawing()) {
        plan_->paint(painter);
        return;
    }
    if (scaled_cache_.isNull() || !qFuzzyCompare(scaled_cache_zoom_, zoom)) {
        const QImage& image = plan_->image();
        // At least one pixel each way: a width of 300 at zoom 0.001 rounds to 0 and is raised to
        // 1.
        const QSize target(std::max(1, int(std::lround(image.width() * zoom))),
                           std::max(1, int(std::lround(image.height() * zoom))));
        scaled_cache_ = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled_cache_zoom_ = zoom;
    }
    painter.save();
    // The copy already has the zoom in it, so only the shift is kept; the full transform would
    // shrink it twice.
    painter.setWorldTransform(QTransform::fromTranslate(transform.dx(), transform.dy()));
    painter.drawImage(0, 0, scaled_cache_);
    painter.restore();
}

} // namespace divuzez
