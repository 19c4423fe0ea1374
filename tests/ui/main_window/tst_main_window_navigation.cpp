/*
 * Moves around the main window as a user would, by clicking toolbar buttons and triggering menu
 * actions, and checks that the title, status text, visible page and both editor toolbars agree
 * afterwards. It also covers what happens to the open project when it is renamed, deleted or
 * overwritten by an import. Recent projects are put into the settings before the window is built,
 * because the menu is filled at that time. Dialogs are answered by a queued DialogScript or, where
 * the reply depends on the dialog, by a handler that stays installed while it is in scope.
 */
#include "core/document/project_manager.h"
#include "core/persistence/storage.h"
#include "support/dialog_script.h"
#include "support/test_env.h"
#include "ui/editor/navigation_bar.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/main_window/menu_manager.h"
#include "ui/main_window/tab_manager.h"
#include "ui/plotter/plotter_tab.h"
#include "ui/projects/project_dialog.h"
#include "ui/projects/project_tab.h"
#include "ui/zones/zones_tab.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

using namespace divuzez;
using divuzez::test::DialogScript;

namespace {

NavigationBar* zones_bar(const MainWindow& window) {
    return window.zones_tab()->toolbar();
}

NavigationBar* plotter_bar(const MainWindow& window) {
    return window.plotter_tab()->toolbar();
}

// Finds a button by its visible text and returns null if there is no match. Callers click the
// result straight away, so the text must be exactly a label on that toolbar.
QAbstractButton* toggle(NavigationBar* bar, const QString& text) {
    for (auto* button : bar->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Turns a menu into a plain list, with separators shown as "---", so that one comparison covers
// its entries, order and grouping. Mnemonic ampersands stay in the text.
QStringList action_texts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    }
    return texts;
}

// The text has to include the mnemonic ampersand, as in "&New Project". The first match wins, and
// null means there is none.
QAction* action_named(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Answers the project dialog by entering `name` (an empty name cancels).
DialogResponder::Handler project_dialog_answer(const QString& name) {
    // The name is captured by value because the handler runs after this function has returned.
    return [name](QDialog& dialog) {
        auto* form = qobject_cast<ProjectDialog*>(&dialog);
        // A dialog of another type is rejected too, so an unexpected one does not get accepted by
        // accident.
        if (form == nullptr || name.isEmpty()) {
            dialog.reject();
        } else {
            // The name is entered before accept(), so it is in place when the dialog handles the
            // acceptance.
            form->name_edit()->setText(name);
            dialog.accept();
        }
        return dialog.result();
    };
}

// Replaces the recent list and keeps the other settings. Call it before building the window that
// should show the list. It returns void because QVERIFY leaves the function with a plain return.
void set_recent(Storage& storage, const Json& recent) {
    Json settings = storage.load_settings();
    settings["recent_projects"] = recent;
    QVERIFY(storage.save_settings(settings));
}

} // namespace

class TestMainWindowNavigation : public QObject {
    Q_OBJECT

    std::unique_ptr<Storage> storage;

private slots:
    // Both projects exist before a window is built, so the project browser can offer them and
    // tests can switch from 2001 to 2002.
    void init() {
        storage = test::fresh_storage();
        test::write_project(*storage, 2001, "Atrium");
        test::write_project(*storage, 2002, "Bistro");
    }

    void cleanup() { storage.reset(); }

