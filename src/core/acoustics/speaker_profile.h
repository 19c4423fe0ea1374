#pragma once

#include "core/acoustics/profile_number.h"
#include "core/support/json_io.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace divuzez {

// Low and high end of a speaker's frequency range, in hertz.
struct FrequencyRange {
    ProfileNumber low = 80;
    ProfileNumber high = 20000;
};

// Construction arguments of a SpeakerProfile; every member is optional:
//   SpeakerProfile({.name = "Ceiling 6", .diameter = 6.5})
struct SpeakerProfileOptions {
    QString name = QStringLiteral("Generic Speaker");
    QString manufacturer = QStringLiteral("Generic");
    QString model_type = QStringLiteral("In-Ceiling");
    ProfileNumber sensitivity = 89.0;
    // Absent: taps chosen by diameter. An empty list stays empty.
    std::optional<std::vector<ProfileNumber>> power_taps = std::nullopt;
    ProfileNumber impedance = 8.0;
    FrequencyRange frequency_range = {};
    ProfileNumber dispersion_angle_h = 90;
    ProfileNumber dispersion_angle_v = 90;
    // Absent: computed from the dispersion angles.
    std::optional<ProfileNumber> directivity_factor = std::nullopt;
    ProfileNumber diameter = 6.0;
};

// One loudspeaker model with its acoustic formulas. A plain value: every
// field is public. Units: sensitivity dB SPL at 1 W / 1 m, power watts,
// impedance ohms, frequencies hertz, angles degrees, diameter inches.
class SpeakerProfile {
public:
    static constexpr double MAX_DIRECTIVITY_FACTOR = 20.0;

    // Fills the fields from `options`, picks taps by diameter when none are
    // given, takes the rating from the last tap (30 W without taps), computes
    // Q when none (or no positive one) is given, and stamps new metadata.
    explicit SpeakerProfile(const SpeakerProfileOptions& options = {});

    // Q = 4π / (h·v) with the angles in radians, capped at 20. Angles whose
    // product is not positive give the cap (the limit of a vanishing pattern).
    static double calculate_directivity_factor(double dispersion_angle_h,
                                               double dispersion_angle_v);

    // dB SPL at `distance_meters` with `power_watts`: sensitivity + 10·log10(P)
    // − 20·log10(d) + 10·log10(Q / 4π). A non-positive power or distance drops
    // its term (0 dB).
    double calculate_spl_at_distance(double distance_meters, double power_watts = 1.0) const;

    // Radius in feet of the circle covered at listener height:
    // (ceiling − listener) · tan(α / 2), α the narrower dispersion angle.
    // 0 when the ceiling is not above the listener. Angles above 180° count
    // as 180°, which gives a very large (finite) radius.
    double calculate_coverage_radius(double ceiling_height, double listener_height = 4.0) const;

    // The profile file object, keys in file order.
    Json to_json() const;

    // Reads a profile file object, applying the defaults of missing keys.
    // Returns nullopt with a readable reason in `error` when a value has the
    // wrong type, is not finite, or is a dispersion angle that is not positive.
    static std::optional<SpeakerProfile> from_json(const Json& data, QString* error = nullptr);

    // (true, "") when valid, else (false, the first failing check's message).
    std::pair<bool, QString> validate() const;

    // "{manufacturer}_{name}": identifies the profile in the library.
    QString profile_key() const;
    // "{manufacturer}_{name}.json" with every space, '/' and '\' replaced by '_'.
    QString file_name() const;

    QString name;
    QString manufacturer;
    QString model_type;
    ProfileNumber sensitivity;
    std::vector<ProfileNumber> power_taps;
    ProfileNumber power_rating;
    ProfileNumber impedance;
    FrequencyRange frequency_range = {};
    ProfileNumber dispersion_angle_h;
    ProfileNumber dispersion_angle_v;
    ProfileNumber directivity_factor;
    ProfileNumber diameter;
    Json metadata;       // source, created_date, modified_date (and any other members read)
    Json frequency_data; // carried through load and save, never interpreted
};

} // namespace divuzez
