/*
 * Builds the menu bar and routes its commands. Most commands go straight to main window slots,
 * while Undo, Redo and the history dialog work on the undo stack of the project manager's design.
 * The recent projects submenu keeps no list of its own: it is emptied and filled from the stored
 * settings each time, so whoever changes that list has to save the settings first and then ask for
 * the rebuild. Picking an entry there hands its id to the window's load_project.
 */
#include "ui/main_window/menu_manager.h"

#include "core/document/design_document.h"
#include "core/document/project_manager.h"
#include "core/persistence/storage.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/main_window/error_wrappers.h"
#include "ui/main_window/history_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/messages.h"
#include "ui/main_window/ui_constants.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace divuzez {

namespace {

// The new action belongs to the menu, and the caller still has to connect its triggered signal.
// Passing an empty QKeySequence leaves the action without a shortcut, as the Help commands do.
QAction* add_command(QMenu* menu, const QString& text, const QKeySequence& shortcut,
                     const QString& status_tip) {
    QAction* action = menu->addAction(text);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    action->setStatusTip(status_tip);
    return action;
}

} // namespace

// The main window becomes the Qt parent and deletes this object. Storage and project manager are
// held by reference, so both must outlive the menus.
MenuManager::MenuManager(MainWindow& main_window, Storage& storage, ProjectManager& project_manager)
    : QObject(&main_window), main_window_(main_window), storage_(storage),
      project_manager_(project_manager), log_(get_logger("menu_manager")) {}

void MenuManager::create_menu_bar() {
    error_wrappers::handle_ui_errors("create_menu_bar", [this] {
        create_file_menu();
        create_edit_menu();
        // The menus stand in the bar in the order they are added. Reports is only created here,
        // without entries, and is reached through reports_menu().
        reports_menu_ = main_window_.menuBar()->addMenu(QStringLiteral("&Reports"));
        create_help_menu();
    });
}

void MenuManager::create_file_menu() {
    file_menu_ = main_window_.menuBar()->addMenu(QStringLiteral("&File"));

    QAction* new_project =
        add_command(file_menu_, QStringLiteral("&New Project"),
                    QKeySequence(QStringLiteral("Ctrl+N")), QStringLiteral("Create a new project"));
    connect(new_project, &QAction::triggered, &main_window_, &MainWindow::on_new_project);

    QAction* open_project = add_command(file_menu_, QStringLiteral("&Open Project"),
                                        QKeySequence(QStringLiteral("Ctrl+O")),
                                        QStringLiteral("Open an existing project"));
    connect(open_project, &QAction::triggered, &main_window_, &MainWindow::on_open_project);

    recent_projects_menu_ = file_menu_->addMenu(QStringLiteral("Recent Projects"));
    // The submenu has to exist before this call, because the rebuild returns at once while the
    // pointer is null.
    update_recent_projects_menu();
    file_menu_->addSeparator();

    QAction* save =
        add_command(file_menu_, QStringLiteral("&Save"), QKeySequence(QStringLiteral("Ctrl+S")),
                    QStringLiteral("Save the current project"));
    connect(save, &QAction::triggered, &main_window_, &MainWindow::on_save);
    file_menu_->addSeparator();

    QAction* exit =
        add_command(file_menu_, QStringLiteral("E&xit"), QKeySequence(QStringLiteral("Ctrl+Q")),
                    QStringLiteral("Exit the application"));
    // Exit closes the window instead of quitting the application, so it passes through the
    // window's closeEvent, which can still refuse.
    connect(exit, &QAction::triggered, &main_window_, &QWidget::close);
}

