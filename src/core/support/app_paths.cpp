#include "core/support/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace divuzez::app_paths {

QString data_dir() {
    const QDir bin(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(bin.absoluteFilePath("../share/divuzez"));
}

QString module_dir() {
    const QDir bin(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(bin.absoluteFilePath("../lib/divuzez"));
}

QString home_dir() {
    return QDir::homePath();
}

QString user_config_dir() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath("divuzez");
}

} // namespace divuzez::app_paths
