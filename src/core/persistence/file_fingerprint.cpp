/*
 * Opens the file first, so a missing one gives nullopt, then hashes its content and afterwards
 * takes size and modification time; a failed read also gives nullopt.
 */
#include "core/persistence/file_fingerprint.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace divuzez {

std::optional<FileFingerprint> FileFingerprint::of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    const QFileInfo info(path);
    return FileFingerprint{info.size(), info.lastModified(), hash.result()};
}

} // namespace divuzez
