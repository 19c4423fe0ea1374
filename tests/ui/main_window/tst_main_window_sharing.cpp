/*
 * Runs a MainWindow against a fresh storage holding one written project and checks what it does
 * when that project is locked by another holder, rewritten on disk behind the window, or has a
 * recovery copy waiting. Dialogs are answered by a DialogScript, which also records what they
 * showed, so an answer has to be queued before the call that opens its dialog. Outcomes are
 * checked in the window's title, status label and manager, and on disk, where raw bytes prove a
 * file untouched and a reload through Storage shows what was written.
 */
#include "core/document/project_manager.h"
#include "core/persistence/project_lock.h"
#include "core/persistence/storage.h"
#include "support/dialog_script.h"
#include "support/file_bytes.h"
#include "support/test_env.h"
#include "ui/editor/navigation_bar.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/main_window/tab_manager.h"
#include "ui/plotter/plotter_tab.h"
#include "ui/zones/zones_tab.h"

#include <QLabel>

using namespace divuzez;
using divuzez::test::DialogScript;
using divuzez::test::file_bytes;

namespace {

// The recovery test spells this number out in the name 1001.recovery, so the two have to change
// together.
constexpr qint64 PROJECT_ID = 1001;

// Edits through the design document, which leaves the project with unsaved changes; the Cancel
// rows below check that these survive.
void add_zone(ProjectManager& manager, const char* id) {
    ZoneRecord zone;
    zone.set_id(id);
    manager.design().add_zone(zone, "Draw Zone");
}

// An empty optional or a document without zone data gives an empty list, so a failed load shows as
// a mismatch with {"mine"} instead of a crash.
QStringList zone_ids(const std::optional<ProjectDocument>& document) {
    QStringList ids;
    if (document && document->zones_data()) {
        for (const ZoneRecord& zone : document->zones_data()->zones())
            ids << zone.id_text();
    }
    return ids;
}

} // namespace

// The window's side of one project in two editors, of a file changed under
// the window, and of work left by a run that did not close its project.
class TestMainWindowSharing : public QObject {
    Q_OBJECT

    std::unique_ptr<Storage> storage;
    QString file;

private slots:
    // Qt Test calls this before each test function and each data row, so a row that overwrites the
    // project cannot affect the next. The path is dereferenced unchecked and is therefore asked
    // for after the project is written.
    void init() {
        storage = test::fresh_storage();
        test::write_project(*storage, PROJECT_ID, "The Copper Table");
        file = *storage->project_file_path(PROJECT_ID);
    }

    void cleanup() { storage.reset(); }

    void project_open_elsewhere_opens_read_only_or_not_at_all() {
        // Stays in scope to the end of the test, so the lock is held through both attempts to open
        // and both saves.
        ProjectLock elsewhere(file);
        QCOMPARE(elsewhere.try_lock(), ProjectLock::Result::Acquired);
        MainWindow window(*storage);
        DialogScript dialogs;
        dialogs.answer("Cancel");
        QVERIFY(!window.load_project(PROJECT_ID));
        QCOMPARE(dialogs.seen().size(), 1);
        QCOMPARE(dialogs.seen()[0].title, QString("Project Open Elsewhere"));
        QVERIFY2(dialogs.seen()[0].message.startsWith(
                     "'The Copper Table' is already open for editing: " +
                     ProjectLock::holder(file)->describe()),
                 qPrintable(dialogs.seen()[0].message));
        QVERIFY(window.project_manager().get_current_project_id().is_null());

        dialogs.answer("Open Read-Only");
        QVERIFY(window.load_project(PROJECT_ID));
        QCOMPARE(window.windowTitle(), QString("Divuzez - The Copper Table (Read-Only)"));
        add_zone(window.project_manager(), "mine");
        // Read after the edit and before the first save, so the comparisons below cover what the
        // two saves do to the file.
        const QByteArray original = file_bytes(file);

        // Saving over it is refused; the work can go into a copy instead.
        dialogs.answer("Cancel");
        QVERIFY(!window.on_save());
        QCOMPARE(dialogs.seen().last().title, QString("Read-Only Project"));
        QCOMPARE(file_bytes(file), original);
        dialogs.answer("Save as Copy");
        QVERIFY(window.on_save());
        QCOMPARE(file_bytes(file), original);
        // Saving as a copy makes the copy the current project, which is how its id is found here;
        // the title drops its read-only mark for the same reason.
        const Json copy_id = window.project_manager().get_current_project_id();
        QCOMPARE(zone_ids(storage->load_project(copy_id)), QStringList{"mine"});
        QCOMPARE(window.windowTitle(), QString("Divuzez - The Copper Table (Copy)"));
        // Four answers were queued, and none left over means that four dialogs took them: two on
        // opening and two on saving.
        QCOMPARE(dialogs.unused_answers(), 0);
    }

