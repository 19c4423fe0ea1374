/*
 * Keeps projects, their backups and the settings as JSON files under one folder per user. Project
 * files are found through the stem made from an id, and an id without a stem is refused. A project
 * save stamps the document, backs up the file it replaces, writes the new text atomically and then
 * updates the project index; imports and restores end in that same save. Objects carry no project
 * data between calls, just paths and a logger. The constructor throws when a folder cannot be
 * made, while the load and save methods log a failure and return it.
 */
#include "core/persistence/storage.h"

#include "core/persistence/local_time.h"
#include "core/persistence/project_id.h"
#include "core/persistence/project_import_check.h"
#include "core/persistence/project_index.h"
#include "core/persistence/recent_project_entry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace divuzez {

namespace {

QString storage_root() {
#if defined(Q_OS_WIN)
    // An unset and an empty APPDATA are treated alike: the data folder then lies directly in the
    // home folder.
    const QString appdata = qEnvironmentVariable("APPDATA");
    return QDir(appdata.isEmpty() ? QDir::homePath() : appdata).filePath("Zariduvi");
#elif defined(Q_OS_MACOS)
    return QDir::homePath() + "/Library/Application Support/Zariduvi";
#else
    return QDir::homePath() + "/.Zariduvi";
#endif
}

void make_folder(const QString& path) {
    // mkpath also succeeds for a folder that is already there, so later starts pass. The exception
    // lets the constructor stop at the first folder that fails.
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        throw std::runtime_error("could not create folder " + path.toStdString());
}

// Copies a file to a destination that does not exist yet and gives the copy
// the source's access and modification times.
bool copy_keeping_times(const QString& source, const QString& destination, QString* error) {
    QFile in(source);
    // QFile::copy does not overwrite: it fails when the destination exists, which is why
    // create_backup() clears a leftover part file first.
    if (!in.copy(destination)) {
        *error = in.errorString();
        return false;
    }
    const QFileInfo info(source);
    QFile out(destination);
    // setFileTime needs an open file. The times are best effort, and a copy that cannot be
    // reopened still counts as made. The modification time matters because list_backups() sorts by
    // it: a backup ranks by when its content was saved, not by when it was copied.
    if (out.open(QIODevice::ReadWrite)) {
        out.setFileTime(info.lastRead(), QFileDevice::FileAccessTime);
        out.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
    }
    return true;
}

// Backup file names: `<id>_<YYYYmmdd_HHMMSS>.json`, and `<id>_<stamp>_<n>.json`
// (n = 2, 3, ...) for further backups within the same second.
QRegularExpression backup_name_pattern(const QString& id_stem) {
    // Group 1 is the stamp with its number, group 2 the stamp alone, and group 3 the number, empty
    // for the first backup of a second. The underscore after the id keeps project 1 from matching
    // files of project 12, and escaping keeps special characters in an id literal.
    return QRegularExpression(QStringLiteral("^%1_((\\d{8}_\\d{6})(?:_(\\d+))?)\\.json$")
                                  .arg(QRegularExpression::escape(id_stem)));
}

QString readable_backup_time(const QString& stamp, const QString& sequence) {
    const QDateTime time = QDateTime::fromString(stamp, QStringLiteral("yyyyMMdd_HHmmss"));
    // Fourteen digits need not be a real time, for example with 13 as the month. The empty result
    // makes list_backups() show the raw part of the name instead.
    if (!time.isValid())
        return {};
    QString text = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!sequence.isEmpty())
        text += QStringLiteral(" (%1)").arg(sequence);
    return text;
}

// Compares ids by the file they name, not by their JSON type or value. An id without a stem equals
// nothing, not even itself, so damaged entries never match a project.
bool same_project_id(const Json& a, const Json& b) {
    const auto stem_a = project_id_stem(a);
    return stem_a && stem_a == project_id_stem(b);
}

} // namespace

Storage::Storage() : log_(get_logger("storage")) {
    app_dir_ = storage_root();
    projects_dir_ = app_dir_ + "/projects";
    backups_dir_ = app_dir_ + "/backups";
    speaker_profiles_dir_ = app_dir_ + "/speaker_profiles";
    settings_file_ = app_dir_ + "/settings.json";
    reports_dir_ = QDir::homePath() + "/Documents/Zariduvi Reports";
    // All five folders must exist before the object does, so the other methods can write into them
    // without creating them first. The error is logged here and thrown on with the reason
    // attached.
    try {
        for (const QString& folder :
             {app_dir_, projects_dir_, backups_dir_, speaker_profiles_dir_, reports_dir_})
            make_folder(folder);
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Failed to create storage directories: {}", e.what());
        throw std::runtime_error(std::string("Cannot initialize storage: ") + e.what());
    }
    LOG_INFO(log_, "Storage initialized at: {}", app_dir_);
}

