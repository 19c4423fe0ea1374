#pragma once

#include "core/persistence/project_summary.h"
#include "core/support/json_io.h"
#include "core/support/logger.h"

#include <QString>
#include <QWidget>
#include <map>

class QFrame;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace divuzez {

class EmptyLibraryWidget;
class ProjectDetailsWidget;
class ProjectDocument;
class ProjectManager;
class Storage;

// The project browser page: every project file in a list with thumbnails,
// the selected project's details, and the project-level actions (new,
// import, delete, open in the editor, edit details, export). The list and the
// details come from the library's summaries (Storage::get_project_summaries),
// never from the designs; a file that cannot be read is listed as damaged
// with a way to restore one of its backups.
//
// Opening a project in the editor goes through the main window, which
// prompts about unsaved changes: the page emits open_project_requested and
// the window calls load_project() back.
class ProjectTab : public QWidget {
    Q_OBJECT

public:
    ProjectTab(Storage& storage, ProjectManager& project_manager, QWidget* parent = nullptr);
    ~ProjectTab() override;

    // Rebuilds the list from the project files (clears the selection).
    void load_projects();
    // Selects (and previews) the row of that project; false when there is none.
    bool select_project_by_id(const QString& project_id);
    // Shows the project's details and emits project_selected; false when its
    // file cannot be read (after an error alert).
    bool load_project_data(const QString& project_id);
    // Used by the main window's load: selects the project (rebuilding the
    // list once when needed), shows it, emits project_selected and clears the
    // modification flags.
    bool load_project(const QString& project_id);

    // Button actions.
    void on_new_project();
    void on_edit_project();
    // Imports a project file into the list ("Import Project", File > Open
    // Project), asking first when it would replace a stored project.
    void on_open_project();
    void on_delete_project();
    void on_export_project();
    // "Open in Editor": asks the main window to open the current project.
    void on_open_in_editor();

    // The project whose details are shown; empty when none.
    QString current_project_id() const { return current_project_id_; }

    QListWidget* project_list() const { return list_; }
    // Shown in place of the list while the library is empty.
    EmptyLibraryWidget* empty_library() const { return empty_library_; }
    ProjectDetailsWidget* details_widget() const { return details_; }
    QPushButton* new_button() const { return new_button_; }
    QPushButton* import_button() const { return import_button_; }
    QPushButton* delete_button() const { return delete_button_; }
    QPushButton* open_button() const { return open_button_; }
    QPushButton* edit_button() const { return edit_button_; }
    QPushButton* export_button() const { return export_button_; }

signals:
    // A project was chosen as the one the editor pages should show.
    void project_selected(const QString& project_id, const QString& name);
    // The user asked to open this project in the editor.
    void open_project_requested(const QString& project_id);
    // The details of this project were edited and saved; when it is the open
    // project, the project manager's document already carries them.
    void project_details_changed(const QString& project_id, const QString& name);
    // This project's file was deleted.
    void project_deleted(const QString& project_id);
    // A project file was imported under this id, possibly replacing the
    // stored project with that id.
    void project_imported(const QString& project_id);
    // The user asked for a copy of the sample project in the editor.
    void open_sample_requested();

private:
    void build_ui();
    void on_project_selected();
    void on_item_double_clicked(QListWidgetItem* item);
    void show_details(const ProjectSummary& summary);
    // Rebuilds the list and selects the project shown before, when it is
    // still listed.
    void refresh_keeping_selection();
    // The listed summary of a project, read again when its file changed
    // since the list was built; null when the file is gone.
    const ProjectSummary* current_summary(const QString& project_id);
    // "Restore from Backup…" of a damaged project's row.
    void restore_from_backup(const QString& project_id);
    void show_nothing();
    void set_project_buttons_enabled(bool enabled);
    bool is_open_project(const QString& project_id) const;
    // Before an import replaces a stored project of the same id: asks the
    // user; true when nothing would be replaced or "Replace" was chosen.
    bool confirm_replacing(const Json& imported);
    void show_error(const QString& message);
    // Shows the empty-library message instead of the list while it has no row.
    void update_empty_state();

    Storage& storage_;
    ProjectManager& project_manager_;
    QString current_project_id_;
    // What the list rows show, by project id: the details panel shows a
    // project from here, without reading its file.
    std::map<QString, ProjectSummary> summaries_;
    QListWidget* list_ = nullptr;
    QStackedWidget* list_stack_ = nullptr;
    EmptyLibraryWidget* empty_library_ = nullptr;
    ProjectDetailsWidget* details_ = nullptr;
    QPushButton* new_button_ = nullptr;
    QPushButton* import_button_ = nullptr;
    QPushButton* delete_button_ = nullptr;
    QPushButton* open_button_ = nullptr;
    QPushButton* edit_button_ = nullptr;
    QPushButton* export_button_ = nullptr;
    Logger log_;
};

} // namespace divuzez