    void toggle_switches_editor_tab_and_both_toolbars_follow() {
        MainWindow window(*storage);
        QVERIFY(window.load_project(2001));
        QTabWidget* tabs = window.tab_widget();
        // The tab bar itself is hidden, so the user switches pages with the buttons on the
        // toolbars.
        QVERIFY(tabs->tabBar()->isHidden());
        QCOMPARE(tabs->tabText(0), QStringLiteral("Zones"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Speaker Plotter"));

        // The click comes from the toolbar of the page being shown, yet the toolbar of the other
        // page has to follow as well.
        toggle(zones_bar(window), QStringLiteral("Speaker Plotter"))->click();
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(zones_bar(window)->active_tab(), EditorTab::Plotter);
        QCOMPARE(plotter_bar(window)->active_tab(), EditorTab::Plotter);
        // Despite its name, this index gives the tab just switched to and not the one left: after
        // going from Zones to Plotter it is Plotter.
        QCOMPARE(window.tab_manager().previous_tab_index(), EditorTab::Plotter);

        toggle(plotter_bar(window), QStringLiteral("Zones"))->click();
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(plotter_bar(window)->active_tab(), EditorTab::Zones);
    }

    // Pressing the button of the page already shown must send no request, cause no tab change and
    // leave the button marked as active.
    void clicking_the_shown_tab_changes_nothing() {
        MainWindow window(*storage);
        QVERIFY(window.load_project(2001));
        QSignalSpy changes(window.tab_widget(), &QTabWidget::currentChanged);
        QSignalSpy requests(zones_bar(window), &NavigationBar::tab_changed);
        toggle(zones_bar(window), QStringLiteral("Zones"))->click();
        QCOMPARE(requests.count(), 0);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(zones_bar(window)->active_tab(), EditorTab::Zones);
    }

    void tab_change_before_connections_updates_no_toolbar() {
        MainWindow window(*storage);
        QTabWidget* tabs = window.tab_widget(); // builds the editor pages
        // After cleanup the manager no longer counts as initialized. The tab widget still changes
        // page on request, but the toolbars are not told.
        window.tab_manager().cleanup();
        QVERIFY(!window.tab_manager().initialization_complete());
        window.tab_manager().set_current_tab(EditorTab::Plotter);
        QCOMPARE(tabs->currentIndex(), 1);
        // Each toolbar still shows the page it was built for.
        QCOMPARE(zones_bar(window)->active_tab(), EditorTab::Zones);
        QCOMPARE(plotter_bar(window)->active_tab(), EditorTab::Plotter);
    }

    void editor_reopens_on_last_tab() {
        MainWindow window(*storage);
        QVERIFY(window.load_project(2001));
        window.tab_manager().switch_to_plotter_tab();
        // The project has no edits, so going back asks nothing and needs no scripted answer.
        zones_bar(window)->findChild<QPushButton*>(QStringLiteral("back_button"))->click();
        QVERIFY(!window.tab_manager().is_editor_visible());
        // Going back hides the editor but does not close the project.
        QCOMPARE(window.project_manager().get_current_project_id(), Json(2001));

        QVERIFY(window.load_project(2002));
        QVERIFY(window.tab_manager().is_editor_visible());
        // The chosen tab belongs to the window and not to the project: Plotter was shown for 2001
        // and comes up again for 2002.
        QCOMPARE(window.tab_manager().get_current_tab_index(), EditorTab::Plotter);
        QCOMPARE(plotter_bar(window)->active_tab(), EditorTab::Plotter);
        QCOMPARE(plotter_bar(window)->project_name(), QStringLiteral("Bistro"));
    }

    // No project is loaded, so the editor is not visible and the request to switch is ignored.
    void tab_switches_only_inside_editor() {
        MainWindow window(*storage);
        window.tab_manager().switch_to_plotter_tab();
        QCOMPARE(window.tab_manager().get_current_tab_index(), EditorTab::Zones);
    }

    void back_with_unsaved_changes_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("left_editor");
        QTest::newRow("don't save") << "Don't Save" << true;
        QTest::newRow("save") << "Save" << true;
        QTest::newRow("cancel") << "Cancel" << false;
    }

    void back_with_unsaved_changes() {
        QFETCH(QString, answer);
        QFETCH(bool, left_editor);
        MainWindow window(*storage);
        QVERIFY(window.load_project(2001));
        window.project_manager().mark_modified();
        DialogScript dialogs;
        dialogs.answer(answer);
        // The back button is looked up by object name, unlike the page buttons, which are found by
        // their text.
        plotter_bar(window)->findChild<QPushButton*>(QStringLiteral("back_button"))->click();
        QCOMPARE(dialogs.titles(), QStringList({"Unsaved Changes"}));
        QCOMPARE(window.tab_manager().is_editor_visible(), !left_editor);
        // Leaving without saving keeps the edits in the open project.
        QCOMPARE(window.project_manager().has_unsaved_changes(), answer != "Save");
    }

    // The toolbar button has to have the same effect as on_save: the same status text and no
    // pending changes.
    void toolbar_save_button_saves() {
        MainWindow window(*storage);
        QVERIFY(window.load_project(2001));
        window.project_manager().mark_modified();
        plotter_bar(window)->save_button()->click();
        QCOMPARE(window.status_label()->text(), QStringLiteral("Project saved"));
        QVERIFY(!window.project_manager().has_unsaved_changes());
    }

    void file_and_help_menus_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("tip");
        QTest::newRow("new") << "file"
                             << "&New Project"
                             << "Ctrl+N"
                             << "Create a new project";
        QTest::newRow("open") << "file"
                              << "&Open Project"
                              << "Ctrl+O"
                              << "Open an existing project";
        QTest::newRow("save") << "file"
                              << "&Save"
                              << "Ctrl+S"
                              << "Save the current project";
        QTest::newRow("exit") << "file"
                              << "E&xit"
                              << "Ctrl+Q"
                              << "Exit the application";
        QTest::newRow("sample") << "help"
                                << "Open &Sample Project"
                                << ""
                                << "Open a copy of the sample project in the editor";
        QTest::newRow("about") << "help"
                               << "&About"
                               << ""
                               << "About Divuzez";
    }

