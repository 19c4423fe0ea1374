/*
 * Keeps one speaker spacing, in feet, for the current zone and speaker profile. Both setters store
 * their own copy and recalculate at once, so the cached spacing is empty whenever either input is
 * missing. The scale is applied only when the pitch is read, so a change of scale needs no
 * recalculation here. The grid report and the distance check both read the cached value.
 */
#include "core/plotter/acoustic_grid_manager.h"

#include "core/geometry/scale_manager.h"
#include "core/plotter/json_fields.h"
#include "core/plotter/speaker_layout.h"
#include "core/support/formatting.h"
#include "core/support/logger.h"

#include <cmath>
#include <numbers>

namespace divuzez {

namespace {

const Logger& logger() {
    static const Logger log = get_logger("acoustic_grid_manager");
    return log;
}

double zone_number(const ZoneRecord& zone, std::string_view key, double fallback) {
    return json_fields::number_or(zone.json(), key, fallback);
}

// Pendants count as hanging at a fixed 8 ft whatever the zone's ceiling; other types sit at
// ceiling height.
double speaker_height(const SpeakerProfile& profile, const ZoneRecord& zone) {
    return profile.model_type == speaker_layout::TYPE_PENDANT
               ? AcousticGridManager::PENDANT_SPEAKER_HEIGHT
               : zone.ceiling_height();
}

double listener_height(const ZoneRecord& zone) {
    return zone_number(zone, "listener_height", AcousticGridManager::DEFAULT_LISTENER_HEIGHT);
}

// Tangent of half the cone angle; times the height it gives the radius covered. For 90° it is tan
// 45° = 1, so the radius equals the height.
double half_angle_tangent(double degrees) {
    return std::tan(degrees / 2.0 * std::numbers::pi / 180.0);
}

QString fixed1(double value) {
    return format::fixed(value, 1);
}

} // namespace

AcousticGridManager::AcousticGridManager(const ScaleManager* scale_manager)
    : scale_manager_(scale_manager) {}

void AcousticGridManager::set_zone(std::optional<ZoneRecord> zone) {
    current_zone_ = std::move(zone);
    recalculate();
}

void AcousticGridManager::set_speaker_profile(const SpeakerProfile* profile) {
    if (profile)
        current_profile_ = *profile;
    else
        current_profile_.reset();
    recalculate();
}

void AcousticGridManager::clear() {
    current_zone_.reset();
    current_profile_.reset();
    calculated_spacing_.reset();
}

void AcousticGridManager::recalculate() {
    // Cleared first, so that each early return below leaves no spacing instead of the one for the
    // previous zone or profile.
    calculated_spacing_.reset();
    if (!current_zone_) {
        LOG_DEBUG(logger(), "Cannot calculate spacing: No zone set");
        return;
    }
    if (!current_profile_) {
        LOG_DEBUG(logger(), "Cannot calculate spacing: No speaker profile set");
        return;
    }
    const double spacing = calculate_ideal_speaker_spacing(*current_profile_, *current_zone_);
    // A NaN height would pass both the <= 0 test and std::clamp, so it has to be caught here
    // before it is cached.
    if (!std::isfinite(spacing)) {
        LOG_WARNING(logger(), "Spacing could not be calculated for zone {}",
                    current_zone_->name_or("Unnamed"));
        return;
    }
    calculated_spacing_ = spacing;
    LOG_DEBUG(logger(), "Ideal spacing for zone {}: {:.2f} ft", current_zone_->name_or("Unnamed"),
              spacing);
}

std::optional<double> AcousticGridManager::get_ideal_spacing_pixels() const {
    if (!calculated_spacing_)
        return std::nullopt;
    const double scale =
        scale_manager_ ? scale_manager_->get_scale_factor() : ScaleManager::DEFAULT_SCALE;
    return *calculated_spacing_ * scale;
}

double AcousticGridManager::calculate_ideal_speaker_spacing(const SpeakerProfile& profile,
                                                            const ZoneRecord& zone) {
    // Example: a 12 ft ceiling and a 5.5 ft listener leave 6.5 ft, 90° gives a radius of 6.5 ft,
    // and 15% overlap gives 2 × 6.5 × 0.85 = 11.05 ft. A pendant leaves 8 − 5.5 = 2.5 ft, which
    // gives 4.25 ft and is raised to the 6 ft minimum.
    double coverage_height = speaker_height(profile, zone) - listener_height(zone);
    if (coverage_height <= 0.0) {
        LOG_WARNING(logger(), "Listener height is not below the speaker in zone {}; using 1.0 ft",
                    zone.name_or("Unnamed"));
        coverage_height = 1.0;
    }
    double dispersion = profile.dispersion_angle_h;
    // The negated range test also sends NaN to 90°, which a plain out-of-range test would let
    // through.
    if (!(dispersion > 0.0 && dispersion <= 180.0))
        dispersion = 90.0;
    const double radius = coverage_height * half_angle_tangent(dispersion);
    double overlap = zone_number(zone, "target_overlap", DEFAULT_TARGET_OVERLAP) / 100.0;
    // An overlap outside 0 to 50% is replaced by the default, not limited: 60% becomes 15%, not
    // 50%.
    if (overlap < 0.0 || overlap > 0.5)
        overlap = DEFAULT_TARGET_OVERLAP / 100.0;
    const double spacing = 2.0 * radius * (1.0 - overlap);
    return std::clamp(spacing, MIN_SPACING_FT, MAX_SPACING_FT);
}

double AcousticGridManager::calculate_coverage_radius(const SpeakerProfile& profile,
                                                      const ZoneRecord& zone) {
    const double coverage_height =
        std::max(speaker_height(profile, zone) - listener_height(zone), 1.0);
    // Odd angles are treated differently here than in the spacing: 20° is raised to 30° and 200°
    // lowered to 180°, where the spacing uses 20° as it is and replaces 200° by 90°. The radius
    // can therefore differ from the one behind the spacing.
    double dispersion = profile.dispersion_angle_h;
    if (!std::isfinite(dispersion))
        dispersion = 90.0;
    return coverage_height * half_angle_tangent(std::clamp(dispersion, 30.0, 180.0));
}

Json AcousticGridManager::get_grid_info() const {
    const auto pixels = get_ideal_spacing_pixels();
    Json info = Json::object();
    info["spacing_feet"] = calculated_spacing_ ? Json(*calculated_spacing_) : Json();
    info["spacing_pixels"] = pixels ? Json(*pixels) : Json();
    info["has_zone"] = current_zone_.has_value();
    info["has_profile"] = current_profile_.has_value();
    info["zone_name"] =
        current_zone_ && current_zone_->contains("name") ? current_zone_->value("name") : Json();
    info["profile_name"] = current_profile_ ? Json(current_profile_->name.toStdString()) : Json();
    // The keys below exist only when there is a spacing; otherwise they are missing from the
    // object, not null, so readers must check for them.
    if (calculated_spacing_ && current_zone_ && current_profile_) {
        info["coverage_radius_feet"] = calculate_coverage_radius(*current_profile_, *current_zone_);
        info["listener_height"] = listener_height(*current_zone_);
        // This is the zone's own number, before the range check of the spacing: a zone with 60
        // reports 60 although its spacing used 15.
        info["target_overlap"] =
            zone_number(*current_zone_, "target_overlap", DEFAULT_TARGET_OVERLAP);
        info["dispersion_angle"] = current_profile_->dispersion_angle_h.to_json();
        info["speaker_type"] = current_profile_->model_type.toStdString();
    }
    return info;
}

SpacingCheck AcousticGridManager::validate_spacing(double distance_feet) const {
    if (!std::isfinite(distance_feet))
        return {false, "error", "Invalid spacing"};
    // The minimum applies even when no zone or profile is set, so it is tested before the ideal
    // spacing is needed.
    if (distance_feet < MIN_SPACING_FT) {
        return {false, "error",
                QString("Too close (%1ft) - minimum %2ft to avoid phase issues")
                    .arg(fixed1(distance_feet),
                         QString::fromStdString(format::shortest_real(MIN_SPACING_FT)))};
    }
    if (!calculated_spacing_)
        return {true, "acceptable", QString("Spacing: %1ft").arg(fixed1(distance_feet))};
    const double spacing = *calculated_spacing_;
    // The divisor is at least 6, because only clamped spacings are cached. With an ideal of 10 ft,
    // 10.5 ft deviates by 5% and is good, 12 ft by 20% and is acceptable, and 14 ft by 40% and
    // gives a warning that still counts as valid.
    const double deviation = std::abs(distance_feet - spacing) / spacing * 100.0;
    if (deviation < 10.0)
        return {true, "good", QString("Ideal spacing (%1ft)").arg(fixed1(distance_feet))};
    if (deviation < 25.0) {
        return {true, "acceptable",
                QString("Close to ideal (%1ft, %2% deviation)")
                    .arg(fixed1(distance_feet), format::fixed(deviation, 0))};
    }
    return {
        true, "warning",
        QString("Far from ideal (%1ft vs %2ft ideal)").arg(fixed1(distance_feet), fixed1(spacing))};
}

} // namespace divuzez
