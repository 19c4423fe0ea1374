#pragma once

#include "core/document/design_document.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/backup_info.h"
#include "core/persistence/file_fingerprint.h"
#include "core/persistence/project_document.h"
#include "core/persistence/project_lock.h"
#include "core/persistence/recovery_store.h"
#include "core/persistence/storage.h"
#include "core/support/json_io.h"
#include "core/support/logger.h"
#include "core/zones/zones_data.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace divuzez {

// The one open project: its id, its stored document and the design being
// edited (DesignDocument, with the undo stack). Creates, loads, updates,
// saves and restores projects through Storage and owns the project's
// ScaleManager.
//
// The project has unsaved changes while the design's undo stack is away from
// its clean state (the state of the last save or load), or after a change
// made outside the design (mark_modified). A user's change of the scale
// becomes an undoable step of the design; while the program itself changes
// the scale an update guard is set and nothing is recorded.
//
// A project opened for editing is locked (ProjectLock) until it is closed or
// another one is opened, so a second window or program opening it is told; it
// may then be opened read-only, and saving it is refused. The file's
// fingerprint is taken whenever it is read or written, so a write by someone
// else is noticed before the next save (changed_on_disk).
//
// While the project has unsaved changes a recovery copy of it can be written
// (write_recovery, by Autosave); saving, closing or leaving it removes the copy.
class ProjectManager : public QObject {
    Q_OBJECT

public:
    // Renders the registered zones view as Base64 PNG text of the given size;
    // empty text when it cannot.
    using ThumbnailRenderer = std::function<QString(int width, int height)>;

    explicit ProjectManager(Storage& storage, QObject* parent = nullptr);
    ~ProjectManager() override;

    Storage& storage() const { return storage_; }

    // The project's scale manager, created on first use.
    ScaleManager& get_scale_manager();
    // Sets `scale` to a document's scale as an opened project takes it
    // (load_project_scale: the zones section's factor wins over the scale
    // section), without calling the change callback.
    static void load_scale(const ProjectDocument& document, ScaleManager& scale);

    // The design of the open project; empty while none is open.
    DesignDocument& design();

    enum class OpenMode { Edit, ReadOnly };

    // The holder of the project's lock when another window or program edits
    // it; nullopt when the project is free or this manager holds it.
    std::optional<LockOwner> lock_owner(const Json& project_id) const;

    // Opening for editing fails when another holder has the project's lock.
    bool load_project(const Json& project_id, OpenMode mode = OpenMode::Edit);
    // Refused (false) for a project opened read-only.
    bool save_project();
    // Why the last save_project or create_new_project failed, as the user is
    // told: "Not saved: the disk is full (…/1734600000.json)". Empty after a
    // success.
    const QString& last_save_error() const { return last_save_error_; }
    bool is_read_only() const { return read_only_; }
    // True when the open project's file on disk is not what it was when it
    // was opened or last saved here (written, replaced or removed by
    // someone else).
    bool changed_on_disk() const;
    // Saves the open design as a new project of the library (a new id, the
    // name followed by " (Copy)", created now) and goes on editing the copy;
    // the original file stays as it is on disk. False when it fails, and
    // the open project is then unchanged.
    bool save_as_copy();

    // Writes the open project's recovery copy (the text a save would write
    // now) unless the copy already holds exactly that. False when no
    // project is open or the write fails.
    bool write_recovery();
    // Removes the open project's recovery copy.
    void discard_recovery();
    // Recovery copies left by a program that ended without closing its
    // project, leaving out those whose project is open in a live window.
    std::vector<RecoveryCopy> recovery_copies() const;
    bool discard_recovery(const RecoveryCopy& copy);
    // Opens a recovery copy's project for editing as it was, with unsaved
    // changes. Fails like load_project when another holder has it.
    bool open_recovered(const RecoveryCopy& copy);
    // Without a section, `data` must be an object whose keys are written over
    // the document's; with one, `data` is stored under that key (`zones_data`
    // must be an object and then also marks the zones modified).
    bool update_project_data(const Json& data, const QString& section = {});
    // Takes over the project details edited elsewhere (project browser) for
    // the open project without touching its sections (`scale_data`,
    // `zones_data`, `speaker_layout`, `obstruction_layout`,
    // `preview_thumbnail`) or its flags, so unsaved editor work survives.
    // The file, which the browser has just written with these details, is
    // taken as known (changed_on_disk is false again). False when no project
    // is open or `details` belongs to another project.
    bool update_project_details(const Json& details);
    // Creates, saves and opens a new project; `extra` holds the project
    // dialog's other keys. Nullopt when the name is empty or saving fails.
    std::optional<ProjectDocument> create_new_project(const QString& name,
                                                      const QString& description = {},
                                                      const Json& extra = Json::object());

    // A change made outside the design's history (the project's details).
    void mark_modified();
    bool has_unsaved_changes() const;
    // Takes the current state as the saved one: the undo stack becomes clean.
    void reset_modification_flags();
    // Forgets the open project (it was deleted, say).
    void close_project();

    // Base64 PNG text of the zones view, or the placeholder picture when no
    // renderer is registered or rendering fails.
    QString generate_thumbnail(int width = 300, int height = 200);
    void set_thumbnail_renderer(ThumbnailRenderer renderer) {
        thumbnail_renderer_ = std::move(renderer);
    }

    const Json& get_current_project_id() const { return current_project_id_; }
    ProjectDocument* get_current_project_data();
    // Backups of the open project, newest first; nullopt when none is open.
    std::optional<std::vector<BackupInfo>> get_project_history() const;
    bool restore_backup(const QString& backup_path);

    // True while the program itself changes the scale or zone areas.
    bool is_updating() const { return updating_; }

signals:
    void project_loaded(const divuzez::ProjectDocument& document);
    void project_saved(const divuzez::ProjectDocument& document);
    // has_unsaved_changes() may have changed.
    void project_changed();
    void scale_changed();

private:
    class UpdateGuard;

    void on_scale_changed();
    // Opens the design of the current document with its floor plan decoded;
    // `reuse_plan` keeps the plan shown already when the document still
    // names the same file (a section of the open project was replaced).
    void open_design(bool reuse_plan = false);
    // Removes the open project's plan copies that neither the saved project
    // nor, with `keep_history`, a step of the undo history refers to.
    void remove_unused_floor_plans(bool keep_history);
    void load_scale_from(const ProjectDocument& document);
    // The lock an edit of the project needs in `lock`: left empty when this
    // manager already holds it or no lock can be made there. False when
    // another holder has the lock.
    bool lock_for_edit(const Json& project_id, std::unique_ptr<ProjectLock>& lock) const;
    void open_document(ProjectDocument document, std::unique_ptr<ProjectLock> lock, OpenMode mode);
    void remember_disk_state();
    // The open project's recovery copy no longer holds unsaved work.
    void drop_recovery();

    Storage& storage_;
    std::unique_ptr<ScaleManager> scale_manager_;
    std::unique_ptr<DesignDocument> design_;
    Json current_project_id_;                             // null when no project is open
    std::optional<ProjectDocument> current_project_data_; // the open document
    bool details_modified_ = false;
    // The floor plan's stored path as the project was last read or saved.
    std::optional<QString> saved_floor_plan_path_;
    QString last_save_error_;
    bool read_only_ = false;
    std::unique_ptr<ProjectLock> lock_;
    std::optional<FileFingerprint> disk_state_; // of the open project's file
    RecoveryStore recovery_;
    QByteArray recovery_written_; // hash of the recovery copy last written
    ThumbnailRenderer thumbnail_renderer_;
    bool updating_ = false;
    Logger log_;
};

} // namespace divuzez
