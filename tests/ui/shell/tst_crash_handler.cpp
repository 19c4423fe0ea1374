/*
 * Checks how failures become crash reports, log lines and a message box. Exceptions are followed
 * in this process: they go from describe_exception or dispatch_guarded to a CrashHandler, whose
 * dialog is replaced by a runner that records it. Fatal signals would end the test itself, so they
 * are raised in the separate program fatal_signal_child, and its exit state and report are
 * examined afterwards. The installed handler and the dialog runner outlive a single test, so a
 * test that expects a dialog sets its runner first.
 */
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/shell/crash_handler.h"

#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <stdexcept>

using namespace divuzez;

namespace {

// What the application object does with a failure escaping an event handler.
template <typename Handler> bool dispatch_guarded(Handler handler) {
    // Passes on the handler's own result and turns anything thrown into false. The exception has
    // to be picked up inside the catch block, since std::current_exception() gives null once the
    // block has ended.
    try {
        return handler();
    } catch (...) {
        report_escaped_failure(std::current_exception());
        return false;
    }
}

// Holds copies of what the message box shows, so a test can look at them after the box is gone.
// The recording runner fills the fields by position, so the two must keep the same order.
struct ShownDialog {
    QString title, text, informative, detailed;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Replaces the crash dialog's exec() by recording what it would show.
QList<ShownDialog>& record_dialogs() {
    // There is one list for all tests, emptied by each call. Being static, it can be used by the
    // runner without a capture and stays valid as long as the runner is installed.
    static QList<ShownDialog> shown;
    shown.clear();
    CrashHandler::set_dialog_runner([](QMessageBox& box) {
        shown.append({box.windowTitle(), box.text(), box.informativeText(), box.detailedText(),
                      box.icon(), box.standardButtons()});
    });
    return shown;
}

QStringList crash_files(const QString& app_dir) {
    // A missing folder gives an empty list, the same as a folder without reports.
    return QDir(app_dir + "/crashes").entryList({"crash_*.log"}, QDir::Files);
}

QStringList read_lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n');
}

void age_file(const QString& path, int seconds) {
    // Qt can change the times of a file only while it is open, which is why it is opened although
    // nothing is written.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                     QFileDevice::FileModificationTime);
}

// A type of its own shows that a failure is described by its real class, including the unnamed
// namespace, and not by the base class through which it could be caught.
class CustomFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace

class TestCrashHandler : public QObject {
    Q_OBJECT
private slots:
    void report_text_layout() {
        // The 125 milliseconds must appear as .125000, because the timestamp has six digits after
        // the point. The stamp for file names drops the fraction and gives 20250301_142233.
        const QDateTime time(QDate(2025, 3, 1), QTime(14, 22, 33, 125));
        const QStringList lines = crash_report_text(time, "std::runtime_error: boom").split('\n');
        QCOMPARE(lines.at(0), QString("Divuzez Crash Report"));
        QCOMPARE(lines.at(1), QString("Timestamp: 2025-03-01T14:22:33.125000"));
        QVERIFY(QRegularExpression("^Qt Version: \\d+\\.\\d+").match(lines.at(2)).hasMatch());
        QCOMPARE(lines.at(3), QString("Platform: linux"));
        QCOMPARE(lines.at(4), QString(50, '='));
        // The failure stands at index 5, after four heading lines and the rule of equals signs.
        // The other tests look for it at the same place.
        QCOMPARE(lines.at(5), QString("std::runtime_error: boom"));
        QCOMPARE(crash_stamp(time), QString("20250301_142233"));
    }

    void describes_failures_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("standard") << 0 << "std::runtime_error"
                                  << "boom";
        QTest::newRow("derived") << 1 << "(anonymous namespace)::CustomFailure"
                                 << "custom";
        QTest::newRow("not an exception class") << 2 << "int"
                                                << "unknown failure of type int";
    }
    void describes_failures() {
        QFETCH(int, which);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        std::exception_ptr failure;
        try {
            if (which == 0)
                throw std::runtime_error("boom");
            if (which == 1)
                throw CustomFailure("custom");
            // Reached when neither condition above held, so the last row throws a plain int. It
            // carries no message, and the description has to build one from the type.
            throw 42;
        } catch (...) {
            // The pointer keeps the exception alive after the catch block, so it can be described
            // outside.
            failure = std::current_exception();
        }
        const FailureInfo info = describe_exception(failure);
        QCOMPARE(info.kind, kind);
        QCOMPARE(info.message, message);
        QVERIFY(!info.trace.isEmpty());
        QVERIFY(format_failure(info).startsWith(kind + ": " + message + "\nCall stack"));
    }

