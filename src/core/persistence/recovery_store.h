#pragma once

#include "core/persistence/project_document.h"
#include "core/support/json_io.h"
#include "core/support/logger.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

namespace divuzez {

// A recovery copy found on disk: unsaved work of a project that was open
// when the program ended without closing it.
struct RecoveryCopy {
    QString path;
    ProjectDocument document; // the project as it was being edited
    QDateTime saved_at;       // when the copy was written
};

// Recovery copies of open projects with unsaved changes, one per project, in
// the backups folder as `<id>.recovery`: the project's text exactly as a
// save would write it. Written atomically, never over the project itself;
// removed when the work is saved or given up.
class RecoveryStore {
public:
    explicit RecoveryStore(QString backups_dir);

    // Nullopt for an id that cannot name a file.
    std::optional<QString> path_for(const Json& project_id) const;
    bool write(const Json& project_id, std::string_view project_text) const;
    // True when no copy is left (there was none, or it was removed).
    bool remove(const Json& project_id) const;
    // Every readable copy, oldest first. Unreadable ones are logged and left
    // alone for a person to look at.
    std::vector<RecoveryCopy> list() const;

private:
    QString backups_dir_;
    Logger log_;
};

} // namespace divuzez
