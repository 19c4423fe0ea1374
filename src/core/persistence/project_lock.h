#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace divuzez {

// Who holds a project's lock and since when, as written in the lock file.
struct LockOwner {
    QString user;
    QString host;
    qint64 pid = 0;
    QString application;
    QDateTime since;

    // "anna on studio-2 (Divuzez, process 4242) since 14:32"
    QString describe() const;
};

// Marks a project file as being edited by one window: `<file>.lock` beside
// it names the holder (user, host, process, application) and the time it
// was taken, and is removed when the lock is released. A lock left by a
// process of this host that no longer runs (or whose id now belongs to a
// process started later), or an unreadable lock file, is stale and taken
// over. Locks on another host are always taken as live: the
// process there cannot be checked.
//
// The lock file appears complete in one step (written beside it, then hard
// linked to its name, which fails when the name exists), so a reader never
// sees half of it and two programs cannot both create it.
class ProjectLock {
public:
    enum class Result {
        Acquired,    // this object holds the lock
        HeldByOther, // another window or program holds it (see owner())
        Unavailable, // no lock file can be made here (read-only folder, ...)
    };

    explicit ProjectLock(QString file_path);
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    static QString lock_path_for(const QString& file_path);
    // The live holder of a file's lock; nullopt when the file is not locked
    // or its lock is stale.
    static std::optional<LockOwner> holder(const QString& file_path);

    Result try_lock();
    // Removes the lock file when this object holds it.
    void unlock();

    bool is_locked() const { return locked_; }
    const QString& file_path() const { return file_path_; }
    // The holder found by the last try_lock that returned HeldByOther.
    const std::optional<LockOwner>& owner() const { return owner_; }

private:
    QString file_path_;
    QString lock_path_;
    bool locked_ = false;
    std::optional<LockOwner> owner_;
};

} // namespace divuzez