std::int64_t Storage::new_project_id() const {
    std::int64_t id = QDateTime::currentSecsSinceEpoch();
    // Taken seconds are stepped over: when files exist for T and T+1, the result is T+2. The id is
    // not reserved, so it counts as taken only once a project is saved under it. The dereference
    // relies on an integer id having a stem.
    while (QFileInfo::exists(*project_file_path(Json(id))))
        ++id;
    return id;
}

// Builds the name alone and does not look at the disk. The stem is the one guard between an id and
// a path, so callers must handle nullopt before using the result.
std::optional<QString> Storage::project_file_path(const Json& project_id) const {
    const auto stem = project_id_stem(project_id);
    if (!stem)
        return std::nullopt;
    return projects_dir_ + "/" + *stem + ".json";
}

QString Storage::get_project_assets_dir(const Json& project_id) const {
    const auto stem = project_id_stem(project_id);
    if (!stem) {
        LOG_ERROR(log_, "Invalid project ID for assets folder: {}", project_id.dump());
        return {};
    }
    const QString folder = projects_dir_ + "/" + *stem + "_assets";
    // Asking for the folder also creates it, and an existing one is fine. Callers get empty text
    // on failure and must not build a path from it.
    if (!QDir().mkpath(folder)) {
        LOG_ERROR(log_, "Cannot create project assets folder: {}", folder);
        return {};
    }
    return folder;
}

Json Storage::default_settings() const {
    Json settings = Json::object();
    settings["recent_projects"] = Json::array();
    settings["app_version"] = VERSION;
    settings["window_geometry"] = nullptr;
    settings["window_state"] = nullptr;
    return settings;
}

// Gives usable settings in every case but writes nothing: defaults reach the disk with the next
// save_settings(). An unreadable file is left where it is, and that save moves it aside before
// writing.
Json Storage::load_settings() const {
    if (!QFileInfo::exists(settings_file_)) {
        LOG_INFO(log_, "Settings file not found, using defaults");
        return default_settings();
    }
    std::string error;
    std::optional<Json> settings = json_io::read_file(settings_file_, &error);
    if (settings && !settings->is_object())
        error = std::string("the file holds a JSON ") + settings->type_name() + ", not an object";
    if (!settings || !settings->is_object()) {
        LOG_ERROR(log_, "Error loading settings: {}", error);
        Json fallback = Json::object();
        fallback["recent_projects"] = Json::array();
        fallback["app_version"] = VERSION;
        return fallback;
    }
    const Json defaults = default_settings();
    // Just the missing keys are filled in, so a stored null and keys unknown to the defaults stay
    // as they are. The version is different: it is replaced even when the file has one.
    for (const auto& [key, value] : defaults.items()) {
        if (!settings->contains(key))
            (*settings)[key] = value;
    }
    (*settings)["app_version"] = VERSION;
    return *settings;
}

// Clears the way for save_settings(), whose write would otherwise replace a damaged file that a
// person might still repair. True means the write may go ahead: there is no file, it holds an
// object, or it has been renamed. False must stop the save.
bool Storage::keep_unreadable_settings() const {
    if (!QFileInfo::exists(settings_file_))
        return true;
    const std::optional<Json> current = json_io::read_file(settings_file_);
    if (current && current->is_object())
        return true;
    const QString kept = settings_file_ + ".corrupt-" + file_stamp(QDateTime::currentDateTime());
    QFile file(settings_file_);
    if (!file.rename(kept)) {
        LOG_ERROR(log_,
                  "Settings not saved: the unreadable settings file could not be kept as "
                  "{}: {}",
                  kept, file.errorString());
        return false;
    }
    LOG_WARNING(log_, "Unreadable settings file kept as: {}", kept);
    return true;
}

