#pragma once

#include "core/support/json_io.h"

#include <cstdint>

namespace divuzez {

// Figures over a whole speaker layout, every entry counted as it is (reports
// get layouts that hold only the zones of the design, ReportData::design_only).
struct SpeakerTotals {
    std::int64_t total_speakers = 0;
    Json total_power = 0; // whole or real, as the stored values add up
    int zones_with_speakers = 0;
    std::int64_t in_ceiling = 0;
    std::int64_t pendant = 0;

    static SpeakerTotals of_layout(const Json& speaker_layout);
};

} // namespace divuzez
