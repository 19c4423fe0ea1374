#pragma once

#include "core/persistence/project_summary.h"
#include "core/support/logger.h"

#include <QString>
#include <vector>

namespace divuzez {

// A small file beside the projects folder that keeps each file's summary (what
// the project list shows) with the size and modification time it was read
// at. Listing the library reads only the files that are new or changed since,
// so a library of large venues opens without parsing their designs. The
// index is a cache: a missing, unreadable or foreign index is rebuilt from
// the files, and a failure to write it only costs the next start its speed.
class ProjectIndex {
public:
    // `index_path` is the index file; it lies outside the projects folder, so
    // that folder holds only what the user and the command line put there.
    ProjectIndex(QString projects_dir, QString index_path, Logger log);

    // The summary of every project file (`*.json`, hidden ones too) in the
    // folder's listing order; damaged files are included, readable files
    // without a usable id are not. Rewrites the index when anything changed.
    std::vector<ProjectSummary> refresh() const;
    // Stores the summary of a file that was just written from `project`
    // (for example by a save), so the next listing need not read it.
    void record(const QString& file_path, const Json& id, const Json& fields) const;

private:
    Json read_entries() const;
    void write_entries(const Json& entries) const;

    QString projects_dir_;
    QString index_path_;
    Logger log_;
};

} // namespace divuzez
