/*
 * Builds real main windows on a temporary project store and checks loading, saving, closing and
 * window geometry by what a user would notice: title, status text, dialogs and file contents. The
 * store is renewed before every test and released after it, while the windows are locals of the
 * test. Replies to dialogs are queued in a DialogScript before the action that raises them,
 * because the dialogs come up inside that action. Saved results are read back from disk rather
 * than from the window. A slot ending in _data supplies the rows for the slot of the same name
 * without that ending.
 */
#include "core/document/project_manager.h"
#include "core/persistence/storage.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/support/atomic_file.h"
#include "support/dialog_script.h"
#include "support/file_bytes.h"
#include "support/test_env.h"
#include "ui/editor/navigation_bar.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/main_window/messages.h"
#include "ui/main_window/tab_manager.h"
#include "ui/plotter/plotter_tab.h"
#include "ui/plotter/speaker_view.h"
#include "ui/plotter_panels/zone_selection_manager.h"
#include "ui/zones/zones_tab.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <cerrno>
#include <optional>

using namespace divuzez;
using divuzez::test::DialogScript;
using divuzez::test::file_bytes;

namespace {

QString status(const MainWindow& window) {
    return window.status_label()->text();
}

// Marks the open project as edited by the user.
void edit(MainWindow& window) {
    window.project_manager().mark_modified();
}

// Makes saving the open project fail: its document now carries an id that
// cannot name a project file, which storage refuses.
void break_saving(MainWindow& window) {
    // Call this after load_project, since it changes whichever document is open at that moment.
    // Only the copy in memory gets the bad id; the project's file keeps its good one.
    window.project_manager().get_current_project_data()->set("id", "../broken");
}

// Sends the close event directly instead of calling close(), so the window need not be shown and
// can be asked several times. A QCloseEvent starts out accepted, so a false result means the
// window refused it explicitly.
bool try_close(MainWindow& window) {
    QCloseEvent event;
    QCoreApplication::sendEvent(&window, &event);
    return event.isAccepted();
}

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around every test and every data
// row. Windows are built on *storage, so the store has to outlive them.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<Storage> storage;

private slots:
    // Two projects are written so that a test can have 1001 open and then try to switch to 1002.
    void init() {
        storage = test::fresh_storage();
        test::write_project(*storage, 1001, "Atrium");
        test::write_project(*storage, 1002, "Bistro");
    }

    // By now the windows local to the test are destroyed, so nothing still uses the store when it
    // goes.
    void cleanup() { storage.reset(); }

    void starts_on_the_project_list() {
        MainWindow window(*storage);
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez"));
        QCOMPARE(status(window), QStringLiteral("Ready"));
        QCOMPARE(window.minimumSize(), QSize(1200, 800));
        QVERIFY(!window.tab_manager().is_editor_visible());
        QVERIFY(!window.project_manager().has_unsaved_changes());
        QVERIFY(!window.closing_application());
        // The editor pages are built once the first frame is on screen.
        QVERIFY(!window.tab_manager().editor_pages_built());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Polls instead of checking once, because the pages are built from the event loop at some
        // point after the window is exposed, not inside show().
        QTRY_VERIFY(window.tab_manager().editor_pages_built());
        QVERIFY(window.tab_manager().initialization_complete());
    }

    // The window is never shown here, so the editor pages have to be ready without waiting for a
    // first frame.
    void load_project_opens_the_editor() {
        MainWindow window(*storage);
        QVERIFY(window.load_project(1001));
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez - Atrium"));
        QCOMPARE(status(window), QStringLiteral("Project loaded"));
        QVERIFY(window.tab_manager().is_editor_visible());
        // Each editor page has its own toolbar, so the project name and the modified mark have to
        // be right in both.
        for (EditorPage* page :
             std::initializer_list<EditorPage*>{window.zones_tab(), window.plotter_tab()}) {
            QCOMPARE(page->toolbar()->project_name(), QStringLiteral("Atrium"));
            QVERIFY(!page->toolbar()->is_modified());
        }
        // The project was loaded by the number 1001, but the pages report the id as text.
        QCOMPARE(window.zones_tab()->current_project_id(), QStringLiteral("1001"));
        QCOMPARE(window.plotter_tab()->current_project_id(), QStringLiteral("1001"));
        QVERIFY(!window.project_manager().has_unsaved_changes());
    }

