#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace divuzez {

// What a file on disk looked like at one moment: its size, modification
// time and a hash of its content. Two fingerprints differ when another
// program wrote the file in between, even within the same second or with
// the same size.
struct FileFingerprint {
    qint64 size = 0;
    QDateTime modified;
    QByteArray sha256;

    // Nullopt when the file does not exist or cannot be read.
    static std::optional<FileFingerprint> of(const QString& path);

    bool operator==(const FileFingerprint& other) const = default;
};

} // namespace divuzez
