#include "core/support/atomic_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace divuzez::atomic_file {

using Step = FileWriteResult::Step;

namespace {

struct Fault {
    Step step;
    int error_number;
    QString file_name;
};

std::mutex fault_mutex;
std::optional<Fault> fault;

// The error number a test has asked the step to fail with, 0 for none.
int injected(Step step, const QString& path) {
    const std::lock_guard lock(fault_mutex);
    if (!fault || fault->step != step)
        return 0;
    if (!fault->file_name.isEmpty() && QFileInfo(path).fileName() != fault->file_name)
        return 0;
    return fault->error_number;
}

// A symbolic link is written through: the file it names is replaced and the
// link stays as the user made it.
QString resolved(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

QString temporary_name(const QFileInfo& destination) {
    // Hidden and not ending in ".json": listings of projects never see it.
    return QStringLiteral("%1/.%2.%3.tmp")
        .arg(destination.absolutePath(), destination.fileName())
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

// Makes the rename itself durable. Not every file system can sync a folder;
// the file is already in place, so a failure here changes nothing.
void sync_folder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The temporary file while it is written; removed unless it was renamed.
class Temporary {
public:
    ~Temporary() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!name_.isEmpty())
            ::unlink(name_.constData());
    }

    // Creates a new file of a name nobody else uses; 0 or the error number.
    int create(const QFileInfo& destination) {
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QByteArray name = QFile::encodeName(temporary_name(destination));
            fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                name_ = name;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    // Writes `size` bytes; 0 or the error number.
    int write(const char* data, qsizetype size) const {
        qsizetype written = 0;
        while (written < size) {
            const ssize_t n = ::write(fd_, data + written, static_cast<size_t>(size - written));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            written += n;
        }
        return 0;
    }

    int sync() const {
        // EINVAL: this kind of file cannot be synced; nothing is lost by going on.
        return ::fsync(fd_) == 0 || errno == EINVAL ? 0 : errno;
    }

    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        // After EINTR the descriptor is closed on Linux and the data was handed over.
        return result == 0 || errno == EINTR ? 0 : errno;
    }

    int replace(const QString& destination) {
        if (::rename(name_.constData(), QFile::encodeName(destination).constData()) != 0)
            return errno;
        name_.clear();
        return 0;
    }

    int handle() const { return fd_; }

private:
    int fd_ = -1;
    QByteArray name_;
};

} // namespace

FileWriteResult write(const QString& path, QByteArrayView bytes) {
    const auto failure = [&path](Step step, int error_number) {
        return FileWriteResult::failure(path, step, error_number);
    };
    if (path.isEmpty())
        return failure(Step::Check, ENOENT);
    if (path.endsWith(QLatin1Char('/')))
        return failure(Step::Check, EISDIR);
    const QString destination = resolved(path);
    struct stat existing {};
    const bool exists = ::stat(QFile::encodeName(destination).constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return failure(Step::Check, S_ISDIR(existing.st_mode) ? EISDIR : ENODEV);

    // Runs one step unless a test has made it fail first; 0 or the error number.
    const auto run = [&path](Step step, const auto& action) {
        const int error = injected(step, path);
        return error ? error : action();
    };
    Temporary temporary;
    const QFileInfo target(destination);
    if (const int error = run(Step::Open, [&] { return temporary.create(target); }))
        return failure(Step::Open, error);
    // The new file keeps the permissions of the one it replaces.
    if (exists)
        ::fchmod(temporary.handle(), existing.st_mode & 07777);
    // A disk that fills up takes part of the bytes before it refuses the rest.
    const int write_fault = injected(Step::Write, path);
    const qsizetype size = write_fault ? bytes.size() / 2 : bytes.size();
    if (const int error = temporary.write(bytes.data(), size); error || write_fault)
        return failure(Step::Write, error ? error : write_fault);
    if (const int error = run(Step::Sync, [&] { return temporary.sync(); }))
        return failure(Step::Sync, error);
    if (const int error = run(Step::Close, [&] { return temporary.close(); }))
        return failure(Step::Close, error);
    if (const int error = run(Step::Replace, [&] { return temporary.replace(destination); }))
        return failure(Step::Replace, error);
    sync_folder(QFileInfo(destination).absolutePath());
    return FileWriteResult::success(path);
}

FileWriteResult write_image(const QString& path, const QImage& image, const char* format,
                            int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (image.isNull() || !writer.write(image))
        return FileWriteResult::failure(path, Step::Encode, 0);
    return write(path, bytes);
}

FileWriteResult make_parent_folder(const QString& path) {
    std::error_code code;
    const std::filesystem::path folder =
        std::filesystem::path(QFileInfo(path).absolutePath().toStdU16String());
    std::filesystem::create_directories(folder, code);
    if (code)
        return FileWriteResult::failure(path, Step::Folder, code.value());
    return FileWriteResult::success(path);
}

InjectedWriteFault::InjectedWriteFault(Step step, int error_number, QString file_name) {
    const std::lock_guard lock(fault_mutex);
    fault = Fault{step, error_number, std::move(file_name)};
}

InjectedWriteFault::~InjectedWriteFault() {
    const std::lock_guard lock(fault_mutex);
    fault.reset();
}

} // namespace divuzez::atomic_file