bool Storage::save_settings(const Json& settings, QString* error) const {
    if (!settings.is_object()) {
        LOG_ERROR(log_, "Refusing to save settings that are not an object ({})",
                  settings.type_name());
        if (error)
            *error = QStringLiteral("the settings are not an object");
        return false;
    }
    if (!keep_unreadable_settings()) {
        if (error)
            *error = QStringLiteral("the unreadable settings file could not be kept (%1)")
                         .arg(settings_file_);
        return false;
    }
    Json data = settings;
    data["app_version"] = VERSION;
    const FileWriteResult written = atomic_write_json(settings_file_, data);
    if (!written && error)
        *error = written.message();
    return written.ok();
}

std::vector<ProjectSummary> Storage::get_project_summaries() const {
    return ProjectIndex(projects_dir_, project_index_file(), log_).refresh();
}

std::optional<ProjectDocument> Storage::load_project(const Json& project_id) const {
    const std::optional<QString> path = project_file_path(project_id);
    if (!path) {
        LOG_ERROR(log_, "Invalid project ID for loading: {}", project_id.dump());
        return std::nullopt;
    }
    if (!QFileInfo::exists(*path)) {
        LOG_WARNING(log_, "Project file not found: {}", *path);
        return std::nullopt;
    }
    return load_project_file(*path);
}

std::optional<ProjectDocument> Storage::load_project_file(const QString& path,
                                                          QString* error) const {
    // Puts the same sentence in the log and in the caller's error and yields nullopt, so that a
    // failing step is a single return.
    const auto refuse = [&](const QString& reason) {
        LOG_ERROR(log_, "{}", reason);
        if (error)
            *error = reason;
        return std::nullopt;
    };
    // The id inside the document is taken as it stands and is not compared with the file name,
    // which lets files outside the library, such as the shipped sample, be read this way too.
    try {
        std::string reason;
        std::optional<Json> data = json_io::read_file(path, &reason);
        if (!data)
            return refuse(QString("cannot read project file %1: %2")
                              .arg(path, QString::fromStdString(reason)));
        std::optional<ProjectDocument> project = ProjectDocument::from_json(std::move(*data));
        if (!project)
            return refuse(QString("project file %1 does not hold a JSON object").arg(path));
        // A file without a version is given this program's in memory; the file itself is not
        // rewritten.
        if (!project->contains("app_version"))
            project->set("app_version", VERSION);
        return project;
    } catch (const std::exception& e) {
        return refuse(QString("error loading project %1: %2").arg(path, e.what()));
    }
}

std::optional<ProjectDocument> Storage::save_project(const Json& project_data,
                                                     QString* error) const {
    // The save stamps the version and time on this document made from the JSON, so callers who
    // need them must use the returned document and not project_data.
    std::optional<ProjectDocument> project = ProjectDocument::from_json(project_data);
    if (!project) {
        LOG_ERROR(log_, "Refusing to save a project that is not an object ({})",
                  project_data.type_name());
        if (error)
            *error = QStringLiteral("the project is not a JSON object");
        return std::nullopt;
    }
    if (!save_project(*project, error))
        return std::nullopt;
    return project;
}

QString Storage::not_saved(const QString& reason) {
    return QStringLiteral("Not saved: %1").arg(reason);
}

std::optional<ProjectDocument> Storage::import_project(const Json& project_data,
                                                       QString* error) const {
    // This check comes first because save_project() asks for no more than a usable id and a name.
    // It sees the data and not the library, so an id already in use is not refused here: the save
    // backs up the old file and replaces it. Callers who want a separate project must choose a
    // free id.
    if (const std::optional<QString> problem = project_import_problem(project_data)) {
        LOG_ERROR(log_, "Refusing to import project: {}", *problem);
        if (error)
            *error = *problem;
        return std::nullopt;
    }
    QString reason;
    std::optional<ProjectDocument> saved = save_project(project_data, &reason);
    if (!saved && error)
        *error =
            QStringLiteral("the project could not be written into the library: %1").arg(reason);
    return saved;
}