    void file_and_help_menus() {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(QString, shortcut);
        QFETCH(QString, tip);
        MainWindow window(*storage);
        MenuManager& menus = window.menu_manager();
        QAction* action =
            action_named(menu == "file" ? menus.file_menu() : menus.help_menu(), item);
        QVERIFY(action != nullptr);
        // toString() gives the portable form by default, so "Ctrl+N" is expected on every
        // platform.
        QCOMPARE(action->shortcut().toString(), shortcut);
        QCOMPARE(action->statusTip(), tip);
        // Sends the status tip to the window as hovering over the item would, so this checks that
        // the text really arrives in the status bar.
        action->showStatusText(&window);
        QCOMPARE(window.statusBar()->currentMessage(), tip);
    }

    void menu_bar_order() {
        MainWindow window(*storage);
        MenuManager& menus = window.menu_manager();
        QCOMPARE(menus.file_menu()->title(), QStringLiteral("&File"));
        QCOMPARE(menus.reports_menu()->title(), QStringLiteral("&Reports"));
        QCOMPARE(menus.help_menu()->title(), QStringLiteral("&Help"));
        // Recent Projects is a submenu, but in the list it appears as an ordinary entry bearing
        // the submenu's title.
        QCOMPARE(action_texts(menus.file_menu()),
                 QStringList({"&New Project", "&Open Project", "Recent Projects", "---", "&Save",
                              "---", "E&xit"}));
    }

    void recent_projects_menu() {
        // One entry is complete, one has no id and one has no name. The entry without an id is
        // left out because it could not be opened. The one without a name is shown as "Unnamed
        // Project", although the file of 2001 says Atrium, so names come from the settings and not
        // from the project files.
        set_recent(
            *storage,
            Json::array({{{"id", 2002}, {"name", "Bistro"}}, {{"name", "No id"}}, {{"id", 2001}}}));
        MainWindow window(*storage);
        QMenu* recent = window.menu_manager().recent_projects_menu();
        QCOMPARE(action_texts(recent),
                 QStringList({"Bistro", "Unnamed Project", "---", "Clear Recent Projects"}));

        action_named(recent, "Bistro")->trigger();
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez - Bistro"));
        QVERIFY(window.tab_manager().is_editor_visible());
    }

    // An empty list, an absent setting and a value of the wrong type must all lead to the same
    // menu.
    void empty_recent_list_shows_disabled_item_data() {
        QTest::addColumn<QString>("recent");
        QTest::newRow("empty") << "[]";
        QTest::newRow("missing") << "";
        QTest::newRow("not a list") << "{\"id\": 1}";
    }

    void empty_recent_list_shows_disabled_item() {
        QFETCH(QString, recent);
        // The "missing" row skips this step, so the setting is never written.
        if (!recent.isEmpty()) {
            set_recent(*storage, Json::parse(recent.toStdString()));
        }
        MainWindow window(*storage);
        QMenu* menu = window.menu_manager().recent_projects_menu();
        QCOMPARE(action_texts(menu), QStringList({"No Recent Projects"}));
        // The only entry is a disabled placeholder; there is no separator and nothing to clear.
        QVERIFY(!menu->actions().first()->isEnabled());
    }

