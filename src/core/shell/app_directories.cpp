/*
 * Creates the start-up folder and then its subfolders, in list order, stopping at the first
 * failure. One `DirectorySetup` is passed through all steps: `create_folder` fills in the reason,
 * and `ok` turns true only after the last folder. Folders made before a failure stay in place.
 */
#include "core/shell/app_directories.h"

#include "core/support/app_paths.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <system_error>

namespace divuzez {

QStringList application_subfolders() {
    return {"logs", "projects", "speaker_profiles", "exports", "backups"};
}

namespace {

// Creates `path` with its parents; false with the reason when that fails.
bool create_folder(const QString& path, DirectorySetup& result) {
    const std::filesystem::path fs_path(QFile::encodeName(path).toStdString());
    std::error_code ec;
    std::filesystem::create_directories(fs_path, ec);
    if (!ec && std::filesystem::is_directory(fs_path, ec))
        return true;
    // The path exists but is no folder, for example a plain file of that name. The system reported
    // no error, so one is supplied to give `error` a readable reason.
    if (!ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    result.permission_denied = ec == std::errc::permission_denied ||
                               ec == std::errc::operation_not_permitted ||
                               ec == std::errc::read_only_file_system;
    result.error = QString::fromLocal8Bit(ec.message().c_str()) + ": " + path;
    return false;
}

} // namespace

DirectorySetup setup_application_directories(const QString& home) {
    DirectorySetup result;
    result.app_dir = QDir(home).filePath(APP_DIR_NAME);
    if (!create_folder(result.app_dir, result))
        return result;
    for (const QString& sub : application_subfolders()) {
        if (!create_folder(QDir(result.app_dir).filePath(sub), result))
            return result;
    }
    result.ok = true;
    return result;
}

DirectorySetup setup_application_directories() {
    return setup_application_directories(app_paths::home_dir());
}

} // namespace divuzez
