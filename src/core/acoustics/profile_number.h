#pragma once

#include "core/support/json_io.h"

#include <concepts>
#include <optional>
#include <string>

namespace divuzez {

// A number of a speaker profile that remembers whether it was an integer or a
// real, so that a profile file read and written again keeps `90` as `90` and
// `89.0` as `89.0`, and messages show it the same way. Reads as a double.
class ProfileNumber {
public:
    constexpr ProfileNumber() = default;
    constexpr ProfileNumber(double value) : value_(value) {}
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool>) constexpr ProfileNumber(Integer value)
        : value_(static_cast<double>(value)), integer_(true) {}

    constexpr operator double() const { return value_; }
    constexpr double value() const { return value_; }
    // True when the number was given as an integer.
    constexpr bool is_integer() const { return integer_; }

    // JSON integer or real, as it was given.
    Json to_json() const;
    // The number held by a JSON number value; nullopt for any other value.
    static std::optional<ProfileNumber> from_json(const Json& value);
    // "40" for an integer, "40.0" for a real (shortest round-trip form);
    // "nan", "inf", "-inf" for non-finite reals.
    std::string to_string() const;

private:
    constexpr ProfileNumber(double value, bool integer) : value_(value), integer_(integer) {}

    double value_ = 0.0;
    bool integer_ = false;
};

// Lets a ProfileNumber be assigned to a Json value directly (`record["power"] = tap`),
// keeping its integer or real form.
inline void to_json(Json& json, const ProfileNumber& number) {
    json = number.to_json();
}

} // namespace divuzez
