#pragma once

#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace divuzez {

// One speaker as the sound level model sees it, in feet.
struct SplSource {
    double x_ft = 0.0;
    double y_ft = 0.0;
    // Speaker height above the listeners' ears, at least SPL_MIN_DROP_FT.
    double drop_ft = 5.0;
    // On-axis level at 1 W and 1 m.
    double sensitivity_db = 89.0;
    double power_w = 1.0;
    // Full coverage angle.
    double dispersion_deg = 90.0;

    bool operator==(const SplSource&) const = default;
};

inline constexpr double SPL_MIN_DROP_FT = 0.1;
inline constexpr double SPL_MIN_DISTANCE_M = 0.1;
inline constexpr double SPL_MAX_OFF_AXIS_LOSS_DB = 24.0;
inline constexpr double SPL_FEET_TO_METRES = 0.3048;

// Largest number of grid squares a map may take; bigger requests are refused
// with a message instead of freezing the caller.
inline constexpr double SPL_MAX_SAMPLES = 16.0e6;

// Everything a sound level map is computed from, in feet.
struct SplScene {
    std::vector<QPointF> outline_ft;
    std::vector<SplSource> sources;
    double resolution_ft = 1.0;
    double target_spl_db = 85.0;
    // The sample grid: squares of resolution_ft anchored at the outline's
    // smallest x and y, enough of them to cover the outline's extent.
    double origin_x_ft = 0.0;
    double origin_y_ft = 0.0;
    size_t columns = 0;
    size_t rows = 0;

    double sample_x(size_t column) const {
        return origin_x_ft + (static_cast<double>(column) + 0.5) * resolution_ft;
    }
    double sample_y(size_t row) const {
        return origin_y_ft + (static_cast<double>(row) + 0.5) * resolution_ft;
    }

    bool operator==(const SplScene&) const = default;
};

// Level in dB SPL that one source gives at a horizontal distance of r_ft feet:
// sensitivity + 10 log10(power) - 20 log10(distance in metres) plus the
// off-axis loss -6 (2 theta / dispersion)^2 dB, limited to -24 dB, where theta
// is the angle from straight below the speaker. The straightforward form of
// the model; faster evaluations are checked against it.
double spl_source_level(const SplSource& source, double r_ft);

// What the scene builder noticed but worked around, in words for the user.
struct SplSceneBuild {
    std::optional<SplScene> scene;
    QString error;        // why there is no scene
    QStringList warnings; // defaults that were applied
};

// The scene of one zone at `pixels_per_foot` from its speaker records (speaker
// id -> record). Listeners are at the zone's `listener_height` (4 ft); in-ceiling
// speakers at its ceiling height (ZoneRecord::ceiling_height), pendants at
// their `mounting_height`, else the zone's `pendant_height`, else 9 ft. Missing, non-numeric or
// non-finite values count as absent; a sensitivity is 89 dB when absent, a
// power that is absent or not positive 1 W, a dispersion that is absent or not
// positive 90 degrees. Speakers without a usable position are left out with a
// warning. No scene (with a reason) for an outline of fewer than three corners
// or with a corner that is not a number, an unusable scale or resolution, no
// speakers, or a grid over SPL_MAX_SAMPLES.
SplSceneBuild spl_scene(const ZoneRecord& zone, const Json& speakers, double pixels_per_foot,
                        double resolution_ft);

} // namespace divuzez
