/*
 * Keeps one recovery file per project id, named from the id's stem, so a later write replaces the
 * earlier copy. write() and remove() reach the file through path_for(), while list() goes the
 * other way, from the files to the ids inside them. Nothing is cached: a call works on the folder
 * as it is at that moment.
 */
#include "core/persistence/recovery_store.h"

#include "core/persistence/project_id.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace divuzez {

namespace {

// Storage lists and prunes backups by names ending in .json, so this ending keeps recovery copies
// in the same folder out of both.
const QString SUFFIX = QStringLiteral(".recovery");

} // namespace

RecoveryStore::RecoveryStore(QString backups_dir)
    : backups_dir_(std::move(backups_dir)), log_(get_logger("recovery")) {}

std::optional<QString> RecoveryStore::path_for(const Json& project_id) const {
    const std::optional<QString> stem = project_id_stem(project_id);
    if (!stem)
        return std::nullopt;
    return backups_dir_ + "/" + *stem + SUFFIX;
}

bool RecoveryStore::write(const Json& project_id, std::string_view project_text) const {
    const std::optional<QString> path = path_for(project_id);
    if (!path) {
        LOG_ERROR(log_, "Invalid project ID for a recovery copy: {}", project_id.dump());
        return false;
    }
    if (const FileWriteResult written = json_io::write_text_atomic(*path, project_text); !written) {
        LOG_ERROR(log_, "Recovery copy not written: {}", written.detail());
        return false;
    }
    LOG_DEBUG(log_, "Recovery copy written: {}", *path);
    return true;
}

bool RecoveryStore::remove(const Json& project_id) const {
    const std::optional<QString> path = path_for(project_id);
    // An id that cannot name a file counts as removed, since write() refuses such an id too.
    if (!path || !QFileInfo::exists(*path))
        return true;
    QFile file(*path);
    if (!file.remove()) {
        LOG_WARNING(log_, "Recovery copy {} could not be removed: {}", *path, file.errorString());
        return false;
    }
    LOG_INFO(log_, "Recovery copy removed: {}", *path);
    return true;
}

std::vector<RecoveryCopy> RecoveryStore::list() const {
    std::vector<RecoveryCopy> copies;
    const QDir folder(backups_dir_);
    for (const QFileInfo& file :
         folder.entryInfoList({"*" + SUFFIX}, QDir::Files | QDir::Hidden, QDir::Name)) {
        std::string error;
        std::optional<Json> data = json_io::read_file(file.absoluteFilePath(), &error);
        std::optional<ProjectDocument> document =
            data ? ProjectDocument::from_json(std::move(*data)) : std::nullopt;
        // The id inside must lead back to this file name. If 12.recovery held id 13, remove() for
        // 13 would look for 13.recovery and leave this file behind, so it is skipped.
        if (!document || !project_id_stem(document->id()) ||
            file.fileName() != *project_id_stem(document->id()) + SUFFIX) {
            LOG_WARNING(log_, "Unreadable recovery copy left alone: {} {}", file.absoluteFilePath(),
                        error);
            continue;
        }
        copies.push_back({file.absoluteFilePath(), std::move(*document), file.lastModified()});
    }
    std::sort(copies.begin(), copies.end(),
              [](const RecoveryCopy& a, const RecoveryCopy& b) { return a.saved_at < b.saved_at; });
    return copies;
}

} // namespace divuzez
