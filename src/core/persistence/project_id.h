#pragma once

#include "core/support/json_io.h"

#include <QString>
#include <optional>

namespace divuzez {

// The file-name stem a project id names (`<stem>.json`, `<stem>_assets`,
// `<stem>_<time>.json`): the id's text form. Nullopt when the id cannot safely
// name a file: missing or null, zero, empty text, "." or "..", or text holding
// a path separator ("/" or "\") or a NUL character.
std::optional<QString> project_id_stem(const Json& id);

} // namespace divuzez
