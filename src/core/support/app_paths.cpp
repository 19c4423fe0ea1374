#include "core/support/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace divuzez::app_paths {

QString data_dir() {
    const QDir bin(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(bin.absoluteFilePath("../share/divuzez"));
}

QString module_dir() {
    // Taken from the running executable itself, with or without an
    // application object: a module is code, and a folder relative to the
    // working folder could load someone else's.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (executable.isEmpty())
        return {};
    return QDir::cleanPath(QFileInfo(executable).absoluteDir().absoluteFilePath("../lib/divuzez"));
}

QString home_dir() {
    return QDir::homePath();
}

QString user_config_dir() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath("divuzez");
}

} // namespace divuzez::app_paths
