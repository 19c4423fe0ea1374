/*
 * Plays two editors of one project inside a single process: two ProjectManager objects over the
 * same Storage. The first loads the project and so holds its lock; the second is refused, looks
 * read-only, or turns its view into a copy of its own. Later tests alter the file behind the first
 * manager's back and check that changed_on_disk notices, until a save or update_project_details
 * brings manager and file back into step.
 */
#include "core/document/project_manager.h"
#include "core/persistence/storage.h"
#include "core/support/json_io.h"
#include "support/file_bytes.h"
#include "support/test_env.h"

#include <QDir>
#include <memory>

using namespace divuzez;
using divuzez::test::file_bytes;

namespace {

constexpr qint64 PROJECT_ID = 1700000000;

// Replaces the whole content, since WriteOnly truncates. A failure aborts the test program, as the
// helper has no result a test could check.
void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
}

// Goes through the design, so the manager counts it as an unsaved change.
void add_zone(ProjectManager& manager, const char* id) {
    ZoneRecord zone;
    zone.set_id(id);
    manager.design().add_zone(zone, "Draw Zone");
}

} // namespace

// Two editors of one project: the first one's lock, the second one's
// read-only view, and a file changed under an editor.
class TestProjectSharing : public QObject {
    Q_OBJECT

    std::unique_ptr<Storage> storage_;
    std::unique_ptr<ProjectManager> first_;
    std::unique_ptr<ProjectManager> second_;
    QString file_;

private slots:
    void init() {
        // Projects and locks left by an earlier test would change what the managers find.
        QDir(QDir::homePath() + "/.Zariduvi").removeRecursively();
        storage_ = std::make_unique<Storage>();
        QVERIFY(storage_->save_project(Json{{"id", PROJECT_ID}, {"name", "The Copper Table"}}));
        file_ = *storage_->project_file_path(PROJECT_ID);
        first_ = std::make_unique<ProjectManager>(*storage_);
        second_ = std::make_unique<ProjectManager>(*storage_);
    }

    void cleanup() {
        // The managers were built on *storage_, so they go before it.
        second_.reset();
        first_.reset();
        storage_.reset();
    }

    void second_editor_is_told_and_may_only_look() {
        QVERIFY(first_->load_project(PROJECT_ID));
        QVERIFY(!first_->lock_owner(PROJECT_ID)); // its own lock is no obstacle
        const std::optional<LockOwner> owner = second_->lock_owner(PROJECT_ID);
        QVERIFY(owner);
        // Both managers run in this process, so the lock names this very pid. Ownership is
        // therefore told apart by manager, not by process.
        QCOMPARE(owner->pid, QCoreApplication::applicationPid());
        QVERIFY(!second_->load_project(PROJECT_ID));
        QVERIFY(!second_->get_current_project_data());

        QVERIFY(second_->load_project(PROJECT_ID, ProjectManager::OpenMode::ReadOnly));
        QVERIFY(second_->is_read_only());
        add_zone(*second_, "theirs");
        const QByteArray before = file_bytes(file_);
        // A refused save keeps the work: the file's bytes stay the same and the zone still counts
        // as unsaved.
        QVERIFY(!second_->save_project());
        QCOMPARE(file_bytes(file_), before);
        QVERIFY(second_->has_unsaved_changes());

        // Once the first editor closes the project, it is free again.
        first_->close_project();
        QVERIFY(!QFileInfo::exists(ProjectLock::lock_path_for(file_)));
        QVERIFY(!second_->lock_owner(PROJECT_ID));
    }

    void opening_another_project_releases_the_lock() {
        QVERIFY(storage_->save_project(Json{{"id", 1800000000}, {"name", "Other"}}));
        QVERIFY(first_->load_project(PROJECT_ID));
        // The lock moves with the open project: id 1700000000 is free again and 1800000000 is now
        // held.
        QVERIFY(first_->load_project(1800000000));
        QVERIFY(!second_->lock_owner(PROJECT_ID));
        QVERIFY(second_->lock_owner(1800000000));
        first_.reset(); // quitting releases it too
        QVERIFY(!second_->lock_owner(1800000000));
    }

    void read_only_editor_saves_as_a_copy() {
        QVERIFY(first_->load_project(PROJECT_ID));
        QVERIFY(second_->load_project(PROJECT_ID, ProjectManager::OpenMode::ReadOnly));
        add_zone(*second_, "theirs");
        const QByteArray original = file_bytes(file_);

        // The copy takes the second editor's zone along and becomes its open, writable project
        // under a new id.
        QVERIFY(second_->save_as_copy());
        QCOMPARE(file_bytes(file_), original);
        const Json copy_id = second_->get_current_project_id();
        QVERIFY(copy_id != Json(PROJECT_ID));
        QVERIFY(!second_->is_read_only());
        QVERIFY(!second_->has_unsaved_changes());
        const std::optional<ProjectDocument> copy = storage_->load_project(copy_id);
        QVERIFY(copy);
        QCOMPARE(copy->name(), QString("The Copper Table (Copy)"));
        QCOMPARE(copy->zones_data()->zones().size(), size_t(1));
        // The copy is the second editor's now; the original stays the first's.
        QVERIFY(first_->lock_owner(copy_id));
        QVERIFY(second_->lock_owner(PROJECT_ID));
    }

    void change_on_disk_is_noticed_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("other content, same size and time") << "same size";
        QTest::newRow("longer") << "longer";
        QTest::newRow("removed") << "removed";
    }
    void change_on_disk_is_noticed() {
        QFETCH(QString, change);
        QVERIFY(first_->load_project(PROJECT_ID));
        QVERIFY(!first_->changed_on_disk());
        const QByteArray bytes = file_bytes(file_);
        const QDateTime modified = QFileInfo(file_).lastModified();
        if (change == "same size") {
            QByteArray other = bytes;
            // Both words have six letters, so the file size stays the same.
            other.replace("Copper", "Cooper");
            write_bytes(file_, other);
            // ReadWrite keeps the content that was just written; WriteOnly would empty the file.
            // With the old modification time put back, just the content can give the change away.
            QFile file(file_);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        } else if (change == "longer") {
            write_bytes(file_, bytes + " ");
        } else {
            QVERIFY(QFile::remove(file_));
        }
        QVERIFY(first_->changed_on_disk());

        // After the editor's own save the file is what it wrote.
        QVERIFY(first_->save_project());
        // This holds for the removed row too, where the save has to create the file anew.
        QVERIFY(!first_->changed_on_disk());
    }

    // The project browser writes edited details into the file and hands them
    // to the open document: that is no change by someone else.
    void details_edited_in_the_browser_are_no_change_on_disk() {
        QVERIFY(first_->load_project(PROJECT_ID));
        add_zone(*first_, "unsaved");
        // Writes the new name through the storage, past the manager, so the file at first looks
        // changed by someone else.
        const std::optional<ProjectDocument> edited =
            storage_->save_project(Json{{"id", PROJECT_ID}, {"name", "The Copper Table II"}});
        QVERIFY(edited);
        QVERIFY(first_->changed_on_disk());
        QVERIFY(first_->update_project_details(edited->to_json()));
        QVERIFY(!first_->changed_on_disk());
    }
};

DZ_TEST_MAIN(TestProjectSharing)
#include "tst_project_sharing.moc"