    void clear_recent_projects() {
        set_recent(*storage, Json::array({{{"id", 2001}, {"name", "Atrium"}}}));
        MainWindow window(*storage);
        QMenu* menu = window.menu_manager().recent_projects_menu();
        action_named(menu, "Clear Recent Projects")->trigger();
        // The menu is the one fetched before clearing, so its entries are replaced at once,
        // without building a new window.
        QCOMPARE(action_texts(menu), QStringList({"No Recent Projects"}));
        const Json settings = test::read_json(storage->settings_file());
        // Clearing stores an empty list and does not remove the setting.
        QCOMPARE(settings.at("recent_projects"), Json::array());
    }

    void recent_project_deleted_since_menu_was_built() {
        set_recent(*storage, Json::array({{{"id", 2001}, {"name", "Atrium"}}}));
        MainWindow window(*storage);
        // The deletion has to come after the window is built, so that the menu still offers a
        // project whose file is gone.
        QVERIFY(storage->delete_project(2001));
        DialogScript dialogs;
        action_named(window.menu_manager().recent_projects_menu(), "Atrium")->trigger();
        QCOMPARE(window.status_label()->text(), QStringLiteral("Failed to load project"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez"));
        QVERIFY(!window.tab_manager().is_editor_visible());
        QVERIFY(dialogs.seen().isEmpty());
    }

    // The recent menu does not follow projects created while the window is open. A second window
    // on the same store plays the part of the next start.
    void project_created_while_running_waits_for_next_start() {
        MainWindow window(*storage);
        QVERIFY(window.project_manager().create_new_project(QStringLiteral("Cafe")).has_value());
        QCOMPARE(action_texts(window.menu_manager().recent_projects_menu()),
                 QStringList({"No Recent Projects"}));
        MainWindow next_start(*storage);
        QCOMPARE(action_texts(next_start.menu_manager().recent_projects_menu()).first(),
                 QStringLiteral("Cafe"));
    }

    void exit_with_unsaved_changes_asks() {
        MainWindow window(*storage);
        QVERIFY(window.load_project(2001));
        window.project_manager().mark_modified();
        // The window is shown because the last check is that it is still visible after the exit
        // was refused; a window never shown would fail that check.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DialogScript dialogs;
        dialogs.answer("Cancel");
        action_named(window.menu_manager().file_menu(), "E&xit")->trigger();
        QCOMPARE(dialogs.titles(), QStringList({"Unsaved Changes"}));
        QVERIFY(window.isVisible());
    }

    void new_project_from_file_menu_opens_editor() {
        MainWindow window(*storage);
        // The responder has to exist before the action is triggered, since the dialog is answered
        // while trigger() is still running.
        ScopedDialogResponder answers(project_dialog_answer(QStringLiteral("Cafe")));
        action_named(window.menu_manager().file_menu(), "&New Project")->trigger();
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez - Cafe"));
        QVERIFY(window.tab_manager().is_editor_visible());
        QCOMPARE(zones_bar(window)->project_name(), QStringLiteral("Cafe"));
        // The new project's id is not known beforehand, so it is read from the project browser and
        // then compared with both editor pages and the file name.
        const QString id = window.project_tab()->current_project_id();
        QVERIFY(!id.isEmpty());
        QCOMPARE(window.zones_tab()->current_project_id(), id);
        QCOMPARE(window.plotter_tab()->current_project_id(), id);
        QVERIFY(QFile::exists(storage->projects_dir() + "/" + id + ".json"));
    }

    // The handler rejects the dialog here, so on_new_project returns false and the window stays on
    // the project list.
    void cancelled_new_project_with_nothing_open_stays_home() {
        MainWindow window(*storage);
        ScopedDialogResponder answers(project_dialog_answer(QString()));
        QVERIFY(!window.on_new_project());
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez"));
        QVERIFY(!window.tab_manager().is_editor_visible());
    }

    void open_in_editor_from_browser() {
        MainWindow window(*storage);
        ProjectTab* browser = window.project_tab();
        // The open button acts on the selected project, so the selection has to come first.
        QVERIFY(browser->select_project_by_id(QStringLiteral("2002")));
        browser->open_button()->click();
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez - Bistro"));
        QVERIFY(window.tab_manager().is_editor_visible());
        QCOMPARE(window.project_manager().get_current_project_id(), Json(2002));
        QCOMPARE(window.status_label()->text(), QStringLiteral("Project loaded"));
    }

    void edited_details_rename_open_project() {
        MainWindow window(*storage);
        QVERIFY(window.load_project(2001));
        window.back_to_projects();
        ScopedDialogResponder answers(project_dialog_answer(QStringLiteral("Grand Atrium")));
        // No project is selected explicitly: after going back, the browser's edit button applies
        // to the project that was open. The new name has to reach the title and the toolbar
        // although the editor is hidden.
        window.project_tab()->edit_button()->click();
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez - Grand Atrium"));
        QCOMPARE(plotter_bar(window)->project_name(), QStringLiteral("Grand Atrium"));
    }

    void deleting_open_project_closes_it() {
        MainWindow window(*storage);
        QVERIFY(window.load_project(2001));
        window.project_manager().mark_modified();
        DialogScript dialogs;
        dialogs.answer("Don't Save");
        // Leaving with "Don't Save" keeps 2001 open and modified, so the deletion below hits an
        // open project with pending edits.
        window.back_to_projects();
        dialogs.answer("Delete Project");
        QVERIFY(window.project_tab()->select_project_by_id(QStringLiteral("2001")));
        window.project_tab()->delete_button()->click();
        QCOMPARE(dialogs.unused_answers(), 0);
        QVERIFY(window.project_manager().get_current_project_id().is_null());
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez"));
        // Nothing is left to save, so the deleted file is not written back.
        QVERIFY(!window.on_save());
        // The store may give no path for a deleted project, or a path where no file exists; both
        // count as gone.
        QVERIFY(!storage->project_file_path(2001).has_value() ||
                !QFile::exists(storage->project_file_path(2001).value()));
    }

    void open_project_imports_after_prompt() {
        const QString import_path = QDir::homePath() + "/import.json";
        // The id 2005 is not in the store, so the import replaces nothing and no question about
        // that is expected.
        QVERIFY(json_io::write_file_atomic(import_path, {{"id", 2005}, {"name", "Imported"}},
                                           json_io::TextMode::AsciiEscaped));
        MainWindow window(*storage);
        QVERIFY(window.load_project(2001));
        window.project_manager().mark_modified();

        QStringList asked;
        // A handler is used because the same prompt needs a different reply each time. It notes
        // every title, and the number of titles so far decides the answer.
        ScopedDialogResponder answers([&](QDialog& dialog) {
            asked << dialog.windowTitle();
            if (auto* chooser = qobject_cast<QFileDialog*>(&dialog)) {
                chooser->selectFile(import_path);
                // The chooser is not closed by a click: the file is selected and the accepted
                // result is returned directly.
                return int(QDialog::Accepted);
            }
            auto* prompt = qobject_cast<StandardDialog*>(&dialog);
            // The title was added just above, so a size of 1 means this is the first dialog: it
            // gets Cancel and the later prompt gets "Don't Save".
            prompt->button(asked.size() == 1 ? "Cancel" : "Don't Save")->click();
            return dialog.result();
        });
        // Cancelling at the prompt ends the command before the file chooser opens, so nothing is
        // imported.
        QVERIFY(!window.on_open_project());
        QCOMPARE(asked, QStringList({"Unsaved Changes"}));
        QVERIFY(!QFile::exists(storage->projects_dir() + "/2005.json"));

        QVERIFY(window.on_open_project());
        QCOMPARE(asked, QStringList({"Unsaved Changes", "Unsaved Changes", "Open Project"}));
        QVERIFY(QFile::exists(storage->projects_dir() + "/2005.json"));
        // Importing does not open the project.
        QCOMPARE(window.project_manager().get_current_project_id(), Json(2001));
    }

    // The same import can start from the file menu, with the editor showing, or from the button in
    // the project browser.
    void importing_over_open_project_reloads_it_data() {
        QTest::addColumn<bool>("from_file_menu");
        QTest::newRow("File > Open Project") << true;
        QTest::newRow("browser import") << false;
    }

    void importing_over_open_project_reloads_it() {
        QFETCH(bool, from_file_menu);
        const QString import_path = QDir::homePath() + "/atrium.json";
        // The file carries the id of the open project but a new name and a client name, so the
        // imported content can be told from the stored one.
        QVERIFY(json_io::write_file_atomic(
            import_path,
            {{"id", 2001}, {"name", "Atrium Imported"}, {"client_name", "Harbor Hotel"}},
            json_io::TextMode::AsciiEscaped));
        MainWindow window(*storage);
        QVERIFY(window.load_project(2001));
        // The browser import is meant to start from the project list. Nothing has been edited, so
        // going back asks no question.
        if (!from_file_menu) {
            window.back_to_projects();
        }
        DialogScript dialogs;
        dialogs.choose_file(import_path);
        dialogs.answer("Replace");
        if (from_file_menu) {
            QVERIFY(window.on_open_project());
        } else {
            window.project_tab()->import_button()->click();
        }
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(dialogs.titles(), (QStringList{"Open Project", "Import Project"}));
        QCOMPARE(dialogs.unused_answers(), 0);

        // The open document is the imported one, on the page the user was on.
        QCOMPARE(window.project_manager().get_current_project_id(), Json(2001));
        QCOMPARE(window.project_manager().get_current_project_data()->name(),
                 QStringLiteral("Atrium Imported"));
        QVERIFY(!window.project_manager().has_unsaved_changes());
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez - Atrium Imported"));
        QCOMPARE(plotter_bar(window)->project_name(), QStringLiteral("Atrium Imported"));
        // The file menu row started in the editor and stays there, while the browser row stays on
        // the project list, so the row's flag is also the expected visibility.
        QCOMPARE(window.tab_manager().is_editor_visible(), from_file_menu);

        // A later save keeps the import instead of writing the old content back.
        QVERIFY(window.on_save());
        const Json saved = test::read_json(*storage->project_file_path(2001));
        QCOMPARE(saved["name"], Json("Atrium Imported"));
        QCOMPARE(saved["client_name"], Json("Harbor Hotel"));
    }

    void cancelled_import_over_open_project_changes_nothing() {
        const QString import_path = QDir::homePath() + "/atrium.json";
        QVERIFY(json_io::write_file_atomic(import_path, {{"id", 2001}, {"name", "Other Atrium"}},
                                           json_io::TextMode::AsciiEscaped));
        const QString stored_path = *storage->project_file_path(2001);
        const Json before = test::read_json(stored_path);
        // The number of backups is noted as well, so a cancelled import may not even leave a
        // backup behind.
        const size_t backups = storage->get_project_backups(2001).size();
        MainWindow window(*storage);
        QVERIFY(window.load_project(2001));

        DialogScript dialogs;
        dialogs.choose_file(import_path);
        dialogs.answer("Cancel");
        // The result is true although the replacement was declined. Cancelling the earlier prompt
        // about unsaved changes makes the same method return false, so the result does not tell
        // whether a project was imported.
        QVERIFY(window.on_open_project());
        QCOMPARE(dialogs.titles(), (QStringList{"Open Project", "Import Project"}));
        QCOMPARE(test::read_json(stored_path), before);
        QCOMPARE(storage->get_project_backups(2001).size(), backups);
        QCOMPARE(window.project_manager().get_current_project_data()->name(),
                 QStringLiteral("Atrium"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez - Atrium"));
    }

    void import_over_open_project_warns_of_unsaved_edits() {
        const QString import_path = QDir::homePath() + "/atrium.json";
        QVERIFY(json_io::write_file_atomic(import_path, {{"id", 2001}, {"name", "Other Atrium"}},
                                           json_io::TextMode::AsciiEscaped));
        MainWindow window(*storage);
        QVERIFY(window.load_project(2001));
        window.project_manager().mark_modified();

        DialogScript dialogs;
        dialogs.choose_file(import_path);
        dialogs.answer("Cancel");
        // The button is clicked without going back first, because leaving the editor with edits
        // would raise a prompt of its own.
        window.project_tab()->import_button()->click();
        QCOMPARE(dialogs.titles(), (QStringList{"Open Project", "Import Project"}));
        // The last dialog is the question about replacing the project. Only the end of its message
        // is checked, where the warning about the open edits stands.
        QVERIFY(dialogs.seen().last().message.endsWith(
            QStringLiteral("unsaved changes; they will be lost.")));
        // Declining the import keeps the edits pending, so the user can still save them.
        QVERIFY(window.project_manager().has_unsaved_changes());
    }
};

// The include below supplies the meta-object code for the test class and therefore has to follow
// its definition.
DZ_TEST_MAIN(TestMainWindowNavigation)
#include "tst_main_window_navigation.moc"
