/*
 * Builds loudspeaker profiles, computes their sound level and coverage, and converts them to and
 * from JSON. Loading runs through a FieldReader that checks each key's type and fills a
 * SpeakerProfileOptions; the constructor then derives what was not given, such as taps, rating and
 * directivity, so loaded and hand-made profiles share the same defaults. The formulas read only
 * the stored fields, and changing a dispersion angle afterwards does not recompute the directivity
 * factor. Loading accepts more than validate does, which is a separate check for the caller to
 * make.
 */
#include "core/acoustics/speaker_profile.h"

#include "core/support/logger.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace divuzez {

namespace {

constexpr double PI = std::numbers::pi;

Logger logger() {
    // A function-local static is created on the first call, not during static initialization, and
    // later calls share it.
    static const Logger log = get_logger("speaker_profiles");
    return log;
}

QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

double radians(double degrees) {
    return degrees * PI / 180.0;
}

// Transformer taps of a model whose taps are not given, by cone diameter.
std::vector<ProfileNumber> default_taps(double diameter) {
    // Limits are inclusive: 4.0 inches gets the first list, 6.0 the second and 6.5 the third. Each
    // list ascends, so the constructor, which takes the last tap as the rating, gets the largest:
    // 15 W for the default diameter of 6.0.
    if (diameter <= 4.0)
        return {1.0, 2.0, 5.0};
    if (diameter <= 6.0)
        return {2.0, 5.0, 10.0, 15.0};
    return {5.0, 10.0, 15.0, 30.0, 60.0};
}

Json json_string(const QString& text) {
    return text.toStdString();
}

// Readers for one key of a profile object. Each returns false with a reason
// when the key holds a value of the wrong kind; an absent or null key leaves
// `out` at its default.
class FieldReader {
public:
    // Both arguments are borrowed, so the JSON object must outlive the reader and the pointers
    // that find returns. The error pointer may be null.
    FieldReader(const Json& data, QString* error) : data_(data), error_(error) {}

    const Json* find(const char* key) const {
        const auto it = data_.find(key);
        // Folding null into "absent" here gives every reader that starts with find the same rule:
        // {"diameter": null} keeps the default diameter.
        return it == data_.end() || it->is_null() ? nullptr : &*it;
    }

    // Always returns false, so a reader can record the reason and leave in one statement.
    bool fail(const QString& reason) {
        if (error_)
            *error_ = reason;
        return false;
    }

    bool text(const char* key, QString& out) {
        const Json* value = find(key);
        if (!value)
            return true;
        if (!value->is_string())
            return fail(QStringLiteral("'%1' must be text").arg(key));
        out = QString::fromStdString(value->get<std::string>());
        return true;
    }

    // Checks a value already in hand, which lets list elements and single keys share the same type
    // and finiteness tests. `out` is written only on success, and keeps the integer or real form.
    bool number(const char* key, const Json& value, ProfileNumber& out) {
        const std::optional<ProfileNumber> n = ProfileNumber::from_json(value);
        if (!n)
            return fail(QStringLiteral("'%1' must be a number").arg(key));
        if (!std::isfinite(n->value()))
            return fail(QStringLiteral("'%1' must be a finite number").arg(key));
        out = *n;
        return true;
    }

    // An absent key counts as success and leaves the default already in `out`.
    bool number(const char* key, ProfileNumber& out) {
        const Json* value = find(key);
        return !value || number(key, *value, out);
    }

    // Absence leaves `out` without a value, so the constructor can tell "not given" from a given
    // number and compute its own.
    bool optional_number(const char* key, std::optional<ProfileNumber>& out) {
        const Json* value = find(key);
        if (!value)
            return true;
        ProfileNumber n;
        if (!number(key, *value, n))
            return false;
        out = n;
        return true;
    }

