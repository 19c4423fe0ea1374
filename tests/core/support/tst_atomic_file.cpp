/*
 * Checks that a write either replaces the whole file or leaves the old one as it was, and that the
 * result tells which step failed and why. Most write errors are forced with an InjectedWriteFault,
 * while one test produces a full and a read-only disk for real on a small mounted file system.
 * After a write, read_bytes and entries look at the folder independently of the writer, to catch
 * damaged content and leftover temporary files.
 */
#include "core/support/atomic_file.h"
#include "support/small_disk.h"
#include "support/test_env.h"

#include <QDir>
#include <QImage>
#include <cerrno>

// Lets the step travel through a QTest data column. The macro belongs outside any namespace and
// stands before the using lines, hence the full name.
Q_DECLARE_METATYPE(divuzez::FileWriteResult::Step)

using namespace divuzez;
using Step = FileWriteResult::Step;

namespace {

// The marker keeps a missing file apart from an empty one in the comparisons.
QByteArray read_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Hidden files are listed too, so a temporary file whose name starts with a dot would show up.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// More than any buffer, so that a disk filling up takes part of it.
const QByteArray NEW_BYTES(40000, 'n');

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT

private slots:
    void writes_and_replaces() {
        QTemporaryDir dir;
        const QString path = dir.filePath("plan.json");
        QVERIFY(atomic_file::write(path, "first"));
        const FileWriteResult second = atomic_file::write(path, "second");
        QVERIFY(second.ok());
        // Success is reported as an empty reason.
        QCOMPARE(second.reason(), QString());
        QCOMPARE(read_bytes(path), QByteArray("second"));
        QCOMPARE(entries(dir.path()), QStringList{"plan.json"});
    }

