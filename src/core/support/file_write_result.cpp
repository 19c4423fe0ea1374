/*
 * Turns the failed step and errno held in a write result into text at three depths. reason() looks
 * at the step first and at the errno only when the step alone does not settle the wording;
 * message() adds the path to that reason. detail() bypasses reason() and joins the step's name
 * with the system's own text, so the precise cause survives where reason() merges several errors
 * into one phrase. Nothing here changes the result or keeps state.
 */
#include "core/support/file_write_result.h"

#include <cerrno>
#include <cstring>

namespace divuzez {

namespace {

QString step_text(FileWriteResult::Step step) {
    switch (step) {
    case FileWriteResult::Step::None:
        return QStringLiteral("writing");
    case FileWriteResult::Step::Folder:
        return QStringLiteral("creating the folder");
    case FileWriteResult::Step::Encode:
        return QStringLiteral("encoding the content");
    case FileWriteResult::Step::Check:
        return QStringLiteral("checking the destination");
    case FileWriteResult::Step::Open:
        return QStringLiteral("creating the temporary file");
    case FileWriteResult::Step::Write:
        return QStringLiteral("writing the temporary file");
    case FileWriteResult::Step::Sync:
        return QStringLiteral("flushing the temporary file to the disk");
    case FileWriteResult::Step::Close:
        return QStringLiteral("closing the temporary file");
    case FileWriteResult::Step::Replace:
        return QStringLiteral("replacing the file");
    }
    return {};
}

// The text is copied into a QString at once because strerror may reuse its buffer on the next
// call.
QString system_text(int error_number) {
    return QString::fromLocal8Bit(std::strerror(error_number));
}

} // namespace

QString FileWriteResult::reason() const {
    switch (failed_step) {
    case Step::None:
        return {};
    case Step::Encode:
        return QStringLiteral("the content could not be encoded");
    case Step::Check:
        return error_number == EISDIR ? QStringLiteral("it is a folder")
                                      : QStringLiteral("it is not a regular file");
    default:
        break;
    }
    // Reached for the folder, open, write, sync, close and replace steps, where the errno says
    // more to the user than the step does.
    switch (error_number) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("the folder does not exist");
    case EISDIR:
        return QStringLiteral("it is a folder");
    case ENAMETOOLONG:
        return QStringLiteral("the file name is too long");
    case EFBIG:
        return QStringLiteral("the file is too large for the disk");
    case EIO:
        return QStringLiteral("the disk reported an input/output error");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("too many files are open");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("the file is in use");
    // Kept apart from the default, since strerror(0) would describe an absence of error.
    case 0:
        return QStringLiteral("the file could not be written");
    default:
        return system_text(error_number);
    }
}

QString FileWriteResult::message() const {
    if (ok())
        return {};
    // Both values go into one arg call, so a path that itself contains "%2" is not taken for a
    // placeholder.
    return QStringLiteral("%1 (%2)").arg(reason(), path);
}

QString FileWriteResult::detail() const {
    if (ok())
        return QStringLiteral("%1 done").arg(path);
    QString text = QStringLiteral("%1 for %2 failed").arg(step_text(failed_step), path);
    if (error_number != 0)
        text += QStringLiteral(": %1 (errno %2)").arg(system_text(error_number)).arg(error_number);
    return text;
}

} // namespace divuzez
