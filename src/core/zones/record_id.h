#pragma once

#include "core/support/json_io.h"

#include <QString>

namespace divuzez {

// The text form of a record id as used for file names and map keys: the
// decimal digits of an integer, a text id as it is, a real in its shortest
// form. Anything else (null, booleans, arrays, objects) gives empty text.
QString record_id_text(const Json& id);

} // namespace divuzez