// The order of steps matters. Id and name are checked before the document is touched, the backup
// is taken while the old file is still in place, and the index follows a successful write, so a
// failed save leaves it describing the old file.
bool Storage::save_project(ProjectDocument& project_data, QString* error) const {
    const auto refuse = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    try {
        const std::optional<QString> path = project_file_path(project_data.id());
        if (!path) {
            LOG_ERROR(log_, "Project ID is required");
            return refuse(QStringLiteral("the project has no usable id"));
        }
        if (!project_data.contains("name")) {
            LOG_ERROR(log_, "Missing required project field: name");
            return refuse(QStringLiteral("the project has no name"));
        }
        // From here on the caller's document is changed, and it keeps the new version and time
        // even when the write below fails.
        project_data.set("app_version", VERSION);
        project_data.set("last_modified", iso_local_now().toStdString());

        // The dereference holds because project_file_path() has already found a stem for the same
        // id.
        const QString stem = *project_id_stem(project_data.id());
        if (QFileInfo::exists(*path))
            create_backup(stem); // a failed backup does not stop the save
        const FileWriteResult written = atomic_write_text(*path, project_data.dump_text());
        if (!written)
            return refuse(written.message());
        ProjectIndex(projects_dir_, project_index_file(), log_)
            .record(*path, project_data.id(), project_data.card_fields());
        LOG_INFO(log_, "Project saved successfully: {}", stem);
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error saving project: {}", e.what());
        return refuse(QString::fromUtf8(e.what()));
    }
}

// Works in the order backup, file, recent list, and stops at the first of the first two that
// fails, so the project is not removed without a copy to restore. The assets folder and the
// backups stay, which leaves a restored project its plan.
bool Storage::delete_project(const Json& project_id) const {
    const std::optional<QString> path = project_file_path(project_id);
    if (!path) {
        LOG_ERROR(log_, "Invalid project ID for deletion: {}", project_id.dump());
        return false;
    }
    if (!QFileInfo::exists(*path)) {
        LOG_WARNING(log_, "Project file not found for deletion: {}", *path);
        return false;
    }
    try {
        const QString stem = *project_id_stem(project_id);
        // Without a backup the deletion could not be undone: keep the file.
        if (!create_backup(stem)) {
            LOG_ERROR(log_, "Project not deleted because no backup could be made: {}", stem);
            return false;
        }
        QFile file(*path);
        if (!file.remove()) {
            LOG_ERROR(log_, "Error deleting project {}: {}", stem, file.errorString());
            return false;
        }
        // The project file is gone by now, so the outcome of the settings save does not change the
        // result.
        Json settings = load_settings();
        if (settings["recent_projects"].is_array()) {
            Json kept = Json::array();
            for (const Json& entry : settings["recent_projects"]) {
                // Ids are compared by stem, and entries that are not objects are kept untouched
                // rather than dropped here.
                if (!(entry.is_object() && same_project_id(entry.value("id", Json()), project_id)))
                    kept.push_back(entry);
            }
            settings["recent_projects"] = std::move(kept);
        }
        save_settings(settings);
        LOG_INFO(log_, "Project deleted: {}", stem);
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error deleting project {}: {}", project_id.dump(), e.what());
        return false;
    }
}

