/*
 * Reads numbers out of JSON records by one chain: field_or() asks field(), which finds the member
 * and lets finite() judge its value.
 */
#include "core/support/json_number.h"

#include <cmath>

namespace divuzez::json_number {

std::optional<double> finite(const Json& value) {
    if (!value.is_number())
        return std::nullopt;
    // Integers are converted as well, so one beyond 2^53 may come back rounded.
    const double number = value.get<double>();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<double> field(const Json& object, std::string_view key) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    return finite(*it);
}

double field_or(const Json& object, std::string_view key, double fallback) {
    return field(object, key).value_or(fallback);
}

} // namespace divuzez::json_number
