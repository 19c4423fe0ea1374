#pragma once

#include "core/support/json_io.h"
#include "core/support/logger.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QLabel;
class QTabWidget;

namespace divuzez {

class Autosave;
class PlotterTab;
class ReportGenerator;
class ReportMenuHelper;
class ZonesTab;
class MenuManager;
class ProjectManager;
class ProjectTab;
class Storage;
class TabManager;
class WindowContextManager;

// The single top-level window. Owns the open project's manager, the title
// manager, the menus and the pages, and carries out the project-level
// commands (new, open, load, save, back to the project list, exit), each
// preceded by an unsaved-changes prompt where work could be lost.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // `await_fonts`, when given, is called before the first widget that
    // measures text is made: start-up reads the fonts on another thread and
    // the window prepares everything else meanwhile.
    explicit MainWindow(Storage& storage, const std::function<void()>& await_fonts = {},
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    Storage& storage() const { return storage_; }
    ProjectManager& project_manager() const { return *project_manager_; }
    WindowContextManager& context_manager() const { return *context_manager_; }
    MenuManager& menu_manager() const { return *menu_manager_; }
    TabManager& tab_manager() const { return *tab_manager_; }

    // The label holding the standing status text ("Ready", "Unsaved Changes", ...).
    QLabel* status_label() const { return status_label_; }
    // Sets the standing status text; the label's look follows the text.
    void set_status_text(const QString& text);
    // A temporary status-bar message; a timeout of 0 keeps it until replaced.
    void change_status_message(const QString& message, int timeout = 5000);

    bool closing_application() const { return closing_application_; }

    // The developer console docked by start-up in developer mode, or null.
    QWidget* dev_panel() const { return dev_panel_; }
    void set_dev_panel(QWidget* panel) { dev_panel_ = panel; }

    // The pages built by the tab manager, or null when building failed. The
    // editor's pages are built on first use if they are not yet.
    ProjectTab* project_tab() const;
    ZonesTab* zones_tab() const;
    PlotterTab* plotter_tab() const;
    QTabWidget* tab_widget() const;

    // Autosave of the open project's recovery copy every `seconds` (0: off).
    void set_autosave_interval(int seconds);
    Autosave& autosave() const { return *autosave_; }
    // Offers each recovery copy left by an earlier run that ended without
    // closing its project: Recover opens the first one accepted with its
    // unsaved changes, Discard removes one; a dismissed question leaves the
    // copy for the next start.
    void offer_recovery();

    // File > New Project; false when stopped or failed.
    bool on_new_project();
    // File > Open Project (imports a project file into the project list).
    bool on_open_project();
    // File > Save and the editor's Save buttons; true when the project was saved.
    bool on_save();
    // Gathers the pages' data into the open project and saves it.
    bool save_current_project();
    // Opens a stored project in the editor; the only road into the editor
    // for an existing project.
    bool load_project(const divuzez::Json& project_id);
    // Help > Open Sample Project and the empty library's button: copies the
    // shipped sample into the library under a new id and opens the copy in
    // the editor; false when stopped or failed (after an error alert).
    bool on_open_sample_project();
    // Opens the project with this id text (as the project browser names
    // projects) through load_project.
    bool open_project(const QString& project_id);
    // The project browser saved new details for a project; the open one
    // takes the new name into the title and the editor toolbars.
    void on_project_details_changed(const QString& project_id, const QString& name);
    // The project browser deleted a project; when it is the open one it is
    // closed, so that a later save cannot write the deleted file back.
    void on_project_deleted(const QString& project_id);
    // The project browser imported a project file; when it replaced the open
    // project's file, the open document is read again from it.
    void on_project_imported(const QString& project_id);
    // From the editor back to the project list (the project stays open).
    void back_to_projects();
    void open_project_editor(const QString& project_name);
    // Reacts to any modification of the open project.
    void on_project_changed();
    void connect_thumbnail_renderer();
    void on_about();

    void save_window_settings();
    void restore_window_settings();

protected:
    void closeEvent(QCloseEvent* event) override;
    // After the first frame is painted, the editor pages are built while the
    // designer looks at the project list.
    bool event(QEvent* event) override;

private:
    // What to ask when the user chose Save in the unsaved-changes prompt and
    // the save failed; without a message the command simply stops.
    struct SaveFailedQuestion {
        const char* message;
        const char* proceed_text;
        const char* stay_text;
    };

    void init_ui(const std::function<void()>& await_fonts);
    // The shared report generator and the three Reports menus.
    void connect_reports();
    // Gives the editor pages' report menus their sources and generator.
    void connect_page_reports();
    void set_window_icon();
    void create_status_bar();
    // The unsaved-changes prompt in front of a command; true when it may go on.
    bool prompt_unsaved_changes(const char* message,
                                const SaveFailedQuestion& on_save_failure = {});
    bool save_project_now();
    // Saves the open design as a new project and shows the copy.
    bool save_as_copy_now();
    // Shows the open project after it was saved under its own or a new id.
    void show_saved_project();
    // Reads the open project's file again in place of the document.
    void reload_open_project();
    // Shows the document the project manager just opened in the title and pages.
    bool show_opened_project();
    bool load_project_now(const Json& project_id);
    // Reads a stored project and shows it in the editor, without prompting.
    bool open_in_editor_now(const Json& project_id);
    // Reads a stored project into the project manager, the title and the
    // pages (through the browser) without prompting or changing the page.
    bool read_project_into_pages(const Json& project_id);
    // Forgets the open project and returns to the project list.
    void close_open_project();
    void load_failed();
    bool handle_close_request();
    void cleanup_before_exit();
    void restore_hex_setting(const Json& settings, const char* key, const char* what,
                             const std::function<bool(const QByteArray&)>& restore);

    Storage& storage_;
    std::unique_ptr<ProjectManager> project_manager_;
    std::unique_ptr<WindowContextManager> context_manager_;
    std::unique_ptr<Autosave> autosave_;
    std::shared_ptr<ReportGenerator> report_generator_;
    ReportMenuHelper* menu_report_helper_ = nullptr;
    MenuManager* menu_manager_ = nullptr;
    TabManager* tab_manager_ = nullptr;
    QLabel* status_label_ = nullptr;
    QWidget* dev_panel_ = nullptr;
    bool closing_application_ = false;
    // The last save was stopped by the user's answer (Cancel, Reload), not failed.
    bool save_declined_ = false;
    bool editor_build_queued_ = false;
    Logger log_;
};

} // namespace divuzez