bool Storage::add_to_recent_projects(const Json& project_id, const QString& project_name) const {
    // Refusing an id without a stem here is what allows the dereference below and the comparison
    // with the stored entries.
    if (!project_id_stem(project_id)) {
        LOG_ERROR(log_, "Invalid project ID for the recent list: {}", project_id.dump());
        return false;
    }
    try {
        QString name = project_name;
        if (name.isEmpty()) {
            name = QStringLiteral("Unnamed Project %1").arg(*project_id_stem(project_id));
            LOG_WARNING(log_, "Empty project name for the recent list, using: {}", name);
        }
        Json settings = load_settings();
        Json recent = Json::array();
        // The new entry goes in first and any older one for the same project is left out below, so
        // reopening a project moves it to the front instead of listing it twice.
        recent.push_back(RecentProjectEntry{project_id, name, iso_local_now()}.to_json());
        if (settings["recent_projects"].is_array()) {
            for (const Json& entry : settings["recent_projects"]) {
                // The limit includes the new entry: a limit of 3, for example, keeps it and two
                // older ones. The test runs before the push, so a longer stored list is also cut
                // down.
                if (recent.size() >= static_cast<size_t>(MAX_RECENT_PROJECTS))
                    break;
                if (!(entry.is_object() && same_project_id(entry.value("id", Json()), project_id)))
                    recent.push_back(entry);
            }
        }
        settings["recent_projects"] = std::move(recent);
        if (!save_settings(settings)) {
            LOG_ERROR(log_, "Failed to save settings when adding project to recent list");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error adding project to recent list: {}", e.what());
        return false;
    }
}

std::vector<BackupInfo> Storage::list_backups(const QString& id_stem) const {
    // Carries the two sort keys that BackupInfo lacks; they are dropped again once the order is
    // settled.
    struct Listed {
        BackupInfo info;
        QString stamp;
        int sequence;
    };
    std::vector<Listed> listed;
    const QRegularExpression pattern = backup_name_pattern(id_stem);
    const QDir folder(backups_dir_);
    // The name filter passes over recovery copies and unfinished part files, and the pattern then
    // picks this project's backups from those of the others.
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(file.fileName());
        if (!match.hasMatch())
            continue;
        const QString time_part = match.captured(1);
        const QString readable = readable_backup_time(match.captured(2), match.captured(3));
        // Seconds with a fraction: 1500 ms becomes 1.5, so backups of files saved within one
        // second can still differ.
        const double modified =
            static_cast<double>(file.lastModified().toMSecsSinceEpoch()) / 1000.0;
        // A name without a number is the first of its second and counts as 1, which ranks it just
        // below the one ending in _2.
        listed.push_back({{file.absoluteFilePath(), time_part,
                           readable.isEmpty() ? time_part : readable, modified},
                          match.captured(2),
                          match.captured(3).isEmpty() ? 1 : match.captured(3).toInt()});
    }
    // Newest first; backups of one second are ordered by their sequence number.
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        // Copies carry the time of the file they were made from, so two backups of an unchanged
        // project tie here and the stamp decides. Stamps have a fixed width, so text order is time
        // order. Numbers are compared as integers, which ranks 10 above 9.
        if (a.info.modified != b.info.modified)
            return a.info.modified > b.info.modified;
        if (a.stamp != b.stamp)
            return a.stamp > b.stamp;
        return a.sequence > b.sequence;
    });
    std::vector<BackupInfo> backups;
    backups.reserve(listed.size());
    for (Listed& item : listed)
        backups.push_back(std::move(item.info));
    return backups;
}

std::vector<BackupInfo> Storage::get_project_backups(const Json& project_id) const {
    const auto stem = project_id_stem(project_id);
    if (!stem) {
        LOG_ERROR(log_, "Invalid project ID for backups: {}", project_id.dump());
        return {};
    }
    try {
        return list_backups(*stem);
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error listing backups of project {}: {}", *stem, e.what());
        return {};
    }
}

// Brings a backup back through save_project(), so a readable current file is itself backed up
// first and the restored project gets a new modification time. The target is the id stored inside
// the backup; the backup's file name plays no part.
std::optional<ProjectDocument> Storage::restore_backup(const QString& backup_path) const {
    if (backup_path.isEmpty() || !QFileInfo(backup_path).isFile()) {
        LOG_ERROR(log_, "Backup file does not exist: {}", backup_path);
        return std::nullopt;
    }
    std::string error;
    const std::optional<Json> data = json_io::read_file(backup_path, &error);
    if (!data) {
        LOG_ERROR(log_, "Invalid JSON in backup file: {} ({})", backup_path, error);
        return std::nullopt;
    }
    if (!data->is_object() || !data->contains("id")) {
        LOG_ERROR(log_, "Invalid backup file, missing project ID: {}", backup_path);
        return std::nullopt;
    }
    // A damaged current file is kept aside rather than backed up: as a
    // backup it would push the oldest good backup out.
    const std::optional<QString> path = project_file_path((*data)["id"]);
    // Stays empty unless the current file is moved aside, which tells the end of the method
    // whether there is something to put back.
    QString kept;
    if (path && QFileInfo::exists(*path)) {
        const std::optional<Json> current = json_io::read_file(*path);
        if (!current || !current->is_object()) {
            // With the file renamed, save_project() finds nothing at the project's path and makes
            // no backup of the damaged text.
            kept = *path + ".damaged-" + file_stamp(QDateTime::currentDateTime());
            QFile damaged(*path);
            if (!damaged.rename(kept)) {
                LOG_ERROR(log_,
                          "Backup not restored: the damaged file {} could not be kept as {}: {}",
                          *path, kept, damaged.errorString());
                return std::nullopt;
            }
            LOG_WARNING(log_, "Damaged project file kept as: {}", kept);
        }
    }
    std::optional<ProjectDocument> restored = save_project(*data);
    // The save failed, so the damaged file gets its old name back. QFile::rename does not
    // overwrite, so this takes effect only while that name is free.
    if (!restored && !kept.isEmpty())
        QFile::rename(kept, *path);
    return restored;
}

