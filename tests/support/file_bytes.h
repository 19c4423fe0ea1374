#pragma once

// Whole-file reads for tests that compare files byte for byte.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace divuzez::test {

// The file's bytes, or empty when it cannot be read.
inline QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace divuzez::test
