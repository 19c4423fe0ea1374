#pragma once

#include "core/support/json_io.h"

#include <QString>
#include <optional>

namespace divuzez {

// Why a document may not enter the library from outside the application (an
// imported file, a file written by the command-line tool), or nothing when it
// may. It must be a JSON object with a safe new id (new_project_id_problem),
// a `name`, and every known top-level field of the type the application reads:
// texts as text, the four power flags as true or false, the three choice
// lists as a list of texts or (the older form) one text, and the scale, zones,
// speaker and obstruction sections as maps. Unknown keys may hold anything.
// The reason is one line naming the offending field.
std::optional<QString> project_import_problem(const Json& document);

} // namespace divuzez
