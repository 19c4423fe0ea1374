/*
 * Gives each project its own copies of floor-plan images, finds them again when a project is
 * opened elsewhere, and deletes the ones no longer in use. Copying puts a new file in the assets
 * folder and returns its path, which locating later resolves to a readable file. Cleanup compares
 * the folder with the caller's list of paths still in use. No record of the copies is kept, so the
 * file name prefix alone marks a file as a plan copy.
 */
#include "core/persistence/local_time.h"
#include "core/persistence/project_id.h"
#include "core/persistence/storage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace divuzez {

namespace {

// Every copy's name starts so; older projects have a plain `background<ext>`.
const QString COPY_PREFIX = QStringLiteral("background");

// The prefix covers both naming schemes, while a temporary ".background-….part" file starts with a
// dot and does not match.
bool is_plan_copy(const QFileInfo& file) {
    return file.isFile() && file.fileName().startsWith(COPY_PREFIX);
}

// Resolves links and relative parts so that different spellings of one file compare equal. The
// canonical path is empty for a file that does not exist, hence the fallback to the absolute path.
QString same_file_key(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

std::optional<QString> Storage::copy_background_for_project(const Json& project_id,
                                                            const QString& source_path) const {
    try {
        const QFileInfo source(source_path);
        if (source_path.isEmpty() || !source.isFile()) {
            LOG_WARNING(log_, "Background file does not exist: {}", source_path);
            return std::nullopt;
        }
        const QString assets = get_project_assets_dir(project_id);
        if (assets.isEmpty())
            return std::nullopt;
        if (source.absoluteDir() == QDir(assets) && is_plan_copy(source))
            return source.absoluteFilePath();

        const QString suffix = source.suffix().toLower();
        const QString extension = suffix.isEmpty() ? QStringLiteral(".png") : "." + suffix;
        const QString stem =
            assets + "/" + COPY_PREFIX + "_" +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        QString dest_path = stem + extension;
        // A second PNG copied at 14:25:30 on 31 January 2025 finds background_20250131_142530.png
        // taken and becomes background_20250131_142530_2.png.
        for (int n = 2; QFileInfo::exists(dest_path); ++n)
            dest_path = stem + QStringLiteral("_%1").arg(n) + extension;

        // Copy beside the destination first and rename it when complete, so
        // a failed copy (a full disk) leaves no half plan under a plan's name.
        const QString part_path =
            assets + "/.background-" + QUuid::createUuid().toString(QUuid::Id128) + ".part";
        QFile in(source_path);
        if (!in.copy(part_path)) {
            QFile::remove(part_path);
            LOG_ERROR(log_, "Error copying background {}: {}", source_path, in.errorString());
            return std::nullopt;
        }
        // The rename does not overwrite, so a file that took this name after the check above makes
        // the copy fail instead of being replaced.
        if (!QFile::rename(part_path, dest_path)) {
            QFile::remove(part_path);
            LOG_ERROR(log_, "Error copying background {}: cannot rename to {}", source_path,
                      dest_path);
            return std::nullopt;
        }
        LOG_INFO(log_, "Copied background to project assets: {}", dest_path);
        return dest_path;
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error copying background {}: {}", source_path, e.what());
        return std::nullopt;
    }
}

std::optional<QString> Storage::locate_floor_plan(const Json& project_id,
                                                  const QString& stored_path) const {
    if (stored_path.isEmpty())
        return std::nullopt;
    if (QFileInfo(stored_path).isFile())
        return stored_path;
    // A project moved from another machine or folder names its plan by a
    // path that no longer exists; its own copy travels with it.
    const std::optional<QString> stem = project_id_stem(project_id);
    if (!stem)
        return std::nullopt;
    // The path is built directly because get_project_assets_dir would create the folder during a
    // mere lookup.
    const QDir assets(projects_dir_ + "/" + *stem + "_assets");
    const QFileInfo stored(stored_path);
    const QString suffix = stored.suffix().toLower();
    // In order of preference: a stored "/old/House.JPG" is looked up as "House.JPG", then as
    // "background.jpg".
    const QStringList candidates{stored.fileName(),
                                 COPY_PREFIX +
                                     (suffix.isEmpty() ? QStringLiteral(".png") : "." + suffix)};
    for (const QString& name : candidates) {
        if (!name.isEmpty() && QFileInfo(assets.filePath(name)).isFile())
            return assets.filePath(name);
    }
    return std::nullopt;
}

// An empty `keep` removes every plan copy. Entries must be paths as they resolve on this machine:
// a stale path from another folder does not protect the local copy that locate_floor_plan would
// find for it.
void Storage::remove_unused_floor_plans(const Json& project_id, const QStringList& keep) const {
    const std::optional<QString> stem = project_id_stem(project_id);
    if (!stem)
        return;
    const QDir assets(projects_dir_ + "/" + *stem + "_assets");
    if (!assets.exists())
        return;
    QSet<QString> kept;
    for (const QString& path : keep)
        kept.insert(same_file_key(path));
    for (const QFileInfo& file : assets.entryInfoList(QDir::Files)) {
        // Other files in the assets folder are left alone, whether or not they are listed.
        if (!is_plan_copy(file) || kept.contains(same_file_key(file.filePath())))
            continue;
        if (QFile::remove(file.filePath()))
            LOG_INFO(log_, "Removed unused floor plan copy: {}", file.filePath());
        else
            LOG_WARNING(log_, "Could not remove unused floor plan copy: {}", file.filePath());
    }
}

} // namespace divuzez
