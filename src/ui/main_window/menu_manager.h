#pragma once

#include "core/support/logger.h"

#include <QDialog>
#include <QMenu>
#include <QObject>
#include <QPointer>

namespace divuzez {

class MainWindow;
class ProjectManager;
class Storage;

// Builds the main window's menu bar (File, Edit, Reports, Help) and keeps the
// File menu's "Recent Projects" submenu in step with the settings file. The
// Edit menu's Undo and Redo act on the open design's history on either page.
class MenuManager : public QObject {
    Q_OBJECT

public:
    MenuManager(MainWindow& main_window, Storage& storage, ProjectManager& project_manager);

    void create_menu_bar();
    // Rebuilds "Recent Projects" from the settings file's recent list.
    void update_recent_projects_menu();

    QMenu* file_menu() const { return file_menu_; }
    QMenu* recent_projects_menu() const { return recent_projects_menu_; }
    QMenu* edit_menu() const { return edit_menu_; }
    QMenu* reports_menu() const { return reports_menu_; }
    QMenu* help_menu() const { return help_menu_; }

private:
    void create_file_menu();
    void create_edit_menu();
    void show_history();
    void create_help_menu();
    void clear_recent_projects();

    MainWindow& main_window_;
    Storage& storage_;
    ProjectManager& project_manager_;
    QPointer<QMenu> file_menu_;
    QPointer<QMenu> recent_projects_menu_;
    QPointer<QMenu> edit_menu_;
    QPointer<QDialog> history_dialog_;
    QPointer<QMenu> reports_menu_;
    QPointer<QMenu> help_menu_;
    Logger log_;
};

} // namespace divuzez
