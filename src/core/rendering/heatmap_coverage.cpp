/*
 * Turns speaker records into coverage circles: heatmap_coverages walks the speaker map, skips
 * records without a position and gets each remaining radius from heatmap_coverage_radius. That
 * radius follows from the height above the listener and the dispersion angle, with fallbacks for
 * absent values.
 */
#include "core/rendering/heatmap_coverage.h"

#include "core/plotter/json_fields.h"
#include "core/plotter/speaker_layout.h"

#include <numbers>
#include <optional>

namespace divuzez {

namespace {

constexpr double DEFAULT_PENDANT_HEIGHT_FT = 9.0;
constexpr double DEFAULT_LISTENER_HEIGHT_FT = 4.0;
constexpr double DEFAULT_DISPERSION_DEG = 90.0;
constexpr double MIN_COVERAGE_HEIGHT_FT = 0.1;
constexpr double MIN_RADIUS_FT = 1.0;
constexpr double MAX_RADIUS_FT = 50.0;

// The speaker's own value, else the zone's, else the default.
double height_or(const Json& speaker, const ZoneRecord& zone, std::string_view speaker_key,
                 std::string_view zone_key, double fallback) {
    if (const auto own = json_fields::number(speaker, speaker_key))
        return *own;
    return json_fields::number(zone.json(), zone_key).value_or(fallback);
}

} // namespace

double heatmap_coverage_radius(const Json& speaker, const ZoneRecord& zone) {
    // A record without a type counts as in-ceiling and so ignores the pendant heights.
    const bool pendant = json_fields::text_or(speaker, "type", speaker_layout::TYPE_IN_CEILING) ==
                         speaker_layout::TYPE_PENDANT;
    const double height =
        pendant ? height_or(speaker, zone, "mounting_height", "pendant_height",
                            DEFAULT_PENDANT_HEIGHT_FT)
                : json_fields::number_or(speaker, "ceiling_height", zone.ceiling_height());
    const double listener =
        height_or(speaker, zone, "listener_height", "listener_height", DEFAULT_LISTENER_HEIGHT_FT);
    // A speaker at or below ear height keeps a small positive height, so the product below cannot
    // turn zero or negative through it.
    const double coverage_height = std::max(MIN_COVERAGE_HEIGHT_FT, height - listener);
    // dispersion_angle wins over dispersion_angle_h; the default applies only when neither gives a
    // number.
    const double angle = json_fields::number(speaker, "dispersion_angle")
                             .value_or(json_fields::number_or(speaker, "dispersion_angle_h",
                                                              DEFAULT_DISPERSION_DEG));
    // std::tan takes radians. With a height of 9, ears at 4 and 90 degrees this is 5 * tan(45
    // degrees), or 5 ft.
    const double radius = coverage_height * std::tan(angle / 2.0 * (std::numbers::pi / 180.0));
    // Just below 180 degrees the tangent soars and the result stops at 50; just above, it is
    // negative and becomes 1.
    return std::clamp(radius, MIN_RADIUS_FT, MAX_RADIUS_FT);
}

std::vector<HeatmapCoverage> heatmap_coverages(const Json& speakers, const ZoneRecord& zone) {
    std::vector<HeatmapCoverage> coverages;
    if (!speakers.is_object())
        return coverages;
    coverages.reserve(speakers.size());
    for (const auto& [id, record] : speakers.items()) {
        const std::optional<QPointF> position = json_fields::position(record);
        if (!position)
            continue;
        const double radius = heatmap_coverage_radius(record, zone);
        if (radius > 0.0)
            coverages.push_back({position->x(), position->y(), radius});
    }
    return coverages;
}

} // namespace divuzez