    // Unlike a null key, a null element is an error, because elements do not pass through find. On
    // failure `out` may hold the elements read so far, so callers must discard it.
    bool number_list(const char* key, const Json& value, std::vector<ProfileNumber>& out) {
        if (!value.is_array())
            return fail(QStringLiteral("'%1' must be a list of numbers").arg(key));
        out.clear();
        for (const Json& element : value) {
            ProfileNumber n;
            if (!number(key, element, n))
                return false;
            out.push_back(n);
        }
        return true;
    }

    bool object(const char* key, Json& out) {
        const Json* value = find(key);
        if (!value)
            return true;
        if (!value->is_object())
            return fail(QStringLiteral("'%1' must be an object").arg(key));
        out = *value;
        return true;
    }

private:
    const Json& data_;
    QString* error_;
};

} // namespace

// Members are initialized in their declaration order, so power_taps must stay declared before
// power_rating, which reads it. The same holds for the two dispersion angles, which the body uses.
// An explicitly empty tap list is kept and gives a rating of 30 W.
SpeakerProfile::SpeakerProfile(const SpeakerProfileOptions& options)
    : name(options.name), manufacturer(options.manufacturer), model_type(options.model_type),
      sensitivity(options.sensitivity),
      power_taps(options.power_taps ? *options.power_taps : default_taps(options.diameter)),
      power_rating(power_taps.empty() ? ProfileNumber(30.0) : power_taps.back()),
      impedance(options.impedance), frequency_range(options.frequency_range),
      dispersion_angle_h(options.dispersion_angle_h),
      dispersion_angle_v(options.dispersion_angle_v), diameter(options.diameter),
      metadata(Json::object()), frequency_data(Json::object()) {
    const std::optional<ProfileNumber>& given_q = options.directivity_factor;
    // Zero, negative and non-finite factors are refused because the level formula takes the
    // logarithm of this value.
    if (given_q && std::isfinite(given_q->value()) && given_q->value() > 0.0) {
        directivity_factor = *given_q;
    } else {
        if (given_q)
            LOG_WARNING(logger(),
                        "Ignoring directivity factor {} of {}; computing it from the "
                        "dispersion angles",
                        given_q->to_string(), name);
        directivity_factor = calculate_directivity_factor(dispersion_angle_h, dispersion_angle_v);
    }
    // The date is read once, so both stamps agree even when construction runs across midnight.
    const QString date = today();
    metadata["source"] = "custom";
    metadata["created_date"] = json_string(date);
    metadata["modified_date"] = json_string(date);
}

double SpeakerProfile::calculate_directivity_factor(double dispersion_angle_h,
                                                    double dispersion_angle_v) {
    // The product of the two angles in radians approximates the solid angle covered. For 90 by 90
    // degrees it is about 2.467, and 4π / 2.467 gives a factor of about 5.09. For 45 by 45 it is
    // about 0.617, which would give 20.4 and is capped at 20.
    const double solid = radians(dispersion_angle_h) * radians(dispersion_angle_v);
    // Written as a negated comparison so that NaN also takes this branch.
    if (!(solid > 0.0) || !std::isfinite(solid))
        return MAX_DIRECTIVITY_FACTOR;
    return std::min(4.0 * PI / solid, MAX_DIRECTIVITY_FACTOR);
}

// Each term is added only when its logarithm is defined. With sensitivity 89, 10 W, 4 m and a
// factor of 5.09, the sum is 89 + 10 − 12.04 − 3.92, about 83.0 dB.
double SpeakerProfile::calculate_spl_at_distance(double distance_meters, double power_watts) const {
    double spl = sensitivity;
    if (power_watts > 0.0 && std::isfinite(power_watts))
        spl += 10.0 * std::log10(power_watts);
    if (distance_meters > 0.0 && std::isfinite(distance_meters))
        spl -= 20.0 * std::log10(distance_meters);
    const double q = directivity_factor;
    if (q > 0.0 && std::isfinite(q))
        spl += 10.0 * std::log10(q / (4.0 * PI));
    return spl;
}

