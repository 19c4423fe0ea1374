#pragma once

#include "core/support/json_io.h"
#include "core/support/json_number.h"
#include "core/support/logger.h"

#include <QPointF>
#include <QString>
#include <optional>
#include <string_view>

namespace divuzez::json_fields {

// Readers for the loosely typed records the plotter keeps (speakers,
// obstructions, zones). Values written by hand or by older versions may be
// missing, of the wrong type or not finite; every reader answers with a usable
// value or nothing, never a NaN.

// A finite number stored under `key` (json_number::field: numbers only, so
// numeric text, NaN and the infinities count as absent).
std::optional<double> number(const Json& object, std::string_view key);
double number_or(const Json& object, std::string_view key, double fallback);

// A text value stored under `key`, else `fallback`.
QString text_or(const Json& object, std::string_view key, const QString& fallback);

// A finite number held directly by `value`. Unlike the field readers above it
// also accepts numeric text ("12.5"): coordinates written as text by older
// files still place their records.
std::optional<double> as_number(const Json& value);

// A point given as a two-element array of finite numbers (numeric text accepted).
std::optional<QPointF> as_point(const Json& value);

// The `position` of a record as a point, or nothing when it is missing or malformed.
std::optional<QPointF> position(const Json& record);

// The [x, y] array the records store.
Json point_array(double x, double y);

// A clean copy of a per-zone layout read from a file (zone id text -> { item
// id -> record }): zone entries and records that are not objects are dropped,
// each with a warning on `log`; every object record is kept unchanged, however
// odd its values. Anything that is not an object gives an empty layout.
Json sanitized_zone_layout(const Json& layout, const Logger& log);

} // namespace divuzez::json_fields