    void crash_writes_report_and_shows_dialog() {
        QList<ShownDialog>& shown = record_dialogs();
        QTemporaryDir app_dir;
        CrashHandler handler(app_dir.path());
        // The constructor already creates the folder for the reports, before there is any failure
        // to write.
        QVERIFY(QDir(app_dir.path() + "/crashes").exists());
        // The capture begins before the failure is handled, because it has to see the message
        // logged on the way.
        test::LogCapture log;

        handler.handle_exception({"std::runtime_error", "disk on fire", {"frame one"}});

        const QStringList files = crash_files(app_dir.path());
        QCOMPARE(files.size(), 1);
        QVERIFY(QRegularExpression("^crash_\\d{8}_\\d{6}\\.log$").match(files.at(0)).hasMatch());
        const QString path = app_dir.path() + "/crashes/" + files.at(0);
        const QStringList lines = read_lines(path);
        QCOMPARE(lines.at(0), QString("Divuzez Crash Report"));
        QVERIFY(lines.at(1).startsWith("Timestamp: "));
        QCOMPARE(lines.at(4), QString(50, '='));
        QCOMPARE(lines.at(5), QString("std::runtime_error: disk on fire"));
        // Each frame of the call stack is indented by two spaces in the report.
        QVERIFY(lines.contains("  frame one"));
        QVERIFY(log.contains("Application crashed: std::runtime_error: disk on fire"));

        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QString("Divuzez - Unexpected Error"));
        QCOMPARE(
            shown[0].text,
            QString("The application has encountered an unexpected error and needs to close."));
        // The dialog gives only the message, while the report and the log line also name the type
        // of the exception.
        QCOMPARE(shown[0].informative,
                 "Error: disk on fire\n\nA crash report has been saved to:\n" + path +
                     "\n\nPlease consider reporting this issue to help improve the application.");
        QCOMPARE(shown[0].detailed, "Crash report location: " + path);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void unwritable_report_is_logged_and_dialog_still_shown() {
        QList<ShownDialog>& shown = record_dialogs();
        QTemporaryDir app_dir;
        // A plain file named crashes stands where the folder should be, so the handler can neither
        // create the folder nor write a report in it.
        QFile blocker(app_dir.path() + "/crashes");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        test::LogCapture log;

        CrashHandler handler(app_dir.path());
        handler.handle_exception({"std::logic_error", "bad state", {}});

        // When no file can be written, the failure has to reach the log in full, as that is then
        // the lasting record of it.
        QVERIFY(log.contains("Failed to write crash report: "));
        QVERIFY(log.contains("std::logic_error: bad state"));
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].informative.contains(app_dir.path() + "/crashes/crash_"));
    }

    void escaped_failure_goes_to_installed_handler() {
        QList<ShownDialog>& shown = record_dialogs();
        QTemporaryDir app_dir;
        CrashHandler* handler = setup_error_handling(app_dir.path());
        QCOMPARE(CrashHandler::installed(), handler);

        // A handler that succeeds keeps its result and brings up no dialog.
        QVERIFY(dispatch_guarded([] { return true; }));
        QCOMPARE(shown.size(), 0);
        // The return type is spelled out because a lambda that only throws would be deduced as
        // void, and dispatch_guarded has to return a bool.
        QVERIFY(!dispatch_guarded([]() -> bool { throw std::out_of_range("index 7"); }));

        QCOMPARE(crash_files(app_dir.path()).size(), 1);
        const QStringList lines =
            read_lines(app_dir.path() + "/crashes/" + crash_files(app_dir.path()).at(0));
        QCOMPARE(lines.at(5), QString("std::out_of_range: index 7"));
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].informative.startsWith("Error: index 7\n"));
    }

    void fatal_signal_writes_report_and_ends_with_that_signal_data() {
        // The first column tells the child how to fail, the second is the signal expected to end
        // it, and the third is the failure line in its report.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("failure");
        QTest::newRow("segmentation fault")
            << "segfault" << SIGSEGV << "SIGSEGV: Segmentation fault";
        QTest::newRow("abort") << "abort" << SIGABRT << "SIGABRT: Aborted";
        // The report of the exception is not replaced by one of the abort
        // that ends the process.
        QTest::newRow("uncaught exception") << "throw" << SIGABRT << "std::runtime_error: escaped";
    }
    void fatal_signal_writes_report_and_ends_with_that_signal() {
        QFETCH(QString, how);
        QFETCH(int, signal);
        QFETCH(QString, failure);
        QTemporaryDir app_dir;
        QProcess child;
        child.start(QCoreApplication::applicationDirPath() + "/fatal_signal_child",
                    {app_dir.path(), how});
        QVERIFY(child.waitForFinished(30000));
        // Taken after the child has ended, so the time in the report should lie at or shortly
        // before this moment.
        const QDateTime crashed_at = QDateTime::currentDateTime();
        const QString err = QString::fromLocal8Bit(child.readAllStandardError());
        // The child must die from the signal and not exit normally after writing its report. With
        // a crash exit, the test reads the exit code as the number of the signal.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), signal);

        const QStringList files = crash_files(app_dir.path());
        QCOMPARE(files.size(), 1);
        const QString path = app_dir.path() + "/crashes/" + files.at(0);
        // Splits the expected line, so "SIGABRT: Aborted" becomes "Fatal signal SIGABRT
        // (Aborted)". The uncaught exception is left out, because its report describes the
        // exception and not the signal.
        if (failure.startsWith("SIG"))
            QVERIFY2(err.contains("Fatal signal " + failure.section(':', 0, 0) + " (" +
                                  failure.section(": ", 1) + "); crash report written to " + path +
                                  "\n"),
                     qPrintable(err));

        // The same layout as the report of an exception, in local time.
        const QStringList lines = read_lines(path);
        // Built in this process for comparison. Its timestamp differs from the child's, so only
        // the lines that do not depend on the time are compared with it.
        const QStringList expected = crash_report_text(crashed_at, failure).split('\n');
        QCOMPARE(lines.at(0), expected.at(0));
        QVERIFY2(
            QRegularExpression("^Timestamp: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{6}$")
                .match(lines.at(1))
                .hasMatch(),
            qPrintable(lines.at(1)));
        // "Timestamp: " is 11 characters long, and the next 19 hold the date and time up to the
        // seconds, without the fraction.
        const QDateTime written =
            QDateTime::fromString(lines.at(1).mid(11, 19), "yyyy-MM-ddTHH:mm:ss");
        QVERIFY2(qAbs(written.secsTo(crashed_at)) <= 60, qPrintable(lines.at(1)));
        // Named after the moment of the crash (the exception's report takes
        // its name just before its timestamp).
        QVERIFY2(files.at(0) == "crash_" + crash_stamp(written) + ".log" ||
                     files.at(0) == "crash_" + crash_stamp(written.addSecs(-1)) + ".log",
                 qPrintable(files.at(0)));
        // Compares the Qt version, the platform, the rule and the failure, which are the lines at
        // index 2 to 5.
        QCOMPARE(lines.mid(2, 4), expected.mid(2, 4));
        QCOMPARE(lines.at(6), QString(CALL_STACK_HEADING));
        // At least one frame has to name the child program, so a heading with no usable stack
        // below it does not pass.
        QVERIFY2(lines.mid(7).filter(QRegularExpression("^  \\S.*fatal_signal_child")).size() > 0,
                 qPrintable(lines.join('\n')));

        // The next start names the report in the log, once.
        test::LogCapture log;
        // The report came from another process, so the next start can learn of it only from the
        // folder. That start also has to remember that it was named, as the second one must stay
        // silent.
        setup_error_handling(app_dir.path());
        QVERIFY(log.contains("A crash report was written since the last start: " + path));
        test::LogCapture next_log;
        setup_error_handling(app_dir.path());
        QVERIFY(!next_log.contains("A crash report was written since the last start"));
    }

    void start_names_only_reports_written_since_the_last_start() {
        QTemporaryDir app_dir;
        // This first start sets the moment against which the reports below are judged.
        setup_error_handling(app_dir.path());
        const QString old_report = app_dir.path() + "/crashes/crash_20250101_101010.log";
        const QString new_report = app_dir.path() + "/crashes/crash_20250102_101010.log";
        // The temporary QFile is closed at the end of the statement and leaves an empty report
        // behind.
        QVERIFY(QFile(old_report).open(QIODevice::WriteOnly));
        // Both reports are created after the first start. Setting this one back by an hour puts it
        // before that start, so the modification time decides and not the order of creation.
        age_file(old_report, 3600);
        test::LogCapture quiet_log;
        setup_error_handling(app_dir.path());
        QVERIFY(!quiet_log.contains("A crash report was written since the last start"));

        QVERIFY(QFile(new_report).open(QIODevice::WriteOnly));
        test::LogCapture log;
        setup_error_handling(app_dir.path());
        QVERIFY(log.contains("A crash report was written since the last start: " + new_report));
    }

    void failure_while_dialog_open_writes_report_only() {
        QTemporaryDir app_dir;
        setup_error_handling(app_dir.path());
        // The runner below refers to this local counter and stays installed after the test. A test
        // added after this one must set its own runner before a dialog can open.
        int dialogs = 0;
        CrashHandler::set_dialog_runner([&dialogs](QMessageBox&) {
            ++dialogs;
            // Raises a second failure while the first dialog counts as open. It is caught here and
            // handled within the first, so a handler that opened a dialog for it would call this
            // runner again and raise the count above 1.
            dispatch_guarded([]() -> bool { throw std::runtime_error("second"); });
        });
        test::LogCapture log;
        QVERIFY(!dispatch_guarded([]() -> bool { throw std::runtime_error("first"); }));
        QCOMPARE(dialogs, 1);
        QVERIFY(log.contains("Application crashed: std::runtime_error: first"));
        QVERIFY(log.contains("Application crashed: std::runtime_error: second"));
    }
};

DZ_TEST_MAIN(TestCrashHandler)
#include "tst_crash_handler.moc"
