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

// Longest text id a new project may have; its backups add a time stamp to the
// file name, which must stay within the file system's limit.
inline constexpr qsizetype MAX_NEW_PROJECT_ID_LENGTH = 128;

// Why an id may not name a project that enters the library (an import, or a
// file written by the command-line tool), or nothing when it may: a whole
// number above zero, or a text of up to MAX_NEW_PROJECT_ID_LENGTH ASCII
// letters, digits, '-' and '_' that does not start with '-'. Such ids make
// plain file names: never hidden, never taken for an option, no line breaks.
// Files already in the library with other ids stay readable (project_id_stem).
std::optional<QString> new_project_id_problem(const Json& id);

} // namespace divuzez
