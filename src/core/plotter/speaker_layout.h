#pragma once

#include "core/support/json_io.h"

namespace divuzez::speaker_layout {

// Speaker types the plotter understands.
inline constexpr const char* TYPE_IN_CEILING = "In-Ceiling";
inline constexpr const char* TYPE_PENDANT = "Pendant";

// A speaker layout is a JSON object: zone id text -> { speaker id -> record }.
// A record is a JSON object with at least `id`, `position` [x, y] and `type`;
// any further keys it carries are kept as they are.

// A clean copy of a layout read from a file: zone entries that are not objects
// and records that are not objects are dropped (each with a log line); every
// record that is an object is kept unchanged, however odd its values.
// Anything that is not an object gives an empty layout.
Json sanitized(const Json& layout);

// The form written into the project document: zones without speakers are left out.
Json for_document(const Json& layout);

} // namespace divuzez::speaker_layout
