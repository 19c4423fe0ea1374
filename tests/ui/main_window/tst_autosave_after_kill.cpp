/*
 * Plays one crash and recovery through three processes that share this test's temporary home: a
 * child that edits and autosaves, the real program started after it, and a MainWindow in the test
 * itself. Each stage works on the files the one before left behind, so their order is fixed. Byte
 * comparisons of the project file and its recovery copy tie the stages together, and both child
 * processes are ended by SIGKILL so that no shutdown code can tidy up.
 */
#include "core/document/project_manager.h"
#include "core/persistence/project_lock.h"
#include "core/persistence/storage.h"
#include "support/dialog_script.h"
#include "support/file_bytes.h"
#include "support/test_env.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"

#include <QProcess>
#include <csignal>

using namespace divuzez;
using divuzez::test::DialogScript;
using divuzez::test::file_bytes;

namespace {

constexpr qint64 PROJECT_ID = 1001;

QString program(const char* name) {
    return QCoreApplication::applicationDirPath() + "/" + name;
}

void kill_hard(QProcess& process) {
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    // Waiting also reaps the process, so its pid is gone before a later step looks at the lock it
    // held.
    process.waitForFinished(10000);
}

QString todays_log() {
    return QDir::homePath() + "/Zariduvi/logs/app_" + QDate::currentDate().toString("yyyyMMdd") +
           ".log";
}

} // namespace

// Unsaved work survives a kill: the window's autosave keeps a recovery copy,
// the program started again offers it, and recovering gives back exactly
// what was being edited.
class TestAutosaveAfterKill : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        for (const char* name : {"autosave_child", "divuzez"}) {
            if (!QFileInfo(program(name)).isExecutable())
                QFAIL(qPrintable("build it first: " + program(name)));
        }
    }

    void killed_program_offers_its_unsaved_work_back() {
        std::unique_ptr<Storage> storage = test::fresh_storage();
        test::write_project(*storage, PROJECT_ID, "The Copper Table");
        const QString project_file = *storage->project_file_path(PROJECT_ID);
        // The file name repeats PROJECT_ID as text; the two have to change together.
        const QString copy_file = storage->backups_dir() + "/1001.recovery";
        const QByteArray saved_bytes = file_bytes(project_file);

        // An edited window, killed after its autosave ran.
        QProcess editor;
        editor.start(program("autosave_child"), {QString::number(PROJECT_ID)});
        QVERIFY(editor.waitForStarted());
        QByteArray said;
        // Output can arrive in pieces, so it is gathered until the word is complete. The wait
        // fails after 30 s without output or when the child exits, which ends the loop and leaves
        // the check below to report what was said.
        while (!said.contains("edited") && editor.waitForReadyRead(30000))
            said += editor.readAllStandardOutput();
        QVERIFY2(said.contains("edited"), said.constData());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy_file), 10000);
        QTest::qWait(200); // a write under way finishes
        // Read before the kill, so the comparison after it shows that dying changed nothing.
        const QByteArray copy_bytes = file_bytes(copy_file);
        kill_hard(editor);
        QCOMPARE(editor.exitStatus(), QProcess::CrashExit);
        // Autosave must write to the copy alone; the project file still holds the last real save.
        QCOMPARE(file_bytes(project_file), saved_bytes);
        QCOMPARE(file_bytes(copy_file), copy_bytes);
        const Json copy = json_io::parse(copy_bytes.toStdString()).value();
        QCOMPARE(copy["zones_data"]["zones"][0]["id"], Json("unsaved work"));
        QVERIFY(QFileInfo::exists(ProjectLock::lock_path_for(project_file))); // left behind

        // The program itself, started again, asks about the work.
        QProcess next_start;
        // A process environment set here replaces the inherited one, so it starts from the full
        // current set, which carries the temporary HOME.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        next_start.setProcessEnvironment(env);
        next_start.start(program("divuzez"), {});
        QVERIFY(next_start.waitForStarted());
        const QByteArray offer = "Offering to recover unsaved work of " + copy_file.toUtf8();
        QTRY_VERIFY_WITH_TIMEOUT(file_bytes(todays_log()).contains(offer), 60000);
        // It runs with the shipped configuration's interval.
        QVERIFY(file_bytes(todays_log()).contains("Autosave interval: 300 s"));
        kill_hard(next_start);
        // The offer went unanswered, so the work must still be there for the next start.
        QCOMPARE(file_bytes(copy_file), copy_bytes);

        // Answering Recover gives the work back exactly, as unsaved changes.
        MainWindow window(*storage);
        DialogScript dialogs;
        dialogs.answer("Recover");
        window.offer_recovery();
        QCOMPARE(dialogs.seen().size(), 1);
        QCOMPARE(dialogs.seen()[0].message,
                 QString("Recover unsaved work of 'The Copper Table' from %1?")
                     .arg(QFileInfo(copy_file).lastModified().toString("HH:mm")));
        ProjectManager& manager = window.project_manager();
        QVERIFY(manager.has_unsaved_changes());
        // Comparing the dumped text with the file's bytes also catches a changed number format,
        // which comparing JSON values could miss.
        QCOMPARE(QByteArray::fromStdString(manager.get_current_project_data()->dump_text()),
                 copy_bytes);
        // The killed window's lock was stale and is this window's now.
        QCOMPARE(json_io::read_file(ProjectLock::lock_path_for(project_file)).value()["pid"],
                 Json(QCoreApplication::applicationPid()));

        QVERIFY(window.on_save());
        // Once the work is in the project file the copy must go, or it could be offered again.
        QVERIFY(!QFileInfo::exists(copy_file));
        const std::optional<ProjectDocument> saved = storage->load_project(PROJECT_ID);
        QCOMPARE(saved->value("zones_data"), copy["zones_data"]);
    }
};

DZ_TEST_MAIN(TestAutosaveAfterKill)
#include "tst_autosave_after_kill.moc"
