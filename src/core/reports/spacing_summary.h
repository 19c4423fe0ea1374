#pragma once

#include "core/support/json_io.h"

#include <optional>

namespace divuzez {

// Nearest-neighbour spacing of one zone's speakers, in feet. Each placed
// speaker is paired with its closest other speaker; a pair found from both
// ends is measured once.
struct SpacingSummary {
    static constexpr double DEFAULT_SCALE_FACTOR = 12.0;
    static constexpr double UNIFORM_TOLERANCE_FT = 0.5;

    double min_ft = 0.0;
    double max_ft = 0.0;
    double average_ft = 0.0;
    int pair_count = 0;
    bool uniform = false; // max - min below half a foot

    // `speakers` is the zone's speaker map; the scale factor (pixels per foot)
    // comes from the zones section, 12.0 when it is missing, not positive or
    // not finite. Nothing when fewer than two speakers have a position.
    static std::optional<SpacingSummary> of_zone(const Json& speakers, const Json& zones_data);
    // The scale factor the summary uses for a zones section.
    static double scale_factor_of(const Json& zones_data);

    double spread_ft() const { return max_ft - min_ft; }
};

} // namespace divuzez
