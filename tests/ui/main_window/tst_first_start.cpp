// A first start on an empty library: the project list says what to do, and
// the sample project opens in the editor as a copy of its own.

#include "core/document/design_document.h"
#include "core/document/project_manager.h"
#include "core/floorplan/background_manager.h"
#include "core/persistence/sample_project.h"
#include "core/persistence/storage.h"
#include "support/dialog_script.h"
#include "support/file_bytes.h"
#include "support/test_env.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/main_window/menu_manager.h"
#include "ui/main_window/tab_manager.h"
#include "ui/projects/empty_library_widget.h"
#include "ui/projects/project_tab.h"
#include "ui/zones/zones_tab.h"
#include "ui/zones/zones_view.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

using namespace divuzez;
using divuzez::test::file_bytes;

namespace {

// Menu texts mark their shortcut letter with '&', so the mark is stripped before comparing; text()
// returns a copy, and the action itself stays as it is. Gives null when no entry matches.
QAction* help_action(const MainWindow& window, const QString& text) {
    for (QAction* action : window.menu_manager().help_menu()->actions()) {
        if (action->text().remove('&') == text) {
            return action;
        }
    }
    return nullptr;
}

int library_size(const Storage& storage) {
    return int(storage.get_project_summaries().size());
}

} // namespace

// Each window is a local built on *storage, so it is destroyed before cleanup() resets the
// storage. Keeping a window as a member would break that order.
class TestFirstStart : public QObject {
    Q_OBJECT

    std::unique_ptr<Storage> storage;

private slots:
    // Runs before each test function and again for each data row, so both rows of the sample test
    // start from an empty library.
    void init() { storage = test::fresh_storage(); }
    void cleanup() { storage.reset(); }

    void empty_library_says_what_to_do() {
        MainWindow window(*storage);
        ProjectTab* browser = window.project_tab();
        EmptyLibraryWidget* empty = browser->empty_library();
        // The window is never shown, so isVisible() would be false for both widgets; isVisibleTo()
        // asks whether the widget would appear if the browser did.
        QVERIFY(empty->isVisibleTo(browser));
        QVERIFY(!browser->project_list()->isVisibleTo(browser));
        QCOMPARE(empty->new_button()->text(), QStringLiteral("New Project"));
        QCOMPARE(empty->sample_button()->text(), QStringLiteral("Open Sample Project"));
        QVERIFY(!empty->findChildren<QLabel*>().isEmpty());
        // "New Project" asks for the new project's details, as the list's button does.
        test::DialogScript dialogs;
        // The DialogScript has to exist before the click, otherwise the modal dialog would wait
        // for a user.
        empty->new_button()->click();
        QCOMPARE(dialogs.seen().size(), 1);
        QCOMPARE(dialogs.seen().first().class_name, QStringLiteral("ProjectDialog"));

        // Once the library holds a project the list takes the place again.
        test::write_project(*storage, 2001, "Atrium");
        // The project was written straight to the storage, past the window, so the browser has to
        // be told to read the library again.
        browser->load_projects();
        QVERIFY(!empty->isVisibleTo(browser));
        QVERIFY(browser->project_list()->isVisibleTo(browser));
    }

    void sample_opens_in_the_editor_data() {
        QTest::addColumn<bool>("from_menu");
        QTest::newRow("empty library's button") << false;
        QTest::newRow("Help menu") << true;
    }
    void sample_opens_in_the_editor() {
        QFETCH(bool, from_menu);
        // Read before the sample is opened, so that the last check compares against the bytes as
        // they were.
        const QByteArray shipped = file_bytes(sample_project::shipped_file());
        MainWindow window(*storage);
        if (from_menu) {
            QAction* action = help_action(window, QStringLiteral("Open Sample Project"));
            QVERIFY(action != nullptr);
            action->trigger();
        } else {
            window.project_tab()->empty_library()->sample_button()->click();
        }

        QVERIFY(window.tab_manager().is_editor_visible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez - The Copper Table"));
        ProjectManager& manager = window.project_manager();
        QVERIFY(manager.get_current_project_id() !=
                json_io::parse(shipped.toStdString())->at("id"));
        QCOMPARE(library_size(*storage), 1);
        DesignDocument& design = manager.design();
        QCOMPARE(design.zones().size(), 3);
        for (const ZoneRecord& zone : design.zones()) {
            // A zone without an entry in the speaker layout falls back to an empty object and so
            // fails this check instead of raising an error.
            QVERIFY(!design.speaker_layout()
                         .value(zone.id_text().toStdString(), Json::object())
                         .empty());
        }
        BackgroundManager& plan = window.zones_tab()->zones_view()->background_manager();
        QCOMPARE(plan.get_background_size(), QSize(1680, 1140));
        // The plan must be a file inside the library; a path to a shipped image would leave the
        // copy depending on a file outside it.
        QVERIFY(window.zones_tab()->zones_view()->floor_plan_path()->startsWith(
            storage->projects_dir()));
        QVERIFY(!manager.has_unsaved_changes());

        // The copy is the user's to change; the shipped file is never touched.
        window.back_to_projects();
        QVERIFY(!window.project_tab()->empty_library()->isVisibleTo(window.project_tab()));
        QCOMPARE(file_bytes(sample_project::shipped_file()), shipped);
    }

    void sample_that_cannot_be_added_is_reported() {
        MainWindow window(*storage);
        // An ordinary file takes the place of the projects folder, so nothing can be created under
        // that path. Unlike removed write permission, this stops root too.
        QVERIFY(QDir(storage->projects_dir()).removeRecursively());
        QFile blocker(storage->projects_dir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        test::DialogScript dialogs;
        QVERIFY(!window.on_open_sample_project());
        QCOMPARE(dialogs.titles(), QStringList({"Sample Project"}));
        QVERIFY(
            dialogs.seen().first().message.startsWith("The sample project could not be opened: "));
        QVERIFY(!window.tab_manager().is_editor_visible());
        // A failed attempt must not leave a half-opened project behind as the current one.
        QVERIFY(window.project_manager().get_current_project_id().is_null());
    }

    void cancelled_prompt_adds_nothing() {
        test::write_project(*storage, 2001, "Atrium");
        MainWindow window(*storage);
        QVERIFY(window.load_project(2001));
        // Gives the open project a pending change, so that opening the sample has to ask first.
        window.project_manager().mark_modified();
        test::DialogScript dialogs;
        dialogs.answer("Cancel");
        QVERIFY(!window.on_open_sample_project());
        QCOMPARE(dialogs.titles(), QStringList({"Unsaved Changes"}));
        // Still just "Atrium": the sample must not reach the library when the question is
        // cancelled.
        QCOMPARE(library_size(*storage), 1);
        QCOMPARE(window.project_manager().get_current_project_id(), Json(2001));
        QVERIFY(window.project_manager().has_unsaved_changes());
    }
};

// DZ_TEST_MAIN redirects HOME before any test runs. fresh_storage() relies on that, because it
// deletes the .Zariduvi folder of whatever home is set.
DZ_TEST_MAIN(TestFirstStart)
#include "tst_first_start.moc"
