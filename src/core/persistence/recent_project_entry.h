#pragma once

#include "core/support/json_io.h"

#include <QString>
#include <vector>

namespace divuzez {

// One entry of the settings file's recent-projects list.
struct RecentProjectEntry {
    Json id; // the project id as stored in the project
    QString name;
    QString timestamp; // local ISO 8601 time when the entry was added

    Json to_json() const;

    // The usable entries of a settings object's `recent_projects` list, most
    // recent first; entries that are not objects or lack an id are left out.
    static std::vector<RecentProjectEntry> list_from_settings(const Json& settings);
};

} // namespace divuzez
