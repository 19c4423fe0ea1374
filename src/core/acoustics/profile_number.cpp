/*
 * Converts profile numbers to and from JSON and text while keeping apart integers and reals.
 * Values are held as doubles, so the integer form is used only within the range a double
 * represents exactly.
 */
#include "core/acoustics/profile_number.h"

#include "core/support/formatting.h"

#include <cmath>
#include <cstdint>

namespace divuzez {

namespace {

// Integers beyond this magnitude are no longer exact in a double.
constexpr double MAX_EXACT_INTEGER = 9007199254740992.0; // 2^53

} // namespace

Json ProfileNumber::to_json() const {
    // The limit also keeps the cast to int64 in range: an unsigned 10000000000000000000 read from
    // JSON would not fit and is written as a real.
    if (integer_ && std::abs(value_) <= MAX_EXACT_INTEGER)
        return static_cast<std::int64_t>(value_);
    return value_;
}

std::optional<ProfileNumber> ProfileNumber::from_json(const Json& value) {
    // This test is true for unsigned values too, so signedness decides which type to read; values
    // above the int64 maximum would otherwise be misread.
    if (value.is_number_integer())
        return ProfileNumber(value.is_number_unsigned()
                                 ? static_cast<double>(value.get<std::uint64_t>())
                                 : static_cast<double>(value.get<std::int64_t>()),
                             true);
    if (value.is_number_float())
        return ProfileNumber(value.get<double>());
    return std::nullopt;
}

std::string ProfileNumber::to_string() const {
    if (std::isnan(value_))
        return "nan";
    if (std::isinf(value_))
        return value_ > 0 ? "inf" : "-inf";
    if (integer_ && std::abs(value_) <= MAX_EXACT_INTEGER)
        return std::to_string(static_cast<std::int64_t>(value_));
    return format::shortest_real(value_);
}

} // namespace divuzez
