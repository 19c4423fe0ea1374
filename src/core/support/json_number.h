#pragma once

#include "core/support/json_io.h"

#include <optional>
#include <string_view>

namespace divuzez::json_number {

// The one rule for reading a number field of a stored record: a JSON number
// that is finite. Text, even text that looks like a number, NaN, the
// infinities and every other kind of value count as no number, so that every
// reader of a field falls back to the same default for the same file.

// `value` as a finite number, or nothing.
std::optional<double> finite(const Json& value);

// The finite number stored under `key` of `object`, or nothing (also when
// `object` is not an object).
std::optional<double> field(const Json& object, std::string_view key);

// `field(object, key)`, else `fallback`.
double field_or(const Json& object, std::string_view key, double fallback);

} // namespace divuzez::json_number
