/*
 * Smooths frame costs into a running average and derives the repaint interval from it.
 */
#include "core/rendering/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace divuzez {

double FramePacer::record_frame(double cost_ms) {
    if (!std::isfinite(cost_ms) || cost_ms < 0.0)
        return interval_ms();
    // The first cost counts whole; a 40 ms frame after a 20 ms one gives 30, hence a 45 ms
    // interval.
    cost_ms_ = seen_frame_ ? NEWEST_WEIGHT * cost_ms + (1.0 - NEWEST_WEIGHT) * cost_ms_ : cost_ms;
    seen_frame_ = true;
    return interval_ms();
}

double FramePacer::interval_ms() const {
    return std::max(MIN_INTERVAL_MS, HEADROOM * cost_ms_);
}

} // namespace divuzez