    // The ids are written as JSON text so that one string column can carry different types: 999
    // parses to a number, null to a JSON null and the quoted path to a string.
    void load_project_failures_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("deleted file") << "999";
        QTest::newRow("null id") << "null";
        QTest::newRow("id naming no file") << "\"../settings\"";
    }

    // A load that cannot succeed returns false, stays on the project list and opens no dialog.
    void load_project_failures() {
        QFETCH(QString, id);
        MainWindow window(*storage);
        DialogScript dialogs;
        QVERIFY(!window.load_project(Json::parse(id.toStdString())));
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez"));
        QVERIFY(!window.tab_manager().is_editor_visible());
        QVERIFY(dialogs.seen().isEmpty());
        // For the null id the test makes no demand on the status text; the other two rows must
        // report the failure there.
        if (id != "null") {
            QCOMPARE(status(window), QStringLiteral("Failed to load project"));
        }
    }

    // A failed load does not keep the previous title: Atrium is open, then loading 4242 fails and
    // the title drops back to the bare application name.
    void failed_load_after_success_resets_title() {
        MainWindow window(*storage);
        QVERIFY(window.load_project(1001));
        QVERIFY(!window.load_project(4242));
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez"));
        QCOMPARE(status(window), QStringLiteral("Failed to load project"));
    }

    void edits_show_unsaved_changes_and_save_clears_them() {
        MainWindow window(*storage);
        QVERIFY(window.load_project(1001));
        // The new description is looked for in the file at the end, which shows that the save
        // wrote the contents and did not merely clear the modified marks.
        window.project_manager().get_current_project_data()->set("description", "Lobby speakers");
        edit(window);
        QCOMPARE(status(window), QStringLiteral("Unsaved Changes"));
        QVERIFY(window.zones_tab()->toolbar()->is_modified());
        QVERIFY(window.plotter_tab()->toolbar()->is_modified());

        // No answer is queued, because a successful save must not open a dialog.
        DialogScript dialogs;
        QVERIFY(window.on_save());
        QCOMPARE(status(window), QStringLiteral("Project saved"));
        QVERIFY(!window.project_manager().has_unsaved_changes());
        QVERIFY(!window.zones_tab()->toolbar()->is_modified());
        QVERIFY(dialogs.seen().isEmpty());
        const Json saved = test::read_json(storage->project_file_path(1001).value());
        QCOMPARE(saved.value("description", ""), std::string("Lobby speakers"));
    }

    // With no project open, on_save returns false and tells the user through the status bar alone.
    // A failed write of an open project, by contrast, raises a Save Error dialog.
    void save_without_project_reports_failure_quietly() {
        MainWindow window(*storage);
        DialogScript dialogs;
        QVERIFY(!window.on_save());
        QCOMPARE(status(window), QStringLiteral("Save failed"));
        QVERIFY(dialogs.seen().isEmpty());
    }

    void save_keeps_stored_layouts() {
        // These entries are deliberately sparse: the speaker has just x and y, and the
        // obstructions form an array instead of a map keyed by id. The plotter is not used, so a
        // save has to hand both layouts back exactly as they were stored.
        const Json layouts = {{"speaker_layout", {{"7", {{"s1", {{"x", 10.0}, {"y", 20.0}}}}}}},
                              {"obstruction_layout", {{"7", Json::array({{{"type", "column"}}})}}}};
        test::write_project(*storage, 1003, "Hall", layouts);
        MainWindow window(*storage);
        QVERIFY(window.load_project(1003));
        edit(window);
        QVERIFY(window.on_save());
        const Json saved = test::read_json(storage->project_file_path(1003).value());
        QCOMPARE(saved.at("speaker_layout"), layouts.at("speaker_layout"));
        QCOMPARE(saved.at("obstruction_layout"), layouts.at("obstruction_layout"));
    }

    // Adds a speaker through the plotter, then checks that the save picks up the new speaker and
    // leaves the obstruction layout as it was.
    void save_writes_the_layouts_as_edited() {
        // The outline measures 600 by 400, so the stored speaker at 100,100, the obstruction at
        // 300,300 and the speaker added later at 200,200 all lie inside it.
        const Json square = Json::array({{0, 0}, {600, 0}, {600, 400}, {0, 400}});
        const Json stored = {
            {"zones_data",
             {{"zones", Json::array({{{"id", 7}, {"name", "Hall"}, {"points", square}}})}}},
            {"speaker_layout",
             {{"7", {{"s1", {{"id", "s1"}, {"position", {100, 100}}, {"type", "In-Ceiling"}}}}}}},
            {"obstruction_layout",
             {{"7", {{"o1", {{"id", "o1"}, {"position", {300, 300}}, {"type", "Column"}}}}}}}};
        test::write_project(*storage, 1004, "Hall", stored);
        MainWindow window(*storage);
        QVERIFY(window.load_project(1004));
        PlotterTab* plotter = window.plotter_tab();
        // The zone is chosen before the edit so that the plotter is working on zone 7. Choosing it
        // also affects the saved zone id, which the last check relies on.
        QVERIFY(plotter->zone_selection_manager()->select_zone_by_id(QStringLiteral("7")));
        QSignalSpy changed(plotter, &PlotterTab::speaker_layout_changed);
        SpeakerView* view = plotter->speaker_view();
        // The speaker is added inside the edit_speakers call, which is given the zone and a name
        // for the edit. One stored speaker plus this one gives the two counted in the saved file.
        window.project_manager().design().edit_speakers(
            QStringLiteral("7"), QStringLiteral("Place Speaker"),
            [&] { view->speaker_data_manager()->add_speaker(200, 200); });
        // One signal is enough; the test does not fix how often a single edit is announced.
        QVERIFY(changed.count() >= 1);
        QVERIFY(window.project_manager().has_unsaved_changes());
        QVERIFY(window.on_save());
        const Json saved = test::read_json(storage->project_file_path(1004).value());
        QCOMPARE(saved.at("speaker_layout").at("7").size(), 2u);
        QCOMPARE(saved.at("obstruction_layout"), stored.at("obstruction_layout"));
        // The integer zone id became text when the zone was chosen.
        QCOMPARE(saved.at("zones_data").at("zones").at(0).at("id"), Json("7"));
    }

    void failed_save_alerts_and_keeps_changes_data() {
        QTest::addColumn<bool>("disk_full"); // else the project's id cannot name a file
        QTest::addColumn<QString>("message");
        QTest::newRow("unusable id") << false << "Not saved: the project has no usable id";
        // The %1 is replaced in the test by the project's file path, which is not known until the
        // store exists.
        QTest::newRow("disk full") << true << "Not saved: the disk is full (%1)";
    }

    void failed_save_alerts_and_keeps_changes() {
        QFETCH(bool, disk_full);
        QFETCH(QString, message);
        MainWindow window(*storage);
        QVERIFY(window.load_project(1001));
        // The path and the bytes are taken before saving is made to fail, so the last check can
        // show that the failed save left the old file untouched.
        const QString path = *storage->project_file_path(1001);
        const QByteArray before = file_bytes(path);
        edit(window);
        // The optional lets the write fault be created for the disk full row alone and still last
        // beyond the if, so it is in force when on_save writes.
        std::optional<atomic_file::InjectedWriteFault> full;
        if (disk_full)
            full.emplace(FileWriteResult::Step::Write, ENOSPC);
        else
            break_saving(window);
        DialogScript dialogs;
        dialogs.answer("OK");
        QVERIFY(!window.on_save());
        QCOMPARE(status(window), QStringLiteral("Save failed"));
        QCOMPARE(dialogs.titles(), QStringList({"Save Error"}));
        QCOMPARE(dialogs.seen().first().message,
                 message.contains("%1") ? message.arg(path) : message);
        // The edits stay marked as unsaved, so the user can try again or is asked about them on
        // leaving.
        QVERIFY(window.project_manager().has_unsaved_changes());
        QCOMPARE(file_bytes(path), before);
    }

    // The loaded column says whether project 1002 replaces 1001, and first_saved whether the edit
    // to 1001 reached its file. The two are independent: "don't save" loads without saving.
    void load_with_unsaved_changes_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("break_saving_first");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("first_saved");
        QTest::addColumn<QStringList>("titles");
        const QStringList prompt = {"Unsaved Changes"};
        QTest::newRow("don't save")
            << QStringList{"Don't Save"} << false << true << false << prompt;
        QTest::newRow("cancel") << QStringList{"Cancel"} << false << false << false << prompt;
        // REJECT dismisses the prompt without pressing one of its buttons, which has to count as
        // Cancel.
        QTest::newRow("escape") << QStringList{DialogScript::REJECT} << false << false << false
                                << prompt;
        QTest::newRow("save") << QStringList{"Save"} << false << true << true << prompt;
        const QStringList failed = {"Unsaved Changes", "Save Error", "Save Failed"};
        // A failed save takes three dialogs in a row: Save answers the first prompt, OK closes the
        // error, and the third asks whether to go on regardless.
        QTest::newRow("save fails, load anyway")
            << QStringList{"Save", "OK", "Load Anyway"} << true << true << false << failed;
        QTest::newRow("save fails, cancel")
            << QStringList{"Save", "OK", "Cancel"} << true << false << false << failed;
    }

    void load_with_unsaved_changes() {
        QFETCH(QStringList, answers);
        QFETCH(bool, break_saving_first);
        QFETCH(bool, loaded);
        QFETCH(bool, first_saved);
        QFETCH(QStringList, titles);

        MainWindow window(*storage);
        QVERIFY(window.load_project(1001));
        // This key serves as a marker: whether it appears in the file of 1001 tells a saved edit
        // from a dropped one.
        window.project_manager().get_current_project_data()->set("project_notes", "edited");
        edit(window);

        DialogScript dialogs;
        for (const QString& answer : answers) {
            dialogs.answer(answer);
        }
        // Saving is broken after the first load, which needs the good id, and before the second
        // load, which triggers the save.
        if (break_saving_first) {
            break_saving(window);
        }
        QCOMPARE(window.load_project(1002), loaded);
        QCOMPARE(dialogs.titles(), titles);
        QCOMPARE(dialogs.seen().first().message,
                 QString::fromUtf8(Messages::UNSAVED_CHANGES_LOAD_PROJECT));
        // Together with the list of titles, this shows that the script was used up exactly.
        QCOMPARE(dialogs.unused_answers(), 0);
        QCOMPARE(window.windowTitle(),
                 loaded ? QStringLiteral("Divuzez - Bistro") : QStringLiteral("Divuzez - Atrium"));
        // The file of the first project is checked whichever project ended up open.
        const Json first = test::read_json(storage->project_file_path(1001).value());
        QCOMPARE(first.contains("project_notes"), first_saved);
    }

    void close_with_unsaved_changes_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("break_saving_first");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("titles");
        const QStringList prompt = {"Unsaved Changes"};
        const QStringList failed = {"Unsaved Changes", "Save Error", "Save Failed"};
        QTest::newRow("save") << QStringList{"Save"} << false << true << prompt;
        QTest::newRow("don't save") << QStringList{"Don't Save"} << false << true << prompt;
        QTest::newRow("cancel") << QStringList{"Cancel"} << false << false << prompt;
        QTest::newRow("save fails, stay")
            << QStringList{"Save", "OK", "Stay"} << true << false << failed;
        QTest::newRow("save fails, exit anyway")
            << QStringList{"Save", "OK", "Exit Anyway"} << true << true << failed;
    }

    void close_with_unsaved_changes() {
        QFETCH(QStringList, answers);
        QFETCH(bool, break_saving_first);
        QFETCH(bool, closed);
        QFETCH(QStringList, titles);
        MainWindow window(*storage);
        QVERIFY(window.load_project(1001));
        edit(window);
        if (break_saving_first) {
            break_saving(window);
        }
        DialogScript dialogs;
        for (const QString& answer : answers) {
            dialogs.answer(answer);
        }
        // The same expected value covers the accepted event, the window's closing flag and,
        // further down, the written window settings, so the three cannot drift apart.
        QCOMPARE(try_close(window), closed);
        QCOMPARE(window.closing_application(), closed);
        QCOMPARE(dialogs.titles(), titles);
        QCOMPARE(dialogs.seen().first().message, QString::fromUtf8(Messages::UNSAVED_CHANGES_EXIT));
        // Only the rows with a failing save have more than one title. Index 2 is the third dialog,
        // after the prompt and the save error.
        if (titles.size() > 1) {
            QCOMPARE(dialogs.seen().at(2).message,
                     QStringLiteral("Failed to save changes. Exit anyway?"));
            QCOMPARE(dialogs.seen().at(2).buttons, QStringList({"Stay", "Exit Anyway"}));
        }
        // A refused close keeps the changes; closing writes the window settings.
        const bool saved = answers.first() == "Save" && !break_saving_first;
        // Closing without a successful save leaves the project marked as changed even when the
        // close is accepted. In "save fails, exit anyway" the first answer is Save, but saving is
        // broken, so saved is false and the changes remain.
        QCOMPARE(window.project_manager().has_unsaved_changes(), !saved);
        const Json settings = test::read_json(storage->settings_file());
        // is_object is tested first because value() throws on other JSON types. If the key is
        // absent, the default is a null, which is not a string, so the result is false.
        QCOMPARE(settings.is_object() && settings.value("window_geometry", Json()).is_string(),
                 closed);
    }

    // A refused close must not be remembered as an answer: the second attempt asks again and gets
    // a different reply.
    void cancelled_close_asks_again() {
        MainWindow window(*storage);
        QVERIFY(window.load_project(1001));
        edit(window);
        DialogScript dialogs;
        dialogs.answer("Cancel");
        dialogs.answer("Don't Save");
        QVERIFY(!try_close(window));
        QVERIFY(try_close(window));
        QCOMPARE(dialogs.titles(), QStringList({"Unsaved Changes", "Unsaved Changes"}));
        // Once accepted, a repeated close goes through without a question.
        QVERIFY(try_close(window));
        QCOMPARE(dialogs.seen().size(), 2);
    }

    void close_without_changes_asks_nothing() {
        MainWindow window(*storage);
        DialogScript dialogs;
        QVERIFY(try_close(window));
        QVERIFY(dialogs.seen().isEmpty());
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez"));
    }

    void geometry_round_trip() {
        // Declared outside the block so that it survives the first window, which is closed and
        // destroyed before the settings are read.
        QRect placed;
        {
            MainWindow window(*storage);
            window.setGeometry(40, 50, 1300, 900);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Read back after the window is exposed, since the window system may change the
            // requested geometry. The requested 1300 by 900 is above the minimum of 1200 by 800,
            // so the minimum does not interfere.
            placed = window.geometry();
            QVERIFY(window.close());
        }
        const Json settings = test::read_json(storage->settings_file());
        // Accepts one or more pairs of lowercase hex digits, so an odd number of digits or a
        // capital letter fails.
        const QRegularExpression lowercase_hex(QStringLiteral("^([0-9a-f]{2})+$"));
        for (const char* key : {"window_geometry", "window_state"}) {
            const QString value = QString::fromStdString(settings.at(key).get<std::string>());
            QVERIFY2(lowercase_hex.match(value).hasMatch(), key);
        }
        MainWindow restored(*storage);
        // Only the size is compared; the position is not checked.
        QCOMPARE(restored.size(), placed.size());
    }

    // The rows fail at different stages: bad characters, three digits that cannot form whole
    // bytes, four valid bytes that are no saved geometry, and a number where text is expected.
    void broken_geometry_is_ignored_data() {
        QTest::addColumn<QString>("geometry");
        QTest::newRow("not hex") << "\"zz-not-hex\"";
        QTest::newRow("odd length") << "\"abc\"";
        QTest::newRow("hex but no geometry") << "\"deadbeef\"";
        QTest::newRow("not text") << "12";
    }

    void broken_geometry_is_ignored() {
        QFETCH(QString, geometry);
        // Measured on a temporary window before the broken values are stored, so it is the size a
        // window has without saved geometry.
        const QSize default_size = MainWindow(*storage).size();
        Json settings = storage->load_settings();
        settings["window_geometry"] = Json::parse(geometry.toStdString());
        settings["window_state"] = "not hex either";
        QVERIFY(storage->save_settings(settings));
        MainWindow window(*storage);
        QCOMPARE(window.size(), default_size);
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez"));
    }

    void about_box_shows_version() {
        // The version belongs to the whole application and is not put back, so it stays set for
        // the rest of the run.
        QCoreApplication::setApplicationVersion(QStringLiteral("0.9.3-beta"));
        MainWindow window(*storage);
        DialogScript dialogs;
        dialogs.answer("OK");
        window.on_about();
        QCOMPARE(dialogs.titles(), QStringList({"About Divuzez"}));
        QVERIFY(dialogs.seen().first().message.contains(QStringLiteral("Version 0.9.3-beta")));
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated .moc file has to be
// included here, after the class.
DZ_TEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
