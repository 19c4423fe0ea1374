/*
 * Checks who gets a project's lock and when a lock that was left behind may be taken over. The
 * lock is a JSON file beside the project that names its holder by host, process id and start time,
 * and try_lock() decides from these whether the holder can still be running. A test either takes
 * the lock through ProjectLock or writes the file by hand first, then looks at the result and at
 * what is on disk.
 */
#include "core/persistence/project_lock.h"
#include "core/support/json_io.h"
#include "support/test_env.h"

#include <QProcess>
#include <QSysInfo>

using namespace divuzez;

namespace {

// The id of a process of this host that has ended.
qint64 ended_process_id() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForFinished();
    return process.processId() != 0 ? process.processId() : 999999999;
}

// Has the keys that a real lock is checked for, with a fixed time in the past. Rows that depend on
// the time replace "since".
Json lock_content(const QString& host, qint64 pid) {
    return {{"user", "someone"},
            {"host", host.toStdString()},
            {"pid", pid},
            {"application", "Divuzez"},
            {"since", "2025-03-01T14:32:00"}};
}

} // namespace

class TestProjectLock : public QObject {
    Q_OBJECT

    QString file_;

private slots:
    // Runs before each test and each data row, so every one starts unlocked. The project file
    // itself is never created: locking needs only its path.
    void init() {
        file_ = QDir::homePath() + "/1700000000.json";
        QFile::remove(ProjectLock::lock_path_for(file_));
    }

    void lock_names_its_holder_and_is_removed_on_unlock() {
        {
            // The inner scope ends the lock's life, and its destructor is what removes the file;
            // nothing here unlocks explicitly.
            ProjectLock lock(file_);
            QCOMPARE(lock.try_lock(), ProjectLock::Result::Acquired);
            const std::optional<Json> written =
                json_io::read_file(ProjectLock::lock_path_for(file_));
            QVERIFY(written);
            QCOMPARE((*written)["pid"].get<qint64>(), QCoreApplication::applicationPid());
            QCOMPARE(QString::fromStdString((*written)["host"].get<std::string>()),
                     QSysInfo::machineHostName());
            QVERIFY(!(*written)["user"].get<std::string>().empty());
            QVERIFY(QDateTime::fromString(
                        QString::fromStdString((*written)["since"].get<std::string>()), Qt::ISODate)
                        .isValid());
            // Only the lock file is left beside the project.
            QCOMPARE(QDir::home().entryList({"1700000000*"}, QDir::Files | QDir::Hidden),
                     QStringList{"1700000000.json.lock"});

            // A second editor, in this process or another one, is told who has it.
            ProjectLock second(file_);
            // Both locks belong to this process, so the process id alone can't settle it. Here the
            // same id means held, while the left lock below that carries this id is taken over.
            QCOMPARE(second.try_lock(), ProjectLock::Result::HeldByOther);
            QVERIFY(second.owner());
            QCOMPARE(second.owner()->pid, QCoreApplication::applicationPid());
            QVERIFY(ProjectLock::holder(file_));
        }
        QVERIFY(!QFileInfo::exists(ProjectLock::lock_path_for(file_)));
        QVERIFY(!ProjectLock::holder(file_));
        ProjectLock again(file_);
        QCOMPARE(again.try_lock(), ProjectLock::Result::Acquired);
    }

    void left_locks_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("taken_over");
        const QString here = QSysInfo::machineHostName();
        const auto text = [](const Json& value) {
            return QByteArray::fromStdString(json_io::dump(value));
        };
        QTest::newRow("ended process of this host")
            << text(lock_content(here, ended_process_id())) << true;
        // Left by an earlier process that had this one's id (before a restart).
        QTest::newRow("this process id, not held here")
            << text(lock_content(here, QCoreApplication::applicationPid())) << true;
        // An empty file names no holder who could be asked or checked, so it doesn't block the
        // project.
        QTest::newRow("unreadable") << QByteArray() << true;
        // Process 1 runs as long as the system does, and was there first.
        Json running = lock_content(here, 1);
        // The fixed time of lock_content() may lie before the system's start, and the lock would
        // then look older than process 1, as in the reused row below. The current time rules that
        // out.
        running["since"] = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
        QTest::newRow("running process of this host") << text(running) << false;
        // The id now names a process that started after the lock was taken.
        Json reused = lock_content(here, 1);
        // Process 1 is running, but it started long after this time, so it can't be the process
        // that took the lock.
        reused["since"] = "2000-01-01T00:00:00";
        QTest::newRow("process id reused since") << text(reused) << true;
        // A process id means nothing on another machine, so such a lock is respected whether or
        // not its holder has ended.
        QTest::newRow("another host")
            << text(lock_content("elsewhere", ended_process_id())) << false;
    }
    void left_locks() {
        QFETCH(QByteArray, content);
        QFETCH(bool, taken_over);
        const QString lock_path = ProjectLock::lock_path_for(file_);
        QFile file(lock_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes the buffered content to disk before try_lock() reads the file.
        file.close();

        ProjectLock lock(file_);
        QCOMPARE(lock.try_lock(),
                 taken_over ? ProjectLock::Result::Acquired : ProjectLock::Result::HeldByOther);
        if (taken_over) {
            // Taking over replaces the old content, so the file names this process from now on.
            QCOMPARE(json_io::read_file(lock_path).value()["pid"].get<qint64>(),
                     QCoreApplication::applicationPid());
        } else {
            QVERIFY(lock.owner());
            QCOMPARE(lock.owner()->user, QString("someone"));
            QCOMPARE(lock.owner()->application, QString("Divuzez"));
            QFile kept(lock_path);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            // A refused attempt must leave the holder's file as it was, byte for byte.
            QCOMPARE(kept.readAll(), content);
        }
    }

    // The lock file can't be created because its folder is missing. That gives Unavailable and not
    // HeldByOther, so a caller can tell this case from a project that someone else has open.
    void lock_in_a_folder_that_cannot_be_written_is_unavailable() {
        ProjectLock lock(QDir::homePath() + "/no such folder/1.json");
        QCOMPARE(lock.try_lock(), ProjectLock::Result::Unavailable);
        QVERIFY(!lock.is_locked());
    }
};

DZ_TEST_MAIN(TestProjectLock)
#include "tst_project_lock.moc"
