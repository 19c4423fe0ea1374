#pragma once

#include "core/support/json_io.h"

#include <QString>
#include <optional>

namespace divuzez {

// A quick coverage estimate for one speaker, shown in the speaker panel.
struct SpeakerCoverageEstimate {
    // Ears of a listener, feet above the floor.
    static constexpr double LISTENER_HEIGHT_FT = 4.0;

    double radius_ft = 0.0;
    double area_sq_ft = 0.0;
    // Level at 1 m; nothing when the power is not positive (no logarithm).
    std::optional<double> spl_db;

    // Estimate for `speaker` in a room of `ceiling_height_ft`: pendants hang
    // at their `mounting_height` (8 ft when absent), other speakers sit in the
    // ceiling. Radius = (speaker height - listener height) * tan(dispersion /
    // 2), 0 when the speaker is not above the listener; SPL = sensitivity +
    // 10 log10(power). Missing values count as 90°, 15 W and 89 dB.
    static SpeakerCoverageEstimate of(const Json& speaker, double ceiling_height_ft);

    // "6.0 ft", "113.1 ft²", "100.8 dB" ("—" without a level).
    QString radius_text() const;
    QString area_text() const;
    QString spl_text() const;
};

} // namespace divuzez
