#pragma once

#include "core/acoustics/speaker_profile.h"
#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QString>
#include <optional>

namespace divuzez {

class ScaleManager;

// Outcome of comparing a measured speaker distance with the ideal spacing.
struct SpacingCheck {
    bool valid = true;
    QString status; // "error", "good", "acceptable" or "warning"
    QString message;
};

// The ideal distance between speakers of the chosen profile in the current
// zone, from the zone's heights and overlap and the profile's type and
// dispersion. Spacings are in feet; the pitch in world units follows the
// scale manager's factor at the moment it is asked for.
class AcousticGridManager {
public:
    static constexpr double MIN_SPACING_FT = 6.0;
    static constexpr double MAX_SPACING_FT = 50.0;
    // Heights used when a zone does not give them (feet); a missing ceiling
    // height is ZoneRecord's own default.
    static constexpr double DEFAULT_LISTENER_HEIGHT = 5.5;
    static constexpr double PENDANT_SPEAKER_HEIGHT = 8.0;
    static constexpr double DEFAULT_TARGET_OVERLAP = 15.0; // percent

    explicit AcousticGridManager(const ScaleManager* scale_manager);

    // Store and recompute the spacing; nothing clears the zone or profile.
    void set_zone(std::optional<ZoneRecord> zone);
    void set_speaker_profile(const SpeakerProfile* profile);
    const std::optional<ZoneRecord>& current_zone() const { return current_zone_; }
    const std::optional<SpeakerProfile>& current_profile() const { return current_profile_; }
    const ScaleManager* scale_manager() const { return scale_manager_; }

    // Ideal spacing in feet, or nothing without a zone and a profile.
    std::optional<double> get_ideal_spacing() const { return calculated_spacing_; }
    // The same in world units at the current scale.
    std::optional<double> get_ideal_spacing_pixels() const;

    // 2·r·(1 − overlap) limited to 6 … 50 ft, r the coverage radius at
    // listener height; see the source for the fallbacks of odd zone values.
    static double calculate_ideal_speaker_spacing(const SpeakerProfile& profile,
                                                  const ZoneRecord& zone);
    // Coverage radius (feet) with the dispersion limited to 30 … 180°.
    static double calculate_coverage_radius(const SpeakerProfile& profile, const ZoneRecord& zone);

    // Spacing, pitch and the values they came from; absent values are null.
    Json get_grid_info() const;
    SpacingCheck validate_spacing(double distance_feet) const;

    bool is_configured() const { return current_zone_.has_value() && current_profile_.has_value(); }
    void clear();

private:
    void recalculate();

    const ScaleManager* scale_manager_;
    std::optional<ZoneRecord> current_zone_;
    std::optional<SpeakerProfile> current_profile_;
    std::optional<double> calculated_spacing_;
};

} // namespace divuzez
