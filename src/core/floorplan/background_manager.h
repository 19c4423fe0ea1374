#pragma once

#include "core/floorplan/floor_plan.h"

#include <QImage>
#include <QSize>
#include <functional>
#include <memory>

class QPainter;

namespace divuzez {

// One view's floor plan: the design's decoded plan, painted with its
// top-left corner at the view's world origin, one plan pixel per unit.
// At zooms below 1 it keeps a smoothly reduced copy for the zoom in use, so
// panning does not rescale the whole picture on every frame; each view has
// its own copy because each has its own zoom.
class BackgroundManager {
public:
    // `repaint` is called when the plan shown changes; may be empty.
    explicit BackgroundManager(std::function<void()> repaint = {});

    void set_floor_plan(std::shared_ptr<const FloorPlan> plan);
    const std::shared_ptr<const FloorPlan>& floor_plan() const { return plan_; }
    bool has_background() const { return plan_ != nullptr; }
    QSize get_background_size() const { return plan_ ? plan_->size() : QSize(0, 0); }

    void draw(QPainter& painter) const;

private:
    std::function<void()> repaint_;
    std::shared_ptr<const FloorPlan> plan_;
    mutable QImage scaled_cache_;
    mutable double scaled_cache_zoom_ = 0.0;
};

} // namespace divuzez
