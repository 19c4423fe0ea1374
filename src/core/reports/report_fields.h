#pragma once

#include "core/support/json_io.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <string_view>

// Reading rules shared by the report formats. Report data comes straight from
// project files, so every reader here accepts any JSON value: a section of the
// wrong type reads as empty and a missing key as its documented default.
namespace divuzez::report_fields {

// `value` when it is a map, otherwise an empty map.
const Json& object_or_empty(const Json& value);

// The value under `key` of a map, or null when `map` is not a map or lacks it.
const Json* find(const Json& map, std::string_view key);

// The stored value written as it is (format::value_text) when the key is
// present, whatever its value; `fallback` when it is absent.
QString text_or(const Json& map, std::string_view key, const QString& fallback);

// A stored date: "Not specified" when absent or empty; otherwise the part
// before the first "T", written as "March 05, 2026" when it is a calendar
// date, else its first 10 characters.
QString date_text(const Json& map, std::string_view key);

// Items of a list field: one per array entry, a single item for a plain
// value, the single item "None specified" when absent or empty.
QStringList list_items(const Json& map, std::string_view key);

// The power requirement lines of a project, "120V AC Standard" first.
QStringList power_requirement_lines(const Json& project);

// Indented, wrapped lines of a free text (width 76, indent two spaces), or
// the indent followed by "None" for empty text.
QStringList wrapped_text(const QString& text);

// The `zones` array of a zones section; an empty array when there is none.
const Json& zones_of(const Json& zones_data);

// A zone's id as the text that keys the layouts; empty without an id.
QString zone_id_text(const Json& zone);

// The layout keys of the zones of a zones section: each zone's id text, or
// its position in the list for a zone without an `id` key. Layout entries
// under any other key belong to no zone of the design.
QSet<QString> zone_layout_keys(const Json& zones_data);

// The speaker map of the layout's entry for `zone_id`; empty when absent or
// not a map.
const Json& zone_speakers(const Json& layout, const QString& zone_id);

// The HTML-safe form of a text taken from data: &, <, > and " as references.
QString escape_html(const QString& text);

} // namespace divuzez::report_fields
