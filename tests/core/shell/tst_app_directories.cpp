/*
 * Runs setup_application_directories against temporary home folders and inspects both the returned
 * DirectorySetup and the disk. The tests cover a fresh home, a second run over existing folders,
 * and homes where a file or missing write permission blocks creation.
 */
#include "core/shell/app_directories.h"
#include "support/test_env.h"

#include <QTemporaryDir>
#include <unistd.h>

using namespace divuzez;

class TestAppDirectories : public QObject {
    Q_OBJECT
private slots:
    void creates_start_up_folder_and_subfolders() {
        QTemporaryDir home;
        const DirectorySetup setup = setup_application_directories(home.path());
        QVERIFY2(setup.ok, qPrintable(setup.error));
        QCOMPARE(setup.app_dir, home.path() + "/Zariduvi");
        // Listed alphabetically to match the QDir::Name sort of the entries.
        const QStringList expected{"backups", "exports", "logs", "projects", "speaker_profiles"};
        QCOMPARE(QDir(setup.app_dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                 expected);
    }

    void existing_folders_kept_and_missing_recreated() {
        QTemporaryDir home;
        QVERIFY(setup_application_directories(home.path()).ok);
        const QString app_dir = home.path() + "/Zariduvi";
        // A file inside logs reveals whether the second run leaves an existing folder's contents
        // alone.
        QFile marker(app_dir + "/logs/keep.txt");
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write("x");
        marker.close();
        QVERIFY(QDir(app_dir + "/exports").removeRecursively());

        QVERIFY(setup_application_directories(home.path()).ok);
        QVERIFY(QFile::exists(app_dir + "/logs/keep.txt"));
        QVERIFY(QDir(app_dir + "/exports").exists());
    }

    void home_that_is_a_file_fails_cleanly() {
        QTemporaryDir tmp;
        QFile blocker(tmp.path() + "/not_a_folder");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The home lies below a regular file, so no folder can be made there. This is a failure of
        // another kind than denied permission, and the two must stay distinct.
        const DirectorySetup setup = setup_application_directories(blocker.fileName() + "/home");
        QVERIFY(!setup.ok);
        QVERIFY(!setup.permission_denied);
        QVERIFY(setup.error.contains(setup.app_dir));
    }

    void subfolder_blocked_by_file_fails_cleanly() {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath("Zariduvi"));
        QFile blocker(home.path() + "/Zariduvi/projects");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const DirectorySetup setup = setup_application_directories(home.path());
        QVERIFY(!setup.ok);
        QVERIFY(setup.error.contains("projects"));
        // One blocked subfolder does not cost the others: logs exists although projects failed.
        QVERIFY(QDir(home.path() + "/Zariduvi/logs").exists());
    }

    void read_only_home_reports_permission_denied() {
        // Permission bits do not stop root, so the setup would succeed and the checks below would
        // fail.
        if (geteuid() == 0)
            QSKIP("permissions do not restrict the superuser");
        QTemporaryDir home;
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::ExeOwner);
        const DirectorySetup setup = setup_application_directories(home.path());
        // Write access returns before the first check, because a failing QVERIFY leaves the
        // function at once.
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!setup.ok);
        QVERIFY(setup.permission_denied);
    }
};

DZ_TEST_MAIN(TestAppDirectories)
#include "tst_app_directories.moc"