// The result is in the unit of the two heights. With a ceiling at 10, the listener at 4 and 90
// degrees, the radius is 6 · tan(45°) = 6.
double SpeakerProfile::calculate_coverage_radius(double ceiling_height,
                                                 double listener_height) const {
    const double coverage_height = ceiling_height - listener_height;
    if (!(coverage_height > 0.0) || !std::isfinite(coverage_height))
        return 0.0;
    // The clamp matters because the tangent turns negative once half the angle passes 90 degrees.
    // The explicit double in std::min converts both ProfileNumber operands before they are
    // compared.
    const double angle =
        std::clamp(std::min<double>(dispersion_angle_h, dispersion_angle_v), 0.0, 180.0);
    return coverage_height * std::tan(radians(angle) / 2.0);
}

// Writes the shapes that from_json reads, with the frequency range as a two-element array. Numbers
// go through ProfileNumber::to_json so that 90 and 90.0 stay distinct in the file.
Json SpeakerProfile::to_json() const {
    Json taps = Json::array();
    for (const ProfileNumber& tap : power_taps)
        taps.push_back(tap.to_json());
    Json data = Json::object();
    data["name"] = json_string(name);
    data["manufacturer"] = json_string(manufacturer);
    data["model_type"] = json_string(model_type);
    data["sensitivity"] = sensitivity.to_json();
    data["power_taps"] = std::move(taps);
    data["power_rating"] = power_rating.to_json();
    data["impedance"] = impedance.to_json();
    data["frequency_range"] =
        Json::array({frequency_range.low.to_json(), frequency_range.high.to_json()});
    data["dispersion_angle_h"] = dispersion_angle_h.to_json();
    data["dispersion_angle_v"] = dispersion_angle_v.to_json();
    data["directivity_factor"] = directivity_factor.to_json();
    data["diameter"] = diameter.to_json();
    data["metadata"] = metadata;
    data["frequency_data"] = frequency_data;
    return data;
}

std::optional<SpeakerProfile> SpeakerProfile::from_json(const Json& data, QString* error) {
    if (!data.is_object()) {
        if (error)
            *error = QStringLiteral("expected a JSON object, found %1")
                         .arg(QString::fromUtf8(data.type_name()));
        return std::nullopt;
    }
    FieldReader read(data, error);
    SpeakerProfileOptions options;
    // Set before any reading, so a file without a name gets this text and not the default name of
    // the options struct.
    options.name = QStringLiteral("Unknown Speaker");

    // Taps: the list, else a single tap equal to a stored rating, else by diameter.
    if (const Json* taps = read.find("power_taps")) {
        std::vector<ProfileNumber> list;
        if (!read.number_list("power_taps", *taps, list))
            return std::nullopt;
        // A power_rating next to a tap list is not read, since the constructor derives the rating
        // from the last tap: taps [5, 10] with a stored rating of 30 load with a rating of 10.
        options.power_taps = std::move(list);
    } else if (const Json* rating = read.find("power_rating")) {
        ProfileNumber tap;
        if (!read.number("power_rating", *rating, tap))
            return std::nullopt;
        // A lone rating of 40 becomes the tap list [40], from which the constructor derives the
        // rating 40 again.
        options.power_taps = std::vector<ProfileNumber>{tap};
    }

    // The chain stops at the first reader that fails, so `error` keeps the reason for that key.
    if (!read.text("model_type", options.model_type) || !read.text("name", options.name) ||
        !read.text("manufacturer", options.manufacturer))
        return std::nullopt;
    // Surface-mount models are placed and calculated like in-ceiling ones.
    if (options.model_type == QLatin1String("Surface Mount"))
        options.model_type = QStringLiteral("In-Ceiling");

    if (!read.number("sensitivity", options.sensitivity) ||
        !read.number("impedance", options.impedance) ||
        !read.number("dispersion_angle_h", options.dispersion_angle_h) ||
        !read.number("dispersion_angle_v", options.dispersion_angle_v) ||
        !read.optional_number("directivity_factor", options.directivity_factor) ||
        !read.number("diameter", options.diameter))
        return std::nullopt;

    if (const Json* range = read.find("frequency_range")) {
        std::vector<ProfileNumber> pair;
        if (!read.number_list("frequency_range", *range, pair))
            return std::nullopt;
        // Reported here because number_list accepts any length, while the next step indexes both
        // elements.
        if (pair.size() != 2) {
            read.fail(QStringLiteral("'frequency_range' must hold exactly two numbers"));
            return std::nullopt;
        }
        options.frequency_range = {pair[0], pair[1]};
    }

    // Looser than validate, which wants 30 to 180 degrees: a file with 10 degrees loads, but
    // add_profile would refuse it.
    if (!(options.dispersion_angle_h > 0.0) || !(options.dispersion_angle_v > 0.0)) {
        read.fail(QStringLiteral("dispersion angles must be greater than 0"));
        return std::nullopt;
    }

    // The options have no members for the two JSON objects, so they are read straight into the
    // finished profile. A metadata object in the file replaces the constructor's stamps as a
    // whole; without one, today's stamps remain.
    SpeakerProfile profile(options);
    if (!read.object("frequency_data", profile.frequency_data) ||
        !read.object("metadata", profile.metadata))
        return std::nullopt;
    return profile;
}

