#include "core/persistence/project_lock.h"

#include "core/support/json_io.h"
#include "core/support/logger.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSysInfo>
#include <QUuid>
#include <filesystem>
#include <mutex>
#include <set>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <unistd.h>
#endif

namespace divuzez {

namespace {

// Lock files held by this process. A lock naming this process's id is live
// only when it is in here: otherwise an earlier process with the same id
// (before a restart) left it behind.
std::set<QString>& held_here() {
    static std::set<QString> paths;
    return paths;
}

std::mutex& held_here_mutex() {
    static std::mutex mutex;
    return mutex;
}

bool is_held_here(const QString& lock_path) {
    const std::lock_guard guard(held_here_mutex());
    return held_here().count(lock_path) > 0;
}

qint64 own_pid() {
    return QCoreApplication::applicationPid();
}

QString user_name() {
    for (const char* name : {"USER", "LOGNAME", "USERNAME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
#ifdef Q_OS_UNIX
    // Started without a login environment (a service, a bare shell).
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_name != nullptr)
        return QString::fromLocal8Bit(entry->pw_name);
#endif
    return QStringLiteral("unknown");
}

bool process_runs(qint64 pid) {
#ifdef Q_OS_UNIX
    // EPERM: the process exists but belongs to another user.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
#else
    return pid > 0; // cannot be checked here: count it as live
#endif
}

// When the process started, where the system tells (Linux); an invalid time
// otherwise.
QDateTime process_start(qint64 pid) {
#ifdef Q_OS_LINUX
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile system(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly) || !system.open(QIODevice::ReadOnly))
        return {};
    // The fields after the command name, which may itself hold spaces and
    // parentheses; the start time (in clock ticks after boot) is the 22nd
    // field of the line, the 20th after the name.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    qint64 boot_time = 0;
    for (const QByteArray& entry : system.readAll().split('\n')) {
        if (entry.startsWith("btime "))
            boot_time = entry.mid(6).trimmed().toLongLong();
    }
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (fields.size() < 20 || boot_time <= 0 || ticks <= 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(boot_time * 1000 +
                                          fields[19].toLongLong() * 1000 / ticks);
#else
    Q_UNUSED(pid);
    return {};
#endif
}

// The lock's process still runs and is the one that took the lock: a
// process that started after the lock was taken only reuses its id (after
// a restart, say). The start time is derived from the wall clock, so a
// clock set forward a little while the holder runs must not make it look
// new: only a clearly later start counts.
bool holder_runs(const LockOwner& owner) {
    constexpr int CLOCK_SLACK_SECONDS = 30;
    if (!process_runs(owner.pid))
        return false;
    const QDateTime started = process_start(owner.pid);
    return !started.isValid() || !owner.since.isValid() ||
           started <= owner.since.addSecs(CLOCK_SLACK_SECONDS);
}

std::optional<LockOwner> read_owner(const QString& lock_path) {
    const std::optional<Json> data = json_io::read_file(lock_path);
    if (!data || !data->is_object() || !data->contains("pid") ||
        !(*data)["pid"].is_number_integer())
        return std::nullopt;
    const auto text = [&](const char* key) {
        const Json& value = (*data)[key];
        return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
    };
    LockOwner owner;
    owner.user = text("user");
    owner.host = text("host");
    owner.pid = (*data)["pid"].get<qint64>();
    owner.application = text("application");
    owner.since = QDateTime::fromString(text("since"), Qt::ISODate);
    return owner;
}

bool is_stale(const LockOwner& owner, const QString& lock_path) {
    if (owner.host != QSysInfo::machineHostName())
        return false;
    if (owner.pid == own_pid())
        return !is_held_here(lock_path);
    return !holder_runs(owner);
}

std::string owner_text() {
    Json data = Json::object();
    data["user"] = user_name().toStdString();
    data["host"] = QSysInfo::machineHostName().toStdString();
    data["pid"] = own_pid();
    data["application"] = QCoreApplication::applicationName().toStdString();
    data["since"] = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
    return json_io::dump(data, json_io::TextMode::Utf8);
}

std::filesystem::path fs_path(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

QString LockOwner::describe() const {
    const QString time = since.date() == QDate::currentDate()
                             ? since.toString(QStringLiteral("HH:mm"))
                             : since.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return QStringLiteral("%1 on %2 (%3, process %4) since %5")
        .arg(user, host, application.isEmpty() ? QStringLiteral("unknown program") : application)
        .arg(pid)
        .arg(since.isValid() ? time : QStringLiteral("an unknown time"));
}

ProjectLock::ProjectLock(QString file_path)
    : file_path_(std::move(file_path)), lock_path_(lock_path_for(file_path_)) {}

ProjectLock::~ProjectLock() {
    unlock();
}

QString ProjectLock::lock_path_for(const QString& file_path) {
    return file_path + QStringLiteral(".lock");
}

std::optional<LockOwner> ProjectLock::holder(const QString& file_path) {
    const QString lock_path = lock_path_for(file_path);
    if (!QFile::exists(lock_path))
        return std::nullopt;
    std::optional<LockOwner> owner = read_owner(lock_path);
    if (!owner || is_stale(*owner, lock_path))
        return std::nullopt;
    return owner;
}

ProjectLock::Result ProjectLock::try_lock() {
    const Logger log = get_logger("project_lock");
    owner_.reset();
    if (locked_)
        return Result::Acquired;
    // Written completely beside the lock, then linked to the lock's name in
    // one step that fails when the name is taken.
    const QString part =
        lock_path_ + "." + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    if (const FileWriteResult written = json_io::write_text_atomic(part, owner_text()); !written) {
        LOG_WARNING(log, "Cannot create the lock file {}: {}", lock_path_, written.detail());
        return Result::Unavailable;
    }
    Result result = Result::Unavailable;
    // A second round only after a stale lock was removed.
    for (int round = 0; round < 2; ++round) {
        std::error_code code;
        std::filesystem::create_hard_link(fs_path(part), fs_path(lock_path_), code);
        if (!code) {
            const std::lock_guard guard(held_here_mutex());
            held_here().insert(lock_path_);
            locked_ = true;
            result = Result::Acquired;
            break;
        }
        if (code != std::errc::file_exists) {
            LOG_WARNING(log, "Cannot create the lock file {}: {}", lock_path_, code.message());
            break;
        }
        owner_ = holder(file_path_);
        if (owner_) {
            result = Result::HeldByOther;
            break;
        }
        LOG_INFO(log, "Taking over the stale lock {}", lock_path_);
        QFile::remove(lock_path_);
    }
    QFile::remove(part);
    return result;
}

void ProjectLock::unlock() {
    if (!locked_)
        return;
    locked_ = false;
    {
        const std::lock_guard guard(held_here_mutex());
        held_here().erase(lock_path_);
    }
    // Only our own lock is removed: one taken over by another program after
    // ours was removed by hand stays.
    const std::optional<LockOwner> owner = read_owner(lock_path_);
    if (owner && owner->pid == own_pid() && owner->host == QSysInfo::machineHostName())
        QFile::remove(lock_path_);
}

} // namespace divuzez