    void file_changed_on_disk_is_noticed_before_saving_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("from_plotter"); // the plotter's Save Layout
        QTest::newRow("overwrite") << "Overwrite" << false;
        QTest::newRow("save as copy") << "Save as Copy" << false;
        QTest::newRow("reload") << "Reload" << false;
        QTest::newRow("cancel") << "Cancel" << false;
        // Cancel has a second row because the plotter's Save Layout is another way to save and has
        // to raise the same dialog.
        QTest::newRow("cancel, plotter") << "Cancel" << true;
    }
    void file_changed_on_disk_is_noticed_before_saving() {
        QFETCH(QString, answer);
        QFETCH(bool, from_plotter);
        MainWindow window(*storage);
        QVERIFY(window.load_project(PROJECT_ID));
        add_zone(window.project_manager(), "mine");
        // The command-line tool (with --force) writes the file meanwhile.
        test::write_project(*storage, PROJECT_ID, "Changed Elsewhere");
        // The bytes of the outside write, which must survive each answer except Overwrite.
        const QByteArray theirs = file_bytes(file);

        DialogScript dialogs;
        dialogs.answer(answer);
        const bool saved = from_plotter ? window.plotter_tab()->on_save_layout() : window.on_save();
        QCOMPARE(dialogs.seen().size(), 1);
        QCOMPARE(dialogs.seen()[0].title, QString("Project Changed on Disk"));
        QVERIFY(dialogs.seen()[0].message.startsWith(
            "'The Copper Table' was changed on disk by another program"));
        QCOMPARE(dialogs.seen()[0].buttons,
                 QStringList({"Cancel", "Reload", "Save as Copy", "Overwrite"}));
        const ProjectManager& manager = window.project_manager();
        const std::optional<ProjectDocument> on_disk = storage->load_project(PROJECT_ID);
        if (answer == "Overwrite") {
            QVERIFY(saved);
            QCOMPARE(on_disk->name(), QString("The Copper Table"));
            QCOMPARE(zone_ids(on_disk), QStringList{"mine"});
        } else {
            QCOMPARE(file_bytes(file), theirs);
        }
        if (answer == "Save as Copy") {
            QVERIFY(saved);
            QVERIFY(manager.get_current_project_id() != Json(PROJECT_ID));
            QCOMPARE(zone_ids(storage->load_project(manager.get_current_project_id())),
                     QStringList{"mine"});
        }
        if (answer == "Reload") {
            // Reloading counts as not saved: the zone "mine" is dropped, the name written outside
            // is taken over and nothing is left to save.
            QVERIFY(!saved);
            QCOMPARE(window.status_label()->text(), QString("Project loaded"));
            QCOMPARE(window.windowTitle(), QString("Divuzez - Changed Elsewhere"));
            QVERIFY(!manager.has_unsaved_changes());
            QVERIFY(window.project_manager().design().zones().empty());
        }
        if (answer == "Cancel") {
            QVERIFY(!saved);
            QVERIFY(manager.has_unsaved_changes());
            // Stopped by the answer, which is no failure.
            QCOMPARE(window.status_label()->text(), QString("Unsaved Changes"));
        }
    }

    void work_left_behind_is_offered_at_start_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("recover") << "Recover";
        QTest::newRow("discard") << "Discard";
        QTest::newRow("dismissed") << DialogScript::REJECT;
    }
    void work_left_behind_is_offered_at_start() {
        QFETCH(QString, answer);
        {
            // The block destroys this manager before the window is built. The zone is never saved
            // to the project, so the recovery copy is what carries it over.
            ProjectManager earlier_run(*storage);
            QVERIFY(earlier_run.load_project(PROJECT_ID));
            add_zone(earlier_run, "unsaved");
            QVERIFY(earlier_run.write_recovery());
        }
        const QString copy = storage->backups_dir() + "/1001.recovery";
        const QByteArray copy_bytes = file_bytes(copy);
        // Taken from the file and not from the clock, so a minute passing between the write and
        // the offer cannot break the comparison.
        const QString time = QFileInfo(copy).lastModified().toString("HH:mm");

        MainWindow window(*storage);
        DialogScript dialogs;
        dialogs.answer(answer);
        window.offer_recovery();
        QCOMPARE(dialogs.seen().size(), 1);
        QCOMPARE(dialogs.seen()[0].title, QString("Recover Unsaved Work"));
        QCOMPARE(dialogs.seen()[0].message,
                 QString("Recover unsaved work of 'The Copper Table' from %1?").arg(time));
        QCOMPARE(dialogs.seen()[0].buttons, QStringList({"Discard", "Recover"}));
        const ProjectManager& manager = window.project_manager();
        if (answer == "Recover") {
            QVERIFY(window.tab_manager().is_editor_visible());
            QVERIFY(manager.has_unsaved_changes());
            QCOMPARE(window.status_label()->text(), QString("Unsaved Changes"));
            QVERIFY(window.zones_tab()->toolbar()->is_modified());
            QCOMPARE(QByteArray::fromStdString(
                         window.project_manager().get_current_project_data()->dump_text()),
                     copy_bytes);
            QVERIFY(QFileInfo::exists(copy));
        } else {
            QVERIFY(manager.get_current_project_id().is_null());
            // Discard and a dismissed dialog both leave no project open; they differ in that
            // Discard removes the copy while dismissing keeps it for later.
            QCOMPARE(QFileInfo::exists(copy), answer != "Discard");
        }
    }
};

DZ_TEST_MAIN(TestMainWindowSharing)
#include "tst_main_window_sharing.moc"
