#include "core/support/app_paths.h"

#include <QCoreApplication>
#include <QDir>

namespace divuzez::app_paths {

QString data_dir() {
    const QDir bin(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(bin.absoluteFilePath("../share/divuzez"));
}

QString home_dir() {
    return QDir::homePath();
}

} // namespace divuzez::app_paths