// Checks run in a fixed order and stop at the first failure, so a profile with several bad values
// reports one message at a time.
std::pair<bool, QString> SpeakerProfile::validate() const {
    const auto invalid = [](const QString& message) { return std::pair{false, message}; };
    const auto within = [](double value, double low, double high) {
        // Both ends are included, and NaN fails because its comparisons are false.
        return value >= low && value <= high;
    };
    if (name.isEmpty())
        return invalid(QStringLiteral("Speaker name is required"));
    if (model_type.isEmpty())
        return invalid(QStringLiteral("Speaker type is required"));
    if (!within(sensitivity, 70.0, 110.0))
        return invalid(QStringLiteral("Sensitivity must be between 70 and 110 dB"));
    if (power_taps.empty())
        return invalid(QStringLiteral("At least one power tap must be defined"));
    for (const ProfileNumber& tap : power_taps) {
        if (!within(tap, 1.0, 1000.0))
            return invalid(QStringLiteral("Power tap %1W is outside valid range (1-1000W)")
                               .arg(QString::fromStdString(tap.to_string())));
    }
    if (!within(dispersion_angle_h, 30.0, 180.0))
        return invalid(
            QStringLiteral("Horizontal dispersion angle must be between 30 and 180 degrees"));
    if (!within(dispersion_angle_v, 30.0, 180.0))
        return invalid(
            QStringLiteral("Vertical dispersion angle must be between 30 and 180 degrees"));
    if (!within(diameter, 2.0, 24.0))
        return invalid(QStringLiteral("Speaker diameter must be between 2 and 24 inches"));
    return {true, QString()};
}

// Uses the raw texts, without the replacements made in file_name, so a key cannot be turned into a
// file name by adding ".json".
QString SpeakerProfile::profile_key() const {
    return manufacturer + u'_' + name;
}

QString SpeakerProfile::file_name() const {
    // Takes the text by value, so the profile's own fields keep their spaces and slashes. A slash
    // left in place would act as a directory separator. Manufacturer "Generic" and name "Ceiling
    // 6/8" give "Generic_Ceiling_6_8.json".
    const auto safe = [](QString text) {
        for (QChar& c : text) {
            if (c == u' ' || c == u'/' || c == u'\\')
                c = u'_';
        }
        return text;
    };
    return safe(manufacturer) + u'_' + safe(name) + QStringLiteral(".json");
}

} // namespace divuzez
