/*
 * Follows the recovery file of one project from the first unsaved change to its removal. init
 * loads the project, which takes its lock and gives the tests something to change; the copy is
 * then written by Autosave on a timer or by calling write_recovery directly. One test removes it
 * through several ways of ending the work, and the last one destroys the manager without closing,
 * then lets a new manager find, reopen and save what was left.
 */
#include "core/document/autosave.h"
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

void add_zone(ProjectManager& manager, const char* id) {
    ZoneRecord zone;
    zone.set_id(id);
    manager.design().add_zone(zone, "Draw Zone");
}

} // namespace

// Recovery copies of unsaved work: written by the autosave, removed when the
// work is saved or given up, offered and reopened after the program ended
// without closing the project.
class TestRecovery : public QObject {
    Q_OBJECT

    std::unique_ptr<Storage> storage_;
    std::unique_ptr<ProjectManager> manager_;
    QString project_file_;
    QString recovery_file_;

private slots:
    void init() {
        QDir(QDir::homePath() + "/.Zariduvi").removeRecursively();
        storage_ = std::make_unique<Storage>();
        QVERIFY(storage_->save_project(Json{{"id", PROJECT_ID}, {"name", "The Copper Table"}}));
        project_file_ = *storage_->project_file_path(PROJECT_ID);
        // The path is spelt out by hand, so the tests also pin the name: the project id plus
        // .recovery.
        recovery_file_ = storage_->backups_dir() + "/1700000000.recovery";
        manager_ = std::make_unique<ProjectManager>(*storage_);
        QVERIFY(manager_->load_project(PROJECT_ID));
    }

    void cleanup() {
        // The manager was built on the storage, so it goes first.
        manager_.reset();
        storage_.reset();
    }

    void autosave_writes_a_copy_only_while_there_are_unsaved_changes() {
        Autosave autosave(*manager_);
        autosave.run_once();
        QVERIFY(!QFileInfo::exists(recovery_file_));

        const QByteArray project_before = file_bytes(project_file_);
        add_zone(*manager_, "unsaved");
        // Starts the timer; the macro below runs the event loop while it waits, without which the
        // timer could not fire.
        autosave.set_interval(1);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recovery_file_), 5000);
        QCOMPARE(file_bytes(project_file_), project_before);
        const Json copy = json_io::read_file(recovery_file_).value();
        QCOMPARE(copy["zones_data"]["zones"][0]["id"], Json("unsaved"));
        QCOMPARE(copy["name"], Json("The Copper Table"));
        // Nothing else appears among the backups.
        QCOMPARE(QDir(storage_->backups_dir()).entryList(QDir::Files | QDir::Hidden).size(),
                 storage_->get_project_backups(PROJECT_ID).size() + 1);
    }

    void copy_goes_when_the_work_is_saved_or_given_up_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("save") << "save";
        QTest::newRow("close") << "close";
        QTest::newRow("undo to the saved state") << "undo";
        QTest::newRow("open another project") << "open other";
        QTest::newRow("discard") << "discard";
    }
    void copy_goes_when_the_work_is_saved_or_given_up() {
        QFETCH(QString, step);
        QVERIFY(storage_->save_project(Json{{"id", 1800000000}, {"name", "Other"}}));
        add_zone(*manager_, "unsaved");
        QVERIFY(manager_->write_recovery());
        QVERIFY(QFileInfo::exists(recovery_file_));
        // The undo step takes back the one change made, which returns the design to its saved
        // state, so the copy has no more work to protect.
        if (step == "save")
            QVERIFY(manager_->save_project());
        else if (step == "close")
            manager_->close_project();
        else if (step == "undo")
            manager_->design().undo_stack().undo();
        else if (step == "open other")
            QVERIFY(manager_->load_project(1800000000));
        else
            manager_->discard_recovery();
        QVERIFY(!QFileInfo::exists(recovery_file_));
    }

    void work_left_behind_is_offered_and_reopened_unsaved() {
        add_zone(*manager_, "unsaved");
        QVERIFY(manager_->write_recovery());
        const QByteArray copy_bytes = file_bytes(recovery_file_);
        // While its window runs, the copy is that window's autosave.
        ProjectManager other(*storage_);
        QVERIFY(other.recovery_copies().empty());

        // Destroying the manager gives up the lock but leaves the copy in place, while
        // close_project would delete it. That difference is what stands in for a crash.
        manager_.reset(); // the program ended without closing the project
        const QByteArray project_before = file_bytes(project_file_);
        ProjectManager next(*storage_);
        const std::vector<RecoveryCopy> copies = next.recovery_copies();
        QCOMPARE(copies.size(), size_t(1));
        QCOMPARE(copies[0].document.name(), QString("The Copper Table"));
        // The time offered comes from the recovery file's own modification time.
        QCOMPARE(copies[0].saved_at, QFileInfo(recovery_file_).lastModified());

        QVERIFY(next.open_recovered(copies[0]));
        QVERIFY(next.has_unsaved_changes());
        // A manager's own lock reads as no owner, so this line alone proves little; the other
        // manager seeing an owner shows that reopening took the lock.
        QVERIFY(next.lock_owner(PROJECT_ID) == std::nullopt);
        QVERIFY(other.lock_owner(PROJECT_ID));
        // The recovered document writes out to the same bytes as the copy, so nothing is lost or
        // reordered on the way through.
        QCOMPARE(QByteArray::fromStdString(next.get_current_project_data()->dump_text()),
                 copy_bytes);
        QCOMPARE(file_bytes(project_file_), project_before);
        QCOMPARE(file_bytes(recovery_file_), copy_bytes); // kept until saved

        // This first write to the project file is what ends the copy's life.
        QVERIFY(next.save_project());
        QVERIFY(!QFileInfo::exists(recovery_file_));
        QCOMPARE(storage_->load_project(PROJECT_ID)->zones_data()->zones()[0].id_text(),
                 QString("unsaved"));
    }
};

DZ_TEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
