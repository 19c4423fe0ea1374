#pragma once

#include "core/geometry/scale_manager.h"
#include "core/persistence/backup_info.h"
#include "core/persistence/project_document.h"
#include "core/persistence/storage.h"
#include "core/persistence/zones_view_link.h"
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

// The one open project: its id, its document and the two modification flags
// behind the unsaved-changes prompts. Creates, loads, updates, saves and
// restores projects through Storage and owns the project's ScaleManager.
//
// `current_project_data`, `project_modified` and `zones_modified` are public:
// the pages replace the document before a save and set or clear the flags
// directly. "Unsaved changes" means either flag. While the program itself
// changes the scale or recomputes zone areas, an update guard is set and the
// resulting changes are not counted as user edits.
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
    // (load_project_scale), without calling the change callback.
    static void load_scale(const ProjectDocument& document, ScaleManager& scale);

    bool load_project(const Json& project_id);
    bool save_project();
    // Without a section, `data` must be an object whose keys are written over
    // the document's; with one, `data` is stored under that key (`zones_data`
    // must be an object and then also marks the zones modified).
    bool update_project_data(const Json& data, const QString& section = {});
    // Stores the zones section, sharing its records with the caller (the live
    // zones of the editor), and marks the zones modified.
    bool update_zones_data(const ZonesData& zones_data);
    // Takes over the project details edited elsewhere (project browser) for
    // the open project without touching its sections (`scale_data`,
    // `zones_data`, `speaker_layout`, `obstruction_layout`,
    // `preview_thumbnail`) or its flags, so unsaved editor work survives.
    // False when no project is open or `details` belongs to another project.
    bool update_project_details(const Json& details);
    // Creates, saves and opens a new project; `extra` holds the project
    // dialog's other keys. Nullopt when the name is empty or saving fails.
    std::optional<ProjectDocument> create_new_project(const QString& name,
                                                      const QString& description = {},
                                                      const Json& extra = Json::object());

    void set_zones_modified(bool modified = true);
    bool has_unsaved_changes() const { return project_modified || zones_modified; }
    void reset_modification_flags();

    // Base64 PNG text of the zones view, or the placeholder picture when no
    // view or renderer is registered or rendering fails.
    QString generate_thumbnail(int width = 300, int height = 200);
    void set_zones_view(ZonesViewLink* zones_view) { zones_view_ = zones_view; }
    ZonesViewLink* zones_view() const { return zones_view_; }
    void set_thumbnail_renderer(ThumbnailRenderer renderer) {
        thumbnail_renderer_ = std::move(renderer);
    }

    const Json& get_current_project_id() const { return current_project_id; }
    ProjectDocument* get_current_project_data();
    // Backups of the open project, newest first; nullopt when none is open.
    std::optional<std::vector<BackupInfo>> get_project_history() const;
    bool restore_backup(const QString& backup_path);

    // True while the program itself changes the scale or zone areas.
    bool is_updating() const { return updating_; }

    Json current_project_id;                             // null when no project is open
    std::optional<ProjectDocument> current_project_data; // the open document
    bool zones_modified = false;
    bool project_modified = false;

signals:
    void project_loaded(const divuzez::ProjectDocument& document);
    void project_saved(const divuzez::ProjectDocument& document);
    void project_changed();
    void scale_changed();

private:
    class UpdateGuard;

    void _on_scale_changed();
    void open_document(ProjectDocument document);
    void load_scale_from(const ProjectDocument& document);
    void mark_user_change(bool zones_changed);

    Storage& storage_;
    std::unique_ptr<ScaleManager> scale_manager_;
    ZonesViewLink* zones_view_ = nullptr;
    ThumbnailRenderer thumbnail_renderer_;
    bool updating_ = false;
    Logger log_;
};

} // namespace divuzez
