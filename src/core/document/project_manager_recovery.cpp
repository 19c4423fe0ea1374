// The open project's recovery copy: written while there is unsaved work,
// removed when it is saved or given up, offered and reopened after a run
// that ended without closing the project.

#include "core/document/project_manager.h"

#include <QCryptographicHash>

namespace divuzez {

bool ProjectManager::write_recovery() {
    if (!current_project_data_)
        return false;
    try {
        design().write_into_project();
        current_project_data_->set("scale_data", get_scale_manager().get_scale_data());
        const std::string text = current_project_data_->dump_text();
        const QByteArray hash =
            QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256);
        if (hash == recovery_written_)
            return true;
        if (!recovery_.write(current_project_id_, text))
            return false;
        recovery_written_ = hash;
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error writing the recovery copy: {}", e.what());
        return false;
    }
}

void ProjectManager::drop_recovery() {
    if (current_project_id_.is_null())
        return;
    recovery_.remove(current_project_id_);
    recovery_written_.clear();
}

void ProjectManager::discard_recovery() {
    drop_recovery();
}

std::vector<RecoveryCopy> ProjectManager::recovery_copies() const {
    std::vector<RecoveryCopy> copies = recovery_.list();
    // A copy whose project is locked by a running program is that program's
    // autosave, not work left behind.
    std::erase_if(copies, [this](const RecoveryCopy& copy) {
        const std::optional<QString> path = storage_.project_file_path(copy.document.id());
        return path && ((lock_ && lock_->file_path() == *path) || ProjectLock::holder(*path));
    });
    return copies;
}

bool ProjectManager::discard_recovery(const RecoveryCopy& copy) {
    return recovery_.remove(copy.document.id());
}

bool ProjectManager::open_recovered(const RecoveryCopy& copy) {
    const Json id = copy.document.id();
    std::unique_ptr<ProjectLock> lock;
    if (!lock_for_edit(id, lock))
        return false;
    open_document(copy.document, std::move(lock), OpenMode::Edit);
    // The saved project's plan is the one on disk, not the recovered one:
    // giving up the recovered work must not remove the saved plan's copy.
    if (const std::optional<ProjectDocument> saved = storage_.load_project(id)) {
        const ZonesData* section = saved->zones_data();
        saved_floor_plan_path_ = section ? section->background_path() : std::nullopt;
    }
    // Kept on disk until the work is saved or given up.
    write_recovery();
    details_modified_ = true;
    LOG_INFO(log_, "Recovered unsaved work of project {} - {}", id.dump(),
             current_project_data_->name());
    emit project_loaded(*current_project_data_);
    emit project_changed();
    return true;
}

} // namespace divuzez
