/*
 * Turns a speaker record and a ceiling height into a coverage circle at listener height and a
 * sound level, then formats both for display. The circle comes from cone geometry and the level
 * from a logarithmic power gain.
 */
#include "ui/plotter_panels/speaker_coverage_estimate.h"

#include "core/plotter/json_fields.h"
#include "core/support/formatting.h"

#include <cmath>
#include <numbers>

namespace divuzez {

namespace {

constexpr double DEFAULT_DISPERSION_DEG = 90.0;
constexpr double DEFAULT_POWER_W = 15.0;
constexpr double DEFAULT_SENSITIVITY_DB = 89.0;
constexpr double DEFAULT_PENDANT_HEIGHT_FT = 8.0;

} // namespace

// With a 10 ft ceiling and an empty record, the throw is 10 - 4 = 6 ft and the half angle 45°, so
// the radius is 6.0 ft and the area 113.1 ft². The level is 89 + 10 log10(15), about 100.8 dB.
SpeakerCoverageEstimate SpeakerCoverageEstimate::of(const Json& speaker, double ceiling_height_ft) {
    const double dispersion =
        json_fields::number_or(speaker, "dispersion_angle", DEFAULT_DISPERSION_DEG);
    const double power = json_fields::number_or(speaker, "power", DEFAULT_POWER_W);
    const double sensitivity =
        json_fields::number_or(speaker, "sensitivity", DEFAULT_SENSITIVITY_DB);
    const bool pendant =
        json_fields::text_or(speaker, "type", QStringLiteral("In-Ceiling")) == "Pendant";
    // A mounting height counts for pendants only; one stored on another type of speaker is
    // ignored.
    const double speaker_height =
        pendant ? json_fields::number_or(speaker, "mounting_height", DEFAULT_PENDANT_HEIGHT_FT)
                : ceiling_height_ft;

    SpeakerCoverageEstimate estimate;
    const double throw_ft = speaker_height - LISTENER_HEIGHT_FT;
    if (throw_ft > 0.0) {
        // The dispersion is the full cone angle in degrees, so it is halved and converted to the
        // radians std::tan() expects.
        const double half_angle = dispersion / 2.0 * std::numbers::pi / 180.0;
        estimate.radius_ft = throw_ft * std::tan(half_angle);
    }
    // Also covers a speaker at or below ear height: the radius is still 0 then, and so is the
    // area.
    estimate.area_sq_ft = std::numbers::pi * estimate.radius_ft * estimate.radius_ft;
    if (power > 0.0) {
        estimate.spl_db = sensitivity + 10.0 * std::log10(power);
    }
    return estimate;
}

QString SpeakerCoverageEstimate::radius_text() const {
    return format::fixed(radius_ft, 1) + QStringLiteral(" ft");
}

QString SpeakerCoverageEstimate::area_text() const {
    return format::fixed(area_sq_ft, 1) + QStringLiteral(" ft\u00B2");
}

QString SpeakerCoverageEstimate::spl_text() const {
    return spl_db ? format::fixed(*spl_db, 1) + QStringLiteral(" dB") : QStringLiteral("\u2014");
}

} // namespace divuzez
