// One editor per project: the open project's lock, the fingerprint of its
// file on disk, and saving the design as a copy when the file is not this
// editor's to write.

#include "core/document/project_manager.h"

#include "core/persistence/local_time.h"

namespace divuzez {

// Hands the lock to the caller instead of storing it in lock_, because the load may still fail.
// With project A open and B requested, B's lock sits in `lock` while A's stays held; if B cannot
// be read, dropping `lock` leaves A as it was. `lock` stays untouched when there is no path or the
// file is already locked here.
bool ProjectManager::lock_for_edit(const Json& project_id,
                                   std::unique_ptr<ProjectLock>& lock) const {
    const std::optional<QString> path = storage_.project_file_path(project_id);
    if (!path || (lock_ && lock_->file_path() == *path))
        return true;
    lock = std::make_unique<ProjectLock>(*path);
    switch (lock->try_lock()) {
    case ProjectLock::Result::Acquired:
        return true;
    case ProjectLock::Result::HeldByOther:
        LOG_WARNING(log_, "Project {} is open elsewhere: {}", project_id.dump(),
                    lock->owner() ? lock->owner()->describe() : QStringLiteral("unknown holder"));
        lock.reset();
        return false;
    // A place where no lock can be made does not prevent editing; the project then simply has no
    // lock, and true is returned with `lock` empty.
    case ProjectLock::Result::Unavailable:
        LOG_WARNING(log_, "Project {} is opened without a lock", project_id.dump());
        lock.reset();
        return true;
    }
    return true;
}

// Works on current_project_id_, so the id has to be set before the call. An id without a path
// clears the fingerprint.
void ProjectManager::remember_disk_state() {
    const std::optional<QString> path = storage_.project_file_path(current_project_id_);
    disk_state_ = path ? FileFingerprint::of(*path) : std::nullopt;
}

// This manager's own lock is not reported, so reopening its project does not look like a conflict.
std::optional<LockOwner> ProjectManager::lock_owner(const Json& project_id) const {
    const std::optional<QString> path = storage_.project_file_path(project_id);
    if (!path || (lock_ && lock_->file_path() == *path))
        return std::nullopt;
    return ProjectLock::holder(*path);
}

bool ProjectManager::changed_on_disk() const {
    if (!current_project_data_)
        return false;
    const std::optional<QString> path = storage_.project_file_path(current_project_id_);
    // Both sides are optional: a fingerprint present on one side and absent on the other counts as
    // a change, two absent ones do not.
    return path && FileFingerprint::of(*path) != disk_state_;
}

// Gives the open document a new identity in place and lets save_project do the rest, so the old
// values are kept for the way back. "Hall" becomes "Hall (Copy)", and copying that one again gives
// "Hall (Copy) (Copy)". read_only_ has to be cleared first, since save_project refuses a read-only
// project.
bool ProjectManager::save_as_copy() {
    if (!current_project_data_) {
        LOG_WARNING(log_, "No project loaded to save as a copy");
        return false;
    }
    ProjectDocument& document = *current_project_data_;
    const Json original_id = current_project_id_;
    const Json original_name = document.value("name");
    const Json original_created = document.value("created_at");
    const bool original_read_only = read_only_;
    const Json copy_id = storage_.new_project_id();
    std::unique_ptr<ProjectLock> lock;
    lock_for_edit(copy_id, lock);
    document.set("id", copy_id);
    document.set("name", (document.name() + QStringLiteral(" (Copy)")).toStdString());
    document.set("created_at", iso_local_now().toStdString());
    current_project_id_ = copy_id;
    read_only_ = false;
    if (!save_project()) {
        document.set("id", original_id);
        document.set("name", original_name);
        document.set("created_at", original_created);
        current_project_id_ = original_id;
        read_only_ = original_read_only;
        remember_disk_state();
        return false;
    }
    // Until here lock_ still held the original's lock, so a failed save drops just the copy's. The
    // assignment now releases the original for others.
    lock_ = std::move(lock);
    // The open id is the copy's by now, so the original's recovery copy has to be removed by
    // naming its id.
    recovery_.remove(original_id);
    storage_.add_to_recent_projects(copy_id, document.name());
    LOG_INFO(log_, "Project {} saved as the copy {} - {}", original_id.dump(), copy_id.dump(),
             document.name());
    emit project_loaded(document);
    return true;
}

} // namespace divuzez
