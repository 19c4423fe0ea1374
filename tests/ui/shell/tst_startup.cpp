/*
 * Runs the built divuzez program as a child process with a prepared HOME and checks how it ends
 * when its folders cannot be created. Each test blocks a different path, then run_with_home()
 * hands back the exit code and standard output. Failures in the application directories are
 * expected on standard output, while a failure in the storage folder comes after logging has
 * started and is looked up in the log file.
 */
#include "support/test_env.h"

#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

class TestStartup : public QObject {
    Q_OBJECT
private:
    static QString program() { return QCoreApplication::applicationDirPath() + "/divuzez"; }

    // Runs the program with HOME set to `home`; returns its exit code and output.
    static int run_with_home(const QString& home, QString* output) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        // The offscreen platform lets the program start on a machine without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(program(), {});
        // This is false after 60 seconds and also when the program could not be started. The
        // result is then -1 and `output` stays as it was.
        if (!process.waitForFinished(60000)) {
            process.kill();
            // kill() only sends the request; waiting lets the process end before QProcess is
            // destroyed.
            process.waitForFinished();
            return -1;
        }
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
        // exitCode() means something only after a normal exit, so a crash becomes -2 and cannot
        // pass for the expected 1.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

private slots:
    void initTestCase() {
        // A failure in initTestCase() makes Qt Test skip the other tests, so a missing program is
        // reported once.
        if (!QFileInfo(program()).isExecutable())
            QFAIL(qPrintable("build the divuzez program first: " + program()));
    }

    void home_under_a_file_ends_with_exit_code_1() {
        QTemporaryDir tmp;
        QFile blocker(tmp.filePath("plain_file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString output;
        // A path below a plain file cannot become a directory for any user, so this case needs no
        // check for the superuser.
        QCOMPARE(run_with_home(blocker.fileName() + "/home", &output), 1);
        QVERIFY2(output.startsWith("Error creating application directories: "), qPrintable(output));
    }

    void read_only_home_ends_with_exit_code_1() {
        if (geteuid() == 0)
            QSKIP("permissions do not restrict the superuser");
        QTemporaryDir home;
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::ExeOwner);
        QString output;
        const int code = run_with_home(home.path(), &output);
        // Write permission returns before the comparisons, because a failing QCOMPARE leaves the
        // function at once.
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(code, 1);
        QVERIFY2(output.startsWith("Error: Permission denied creating directories at " +
                                   home.path() + "/Zariduvi\n"),
                 qPrintable(output));
    }

    void blocked_subfolder_ends_with_exit_code_1() {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath("Zariduvi"));
        // A file where a subfolder belongs: the folder cannot be created.
        QFile blocker(home.filePath("Zariduvi/logs"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString output;
        QCOMPARE(run_with_home(home.path(), &output), 1);
        QVERIFY2(output.startsWith("Error creating application directories: "), qPrintable(output));
    }

    void storage_folder_that_cannot_be_created_ends_with_exit_code_1() {
        QTemporaryDir home;
        // Only the folder with the leading dot is blocked. "Zariduvi" without the dot can still be
        // created, so the log file exists to be read afterwards.
        QFile blocker(home.filePath(".Zariduvi"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString output;
        QCOMPARE(run_with_home(home.path(), &output), 1);
        QFile log(home.filePath("Zariduvi/logs/app_" + QDate::currentDate().toString("yyyyMMdd") +
                                ".log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(" - ERROR - main - Unhandled exception in main: "),
                 qPrintable(text));
        QVERIFY(text.contains("Application exited with code 1"));
        // The missing line shows that the program gave up before it built its window.
        QVERIFY(!text.contains("Main window created"));
    }
};

DZ_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