void MenuManager::create_edit_menu() {
    edit_menu_ = main_window_.menuBar()->addMenu(QStringLiteral("&Edit"));
    // Both actions and the history dialog are bound to this one stack object. If the design handed
    // out a different stack later, they would go on following the old one.
    QUndoStack& stack = project_manager_.design().undo_stack();
    // The actions name the step they take back or do again ("Undo Delete
    // Zone 'Bar'") and are disabled when there is none.
    QAction* undo = stack.createUndoAction(edit_menu_, QStringLiteral("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setStatusTip(QStringLiteral("Take back the last change"));
    edit_menu_->addAction(undo);
    QAction* redo = stack.createRedoAction(edit_menu_, QStringLiteral("&Redo"));
    // The first sequence in the list is the primary one, which the menu displays; Ctrl+Y works as
    // well.
    redo->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    redo->setStatusTip(QStringLiteral("Make the last undone change again"));
    edit_menu_->addAction(redo);
    edit_menu_->addSeparator();
    QAction* history = add_command(edit_menu_, QStringLiteral("&History\u2026"),
                                   QKeySequence(QStringLiteral("Ctrl+H")),
                                   QStringLiteral("Show every change and go back to any of them"));
    connect(history, &QAction::triggered, this, &MenuManager::show_history);
}

// The dialog is made on first use and then reused. The guarded pointer turns null if the dialog is
// destroyed, and the next call builds a new one.
void MenuManager::show_history() {
    if (!history_dialog_) {
        history_dialog_ = new HistoryDialog(project_manager_.design().undo_stack(), &main_window_);
    }
    history_dialog_->show();
    // Calling show() on a dialog that is already visible does not bring it forward, hence the
    // raise and the activation.
    history_dialog_->raise();
    history_dialog_->activateWindow();
}

void MenuManager::create_help_menu() {
    help_menu_ = main_window_.menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* sample =
        add_command(help_menu_, QStringLiteral("Open &Sample Project"), QKeySequence(),
                    QStringLiteral("Open a copy of the sample project in the editor"));
    connect(sample, &QAction::triggered, &main_window_, &MainWindow::on_open_sample_project);
    help_menu_->addSeparator();
    QAction* about = add_command(help_menu_, QStringLiteral("&About"), QKeySequence(),
                                 QStringLiteral("About Divuzez"));
    connect(about, &QAction::triggered, &main_window_, &MainWindow::on_about);
}

void MenuManager::update_recent_projects_menu() {
    error_wrappers::handle_ui_errors("update_recent_projects_menu", [this] {
        if (!recent_projects_menu_) {
            return;
        }
        recent_projects_menu_->clear();
        const Json settings = storage_.load_settings();
        const Json recent = settings.value(WindowSettings::RECENT_PROJECTS, Json::array());
        // A missing key, a value that is not an array and an empty list all end in one greyed-out
        // entry, without the Clear command.
        if (!recent.is_array() || recent.empty()) {
            QAction* none =
                recent_projects_menu_->addAction(QString::fromUtf8(Messages::NO_RECENT_PROJECTS));
            none->setEnabled(false);
            return;
        }
        for (const Json& entry : recent) {
            // Without an id there is nothing to load, so such an entry is skipped: {"name": "Bar"}
            // is left out, while {"id": 7} appears as "Unnamed Project". If every entry is
            // skipped, the submenu holds only the Clear command.
            if (!entry.is_object() || !entry.contains("id") || entry.at("id").is_null()) {
                continue;
            }
            const Json project_id = entry.at("id");
            const Json name = entry.value("name", Json());
            const QString title = name.is_string() ? QString::fromStdString(name.get<std::string>())
                                                   : QStringLiteral("Unnamed Project");
            QAction* item = recent_projects_menu_->addAction(title);
            // The id is stored as JSON text, so the number 7 gives 7 and the string "7" keeps its
            // quotes. A click does not read this data back but uses the captured id.
            item->setData(QString::fromStdString(project_id.dump()));
            // The id is captured by value because it is local to this pass of the loop, and it
            // keeps its JSON type on the way to load_project.
            connect(item, &QAction::triggered, &main_window_,
                    [this, project_id] { main_window_.load_project(project_id); });
        }
        recent_projects_menu_->addSeparator();
        QAction* clear =
            recent_projects_menu_->addAction(QString::fromUtf8(Messages::CLEAR_RECENT_PROJECTS));
        connect(clear, &QAction::triggered, this, &MenuManager::clear_recent_projects);
    });
}

void MenuManager::clear_recent_projects() {
    // The whole settings object is loaded, changed in one key and written back, so that the other
    // settings survive.
    Json settings = storage_.load_settings();
    settings[WindowSettings::RECENT_PROJECTS] = Json::array();
    QString reason;
    // On failure the method leaves before the rebuild, so the submenu keeps its entries and the
    // user learns the reason.
    if (!storage_.save_settings(settings, &reason)) {
        LOG_ERROR(log_, "Recent projects list could not be cleared: {}", reason);
        AlertDialog::show_error(&main_window_, QStringLiteral("Error"), Storage::not_saved(reason));
        return;
    }
    update_recent_projects_menu();
    LOG_INFO(log_, "Recent projects list cleared");
}

} // namespace divuzez