    // Each row pairs a step with the system error it meets. Several errors share one text: ENOSPC
    // and EDQUOT both read as a full disk, EACCES and EPERM both as a denied permission.
    void failed_step_keeps_the_old_file_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("error_number");
        QTest::addColumn<QString>("reason");
        QTest::newRow("create, permission") << Step::Open << EACCES << "permission denied";
        QTest::newRow("create, read-only disk") << Step::Open << EROFS << "the disk is read-only";
        QTest::newRow("write, disk full") << Step::Write << ENOSPC << "the disk is full";
        QTest::newRow("write, quota") << Step::Write << EDQUOT << "the disk is full";
        QTest::newRow("flush, disk error")
            << Step::Sync << EIO << "the disk reported an input/output error";
        QTest::newRow("close, disk full") << Step::Close << ENOSPC << "the disk is full";
        QTest::newRow("rename, permission") << Step::Replace << EPERM << "permission denied";
    }

    void failed_step_keeps_the_old_file() {
        QFETCH(Step, step);
        QFETCH(int, error_number);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("plan.json");
        // This path never exists beforehand; it shows that a failed first write does not leave an
        // empty file behind.
        const QString fresh = dir.filePath("fresh.json");
        // The old content has to be written before the fault is set, or this write would fail as
        // well.
        QVERIFY(atomic_file::write(path, "old bytes"));

        // The named object has to outlive the loop, since both writes below must hit the fault.
        const atomic_file::InjectedWriteFault fault(step, error_number);
        for (const QString& target : {path, fresh}) {
            const FileWriteResult result = atomic_file::write(target, NEW_BYTES);
            QVERIFY(!result);
            QCOMPARE(result.failed_step, step);
            QCOMPARE(result.reason(), reason);
            // The message is the reason with the path in brackets. Passing both values to one arg
            // call keeps a percent sign in the path from being taken as a placeholder.
            QCOMPARE(result.message(), QStringLiteral("%1 (%2)").arg(reason, target));
            QVERIFY2(result.detail().contains(QString::number(error_number)),
                     qPrintable(result.detail()));
        }
        // The old file is whole, no empty file was made and no temporary file is left.
        QCOMPARE(read_bytes(path), QByteArray("old bytes"));
        QCOMPARE(entries(dir.path()), QStringList{"plan.json"});
    }

    void fault_can_aim_at_one_file() {
        QTemporaryDir dir;
        // The third argument limits the fault to one file name, so the write to the other file in
        // the same folder goes through.
        const atomic_file::InjectedWriteFault fault(Step::Write, ENOSPC, "settings.json");
        QVERIFY(atomic_file::write(dir.filePath("1700000000.json"), "project"));
        QVERIFY(!atomic_file::write(dir.filePath("settings.json"), "settings"));
    }

    void refuses_what_is_not_a_file_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << QDir::tempPath() << "it is a folder";
        // The ending separator marks the path as a folder; the test does not create one there.
        QTest::newRow("trailing separator") << QDir::tempPath() + "/report/"
                                            << "it is a folder";
        // Writing to this Linux device fails with a full-disk error, so the refusal has to come
        // from the file type check before any bytes are written.
        QTest::newRow("device") << "/dev/full"
                                << "it is not a regular file";
        QTest::newRow("missing folder") << QDir::tempPath() + "/no-such-folder-here/plan.json"
                                        << "the folder does not exist";
    }

    void refuses_what_is_not_a_file() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        const FileWriteResult result = atomic_file::write(path, "bytes");
        QVERIFY(!result);
        QCOMPARE(result.reason(), reason);
        // Replacing by rename could put a regular file in the device's place, so the device must
        // still be there after every row.
        QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists());
    }

    void writes_through_a_link_and_keeps_permissions() {
        QTemporaryDir dir;
        const QString target = dir.filePath("real.json");
        const QString link = dir.filePath("link.json");
        QVERIFY(atomic_file::write(target, "old"));
        // Only the owner may read and write; a replacement file created with default permissions
        // could open it to others.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::link(target, link));
        QVERIFY(atomic_file::write(link, "new"));
        // A rename onto the link's own path would have replaced the link and left the target with
        // its old bytes.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(read_bytes(target), QByteArray("new"));
        const QFile::Permissions others =
            QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QCOMPARE(QFile::permissions(target) & others, QFile::Permissions());
    }

    // A null image cannot be encoded, so the write must stop at the Encode step, before a file
    // appears in the folder.
    void picture_that_cannot_be_encoded_is_not_written() {
        QTemporaryDir dir;
        const FileWriteResult result =
            atomic_file::write_image(dir.filePath("map.png"), QImage(), "PNG");
        QCOMPARE(result.failed_step, Step::Encode);
        QVERIFY(entries(dir.path()).isEmpty());
    }

    // The same on a real disk that is full, then read-only.
    void real_full_and_read_only_disk() {
        test::SmallDisk disk;
        if (!disk.available())
            QSKIP("no small file system can be mounted here");
        const QString path = disk.file("plan.json");
        QVERIFY(atomic_file::write(path, "old bytes"));
        // The old file has to be in place before the disk is filled, as it could not be written
        // afterwards.
        disk.fill();
        const FileWriteResult full = atomic_file::write(path, NEW_BYTES);
        QCOMPARE(full.reason(), QStringLiteral("the disk is full"));
        // This picture can be encoded, so the failure has to come from the disk.
        const FileWriteResult picture = atomic_file::write_image(
            disk.file("map.png"), QImage(400, 400, QImage::Format_RGB32), "PNG");
        QCOMPARE(picture.reason(), QStringLiteral("the disk is full"));
        QCOMPARE(read_bytes(path), QByteArray("old bytes"));
        // The filler is the file that used up the space. The extra brackets keep the commas inside
        // the braces from splitting the macro's arguments.
        QCOMPARE(entries(disk.path()), (QStringList{".filler", "plan.json"}));

        // Space is freed first, so that the next failure can only come from the read-only state.
        QFile::remove(disk.file(".filler"));
        QVERIFY(disk.make_read_only());
        QCOMPARE(atomic_file::write(path, "new").reason(), QStringLiteral("the disk is read-only"));
        QCOMPARE(read_bytes(path), QByteArray("old bytes"));
    }
};

DZ_TEST_MAIN(TestAtomicFile)
#include "tst_atomic_file.moc"