FileWriteResult Storage::atomic_write_json(const QString& file_path, const Json& data) const {
    return atomic_write_text(file_path, json_io::dump(data));
}

FileWriteResult Storage::atomic_write_text(const QString& file_path,
                                           const std::string& text) const {
    const FileWriteResult written = json_io::write_text_atomic(file_path, text);
    if (written)
        LOG_DEBUG(log_, "Atomic write completed: {}", file_path);
    else
        LOG_ERROR(log_, "Error in atomic write to {}: {}", file_path, written.detail());
    return written;
}

bool Storage::create_backup(const QString& id_stem) const {
    const QString source = projects_dir_ + "/" + id_stem + ".json";
    if (!QFileInfo::exists(source)) {
        LOG_WARNING(log_, "No project file to back up: {}", source);
        return false;
    }
    try {
        // The copy is made under a name no listing counts, then room is made
        // and the copy renamed into place: a save interrupted at any point
        // leaves no more than the allowed number of backups, and a copy that
        // fails (a full disk) costs no older backup.
        const QString backup_path = next_backup_path(id_stem);
        // The part file lies in the backups folder itself, so the final step is a rename within
        // one folder and not a second copy.
        const QString part_path = backups_dir_ + "/." + id_stem + ".backup.part";
        // A run that stopped midway may have left this file, and the copy would fail on it. When
        // there is none, the call does nothing.
        QFile::remove(part_path);
        QString error;
        if (!copy_keeping_times(source, part_path, &error)) {
            QFile::remove(part_path);
            LOG_ERROR(log_, "Error creating backup of {}: {}", source, error);
            return false;
        }
        // Pruning keeps one less than the limit because the part file is about to take the last
        // place: with a limit of 5, four older backups stay and the new one makes five.
        cleanup_old_backups(id_stem, MAX_BACKUPS_PER_PROJECT - 1);
        QFile part(part_path);
        if (!part.rename(backup_path)) {
            LOG_ERROR(log_, "Error creating backup of {}: {}", source, part.errorString());
            part.remove();
            return false;
        }
        LOG_INFO(log_, "Created backup: {}", backup_path);
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error creating backup of {}: {}", source, e.what());
        return false;
    }
}

// Several backups can fall into one second (a save that runs twice); each
// gets its own name so that none replaces an earlier one, numbered after the
// highest number of that second. Reusing a number that pruning freed would
// list the new backup as older than the ones beside it.
QString Storage::next_backup_path(const QString& id_stem) const {
    const QString second = id_stem + "_" + file_stamp(QDateTime::currentDateTime());
    const QRegularExpression same_second(
        QStringLiteral("^%1(?:_(\\d+))?\\.json$").arg(QRegularExpression::escape(second)));
    int highest = 0; // 0: no backup in this second yet
    for (const QString& name :
         QDir(backups_dir_).entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const QRegularExpressionMatch match = same_second.match(name);
        // A name without a number counts as 1. With that one and _4 present, highest becomes 4 and
        // the new name ends in _5, although _2 and _3 are free.
        if (match.hasMatch())
            highest =
                std::max(highest, match.captured(1).isEmpty() ? 1 : match.captured(1).toInt());
    }
    const QString base = backups_dir_ + "/" + second;
    // The first backup of a second has no number and the next one gets _2, matching the count of 1
    // given to the plain name above.
    return highest == 0 ? base + ".json" : QStringLiteral("%1_%2.json").arg(base).arg(highest + 1);
}

void Storage::cleanup_old_backups(const QString& id_stem, int keep) const {
    try {
        const std::vector<BackupInfo> backups = list_backups(id_stem);
        // Relies on list_backups() returning the newest first: with keep at 4 and six backups,
        // indexes 4 and 5, the two oldest, are removed. keep must not be negative, since the cast
        // would turn it into a huge index and nothing would be pruned. A file that cannot be
        // removed is logged and the loop goes on.
        for (size_t i = static_cast<size_t>(keep); i < backups.size(); ++i) {
            QFile old(backups[i].path);
            if (old.remove())
                LOG_DEBUG(log_, "Removed old backup: {}", backups[i].path);
            else
                LOG_WARNING(log_, "Could not remove old backup {}: {}", backups[i].path,
                            old.errorString());
        }
    } catch (const std::exception& e) {
        LOG_WARNING(log_, "Error cleaning up old backups of {}: {}", id_stem, e.what());
    }
}

} // namespace divuzez
