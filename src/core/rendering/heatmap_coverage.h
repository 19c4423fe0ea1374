#pragma once

#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace divuzez {

// One speaker as the heatmap sees it: its world position and how far its
// coverage reaches, in feet.
struct HeatmapCoverage {
    double x = 0.0;
    double y = 0.0;
    double radius_ft = 0.0;

    bool operator==(const HeatmapCoverage&) const = default;
};

// Coverage radius in feet of one speaker record, falling back to the zone's
// heights: pendants hang at their `mounting_height` (else the zone's
// `pendant_height`, else 9 ft), other speakers sit in a ceiling at their
// `ceiling_height` (else the zone's ceiling height); listeners' ears are at the
// speaker's or zone's `listener_height` (else 4 ft). Radius = (height -
// listener height, at least 0.1) * tan(dispersion / 2), limited to 1 ... 50 ft.
// Values that are missing, not numbers or not finite count as absent.
double heatmap_coverage_radius(const Json& speaker, const ZoneRecord& zone);

// The coverages of every speaker of a speaker map (id -> record) that has a
// usable position, in map order. Anything but a JSON object gives none.
std::vector<HeatmapCoverage> heatmap_coverages(const Json& speakers, const ZoneRecord& zone);

// How well one speaker covers a point (dx, dy) world units away from it:
// 1 right under it, falling linearly to 0 at its radius. Every heatmap
// implementation calls this one function so that their results agree to the
// last bit.
inline double heatmap_quality(double dx, double dy, double pixels_per_foot, double radius_ft) {
    const double distance_ft = std::sqrt(dx * dx + dy * dy) / pixels_per_foot;
    return std::max(0.0, 1.0 - distance_ft / radius_ft);
}

} // namespace divuzez
