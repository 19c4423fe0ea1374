#pragma once

#include "core/support/json_io.h"
#include "core/support/logger.h"
#include "ui/editor/editor_tab.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "ui/plotter/plotter_tab.h"
#include "ui/projects/project_tab.h"
#include "ui/zones/zones_tab.h"

#include <QStackedWidget>
#include <QTabWidget>

namespace divuzez {

class MainWindow;
class NavigationBar;
class ProjectManager;
class Storage;

// Builds the main window's central area, a two-page stack holding the project
// browser (page 0) and the editor (page 1, a tab widget with a hidden tab bar
// whose tabs are the zones page and the plotter page), and moves the user
// between them. Keeps the navigation controls of both editor toolbars in step
// and wires the pages' notifications to each other and to the main window.
//
// The editor pages are the heaviest part of the window, so they are built on
// their own (`ensure_editor_pages`): the main window asks for them once its
// first frame is on screen, and anything that needs them sooner (a project
// being opened, a caller asking for a page) builds them on the spot.
class TabManager : public QObject {
    Q_OBJECT

public:
    // One connection made between pages, kept so it can be undone at exit.
    struct SignalConnection {
        QMetaObject::Connection handle;
        QString description;
    };

    TabManager(MainWindow& main_window, Storage& storage, ProjectManager& project_manager);

    // Builds the stack and the project browser.
    void create_tabs();
    // Builds the editor pages and connects them. Only the first call builds:
    // pages that failed to build are not tried again.
    void ensure_editor_pages();
    bool editor_pages_built() const { return zones_tab_ && plotter_tab_; }
    void show_home_screen();
    // Shows the editor for `project_name` with no unsaved-changes mark, on
    // whichever editor tab was shown last.
    void show_editor(const QString& project_name);
    bool is_editor_visible() const;

    // Makes the connections between the pages once: the project browser's
    // now, the editor pages' as soon as they exist.
    void connect_tab_signals();
    void on_tab_changed(int index);

    // Navigation strip setters acting on both editor toolbars.
    void set_toolbar_project_name(const QString& name);
    void set_toolbar_modified(bool modified);
    void set_toolbar_active_tab(EditorTab tab);

    void switch_to_projects_tab();
    void switch_to_zones_tab();
    void switch_to_plotter_tab();
    // The editor tab shown (Zones when there is no tab widget).
    EditorTab get_current_tab_index() const;
    void set_current_tab(EditorTab tab);

    // Undoes every connection made by connect_tab_signals.
    void cleanup();
    // Stops following editor tab changes and forgets the pages (at exit).
    void release_pages();

    // The pages; the editor's are null until built.
    QStackedWidget* stack_widget() const { return stack_widget_; }
    ProjectTab* project_tab() const { return project_tab_; }
    QTabWidget* tab_widget() const { return tab_widget_; }
    ZonesTab* zones_tab() const { return zones_tab_; }
    PlotterTab* plotter_tab() const { return plotter_tab_; }

    bool signals_connected() const { return signals_connected_; }
    bool initialization_complete() const { return initialization_complete_; }
    EditorTab previous_tab_index() const { return previous_tab_; }
    const QList<SignalConnection>& signal_connections() const { return signal_connections_; }

signals:
    // The editor pages exist and are connected.
    void editor_pages_ready();

private:
    void build_pages();
    QWidget* create_editor_page();
    void connect_navigation(NavigationBar* toolbar);
    void connect_project_browser();
    void add_connection(QMetaObject::Connection handle, const QString& description);
    void connect_editor_signals();
    // Hands a project chosen in the browser to the zones page, then (with
    // the zones page's records) to the plotter page, building them first.
    void on_project_selected(const QString& project_id, const QString& name);
    QList<NavigationBar*> toolbars() const;

    MainWindow& main_window_;
    Storage& storage_;
    ProjectManager& project_manager_;

    QPointer<QStackedWidget> stack_widget_;
    QPointer<ProjectTab> project_tab_;
    QPointer<QTabWidget> tab_widget_;
    QPointer<ZonesTab> zones_tab_;
    QPointer<PlotterTab> plotter_tab_;

    bool editor_build_attempted_ = false;
    bool tab_changing_ = false;
    EditorTab previous_tab_ = EditorTab::Zones;
    bool signals_connected_ = false;
    bool initialization_complete_ = false;
    QList<SignalConnection> signal_connections_;
    QMetaObject::Connection tab_changed_connection_;
    Logger log_;
};

} // namespace divuzez
