#pragma once

#include "core/persistence/backup_info.h"
#include "core/persistence/project_document.h"
#include "core/persistence/project_summary.h"
#include "core/support/json_io.h"
#include "core/support/logger.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace divuzez {

// Everything the program keeps on disk between runs apart from logs, crash
// reports and configuration: one JSON file per project with rotating backups
// and an assets folder, the settings file with the recent-projects list and
// window geometry, and the locations of the speaker-profile and reports
// folders.
//
// Storage holds only paths; every operation reads the disk afresh. Files are
// written through a temporary file and an atomic rename. Only the constructor
// throws; every other operation logs its failure and returns null, false or
// an empty list. Ids that cannot name a file (see project_id_stem) are refused
// wherever a path would be formed from them.
class Storage {
public:
    // Storage format version written as `app_version` into project and
    // settings files.
    static constexpr char VERSION[] = "0.9.2";
    static constexpr int MAX_BACKUPS_PER_PROJECT = 5;
    static constexpr int MAX_RECENT_PROJECTS = 10;

    // Computes the folders of this platform and creates them. Throws
    // std::runtime_error("Cannot initialize storage: ...") when one cannot be
    // created.
    Storage();

    QString app_dir() const { return app_dir_; }
    QString projects_dir() const { return projects_dir_; }
    QString backups_dir() const { return backups_dir_; }
    QString settings_file() const { return settings_file_; }
    // An id for a new project: the current time in whole seconds since the
    // epoch, or the next second whose file is free, so that a project created
    // within the same second never replaces another one's file.
    std::int64_t new_project_id() const;
    // The index of what the project list shows (see ProjectIndex).
    QString project_index_file() const { return app_dir_ + "/project_index.json"; }
    // `<projects folder>/<id>.json`, or nullopt for an id that cannot name a file.
    std::optional<QString> project_file_path(const Json& project_id) const;

    // Creates (if needed) and returns the project's assets folder; empty text
    // when the id is refused or the folder cannot be created.
    QString get_project_assets_dir(const Json& project_id) const;

    // --- Floor-plan copies in the assets folder (storage_floor_plans.cpp) ---
    //
    // A loaded plan is copied in under a name of its own
    // (`background_<YYYYmmdd_HHMMSS>[_n]<ext>`), so the saved project keeps
    // showing its own plan until it is saved; copies no one refers to any
    // more are removed with remove_unused_floor_plans.

    // Copies a floor-plan file into the assets folder (lower-case extension,
    // ".png" when there is none) and returns the copy's path; a file that is
    // already one of the project's copies is returned as it is.
    std::optional<QString> copy_background_for_project(const Json& project_id,
                                                       const QString& source_path) const;
    // The file to read a project's stored plan from: the stored path when it
    // is a file, else the project's copy of the same name or, for plans
    // stored before copies had names of their own, `background<ext>`.
    std::optional<QString> locate_floor_plan(const Json& project_id,
                                             const QString& stored_path) const;
    // Removes the project's plan copies whose paths are not in `keep`.
    void remove_unused_floor_plans(const Json& project_id, const QStringList& keep) const;
    QString get_speaker_profiles_dir() const { return speaker_profiles_dir_; }
    QString get_reports_dir() const { return reports_dir_; }

    // The settings object with defaults filled in; defaults when the file is
    // missing, only `recent_projects` and `app_version` when it is unreadable.
    Json load_settings() const;
    // Writes a settings object (with `app_version` set); false for a non-object
    // or a failed write, with the reason in `error` when given ("the disk is
    // full (…/settings.json)"). An unreadable settings file is first moved aside
    // to `settings.json.corrupt-<YYYYmmdd_HHMMSS>`, so the recent-projects list
    // it may still hold can be recovered by hand.
    bool save_settings(const Json& settings, QString* error = nullptr) const;

    // What the project list shows of every project file (hidden ones too: an
    // older id such as ".plan" names one), in the folder's listing order,
    // damaged files included. Only files that are new or changed since the
    // last listing are read (see ProjectIndex).
    std::vector<ProjectSummary> get_project_summaries() const;
    std::optional<ProjectDocument> load_project(const Json& project_id) const;
    // Loads a project file from any folder the same way; on failure `error`
    // gets a one-line reason.
    std::optional<ProjectDocument> load_project_file(const QString& path,
                                                     QString* error = nullptr) const;
    // Sets `app_version` and `last_modified` in `project_data`, backs up the
    // previous file and writes the document straight from its live parts. On
    // failure the previous file is untouched and `error`, when given, gets the
    // one-line reason ("the disk is full (…/1734600000.json)").
    bool save_project(ProjectDocument& project_data, QString* error = nullptr) const;
    // The same for a JSON value; anything but an object is refused.
    std::optional<ProjectDocument> save_project(const Json& project_data,
                                                QString* error = nullptr) const;
    // How the program tells the user that a save failed: "Not saved: {reason}".
    static QString not_saved(const QString& reason);
    // Saves a document that comes from outside the application (an imported
    // file) under its own id, like save_project, once project_import_problem
    // finds nothing wrong with it; otherwise nothing is written and `error`
    // gets the one-line reason.
    std::optional<ProjectDocument> import_project(const Json& project_data,
                                                  QString* error = nullptr) const;
    // Backs up and removes the project file and drops the project from the
    // recent list. Backups and the assets folder stay.
    bool delete_project(const Json& project_id) const;
    // Puts the project at the head of the recent list (at most 10 entries).
    bool add_to_recent_projects(const Json& project_id, const QString& project_name) const;

    // The project's backups, newest first.
    std::vector<BackupInfo> get_project_backups(const Json& project_id) const;
    // Saves a backup file's content as its project's current file (the
    // current file is backed up first, so a restore can be undone; a current
    // file that cannot be read is kept beside it as
    // `<id>.json.damaged-<YYYYmmdd_HHMMSS>` instead).
    std::optional<ProjectDocument> restore_backup(const QString& backup_path) const;

private:
    FileWriteResult atomic_write_json(const QString& file_path, const Json& data) const;
    FileWriteResult atomic_write_text(const QString& file_path, const std::string& text) const;
    // Moves an existing settings file that does not hold a JSON object aside;
    // false when it is unreadable and cannot be moved.
    bool keep_unreadable_settings() const;
    bool create_backup(const QString& id_stem) const;
    // Removes all but the `keep` newest backups of a project.
    void cleanup_old_backups(const QString& id_stem, int keep) const;
    QString next_backup_path(const QString& id_stem) const;
    std::vector<BackupInfo> list_backups(const QString& id_stem) const;
    Json default_settings() const;

    QString app_dir_;
    QString projects_dir_;
    QString backups_dir_;
    QString speaker_profiles_dir_;
    QString settings_file_;
    QString reports_dir_;
    Logger log_;
};

} // namespace divuzez
