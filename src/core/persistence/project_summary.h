#pragma once

#include "core/support/json_io.h"

#include <QString>
#include <optional>

namespace divuzez {

// What the project list shows of one project file: the project's own
// top-level details (name, dates, description, thumbnail, client and system
// fields) without its design sections, or why the file cannot be read. It
// is read without loading the design, so a library of large venues lists at
// once; `size` and `modified_ms` tell whether the file changed since.
struct ProjectSummary {
    QString file_path;
    // The project's id: the stored one, or the file name's when a readable
    // file has none (an integer name) or the file cannot be read (its stem).
    Json id;
    // The top-level details (see card_fields); empty for a damaged file.
    Json fields = Json::object();
    // Why the file cannot be read; set only for a damaged file.
    std::optional<QString> damage;
    qint64 size = -1;
    qint64 modified_ms = -1;

    bool is_damaged() const { return damage.has_value(); }
    QString id_text() const;
    // The fields as the list row shows them: with the id, and with
    // "Unnamed Project <id>" for a project without a name.
    Json row_fields() const;
    // Whether the file on disk still has the size and time it was read with.
    bool is_current() const;

    // Reads `file_path` whole and summarises it; nullopt for a readable file
    // whose id is missing and cannot come from an integer file name.
    static std::optional<ProjectSummary> read(const QString& file_path);
};

// The members of a project object that describe it rather than its design:
// every scalar, and every list of scalars (tags, sources). Objects and lists
// holding objects (zones, speakers, scale, obstructions) are left out.
Json card_fields(const Json& project);
bool is_card_field(const Json& value);

} // namespace divuzez
