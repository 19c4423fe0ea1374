/*
 * Drives a Storage object against real folders under the home directory and checks what is left on
 * disk: project files, backups, settings with the recent list, the project index and floor plan
 * copies. init() deletes those folders and builds a fresh Storage before every test function and
 * data row, so no test relies on what another one saved. A typical test saves through storage_ or
 * plants raw bytes with write_bytes, runs one operation, then compares bytes, folder listings or
 * re-read JSON. The helpers above the class stop the whole run with qFatal when a fixture cannot
 * be made, so a setup problem is not taken for a test result.
 */
#include "core/persistence/recent_project_entry.h"
#include "core/persistence/storage.h"
#include "core/support/atomic_file.h"
#include "core/support/json_io.h"
#include "support/file_bytes.h"
#include "support/log_capture.h"
#include "support/small_disk.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

using namespace divuzez;
using divuzez::test::file_bytes;

namespace {

// Data rows hold ids as JSON text, which keeps the type visible: 5 gives a number and "5" in
// quotes gives a text. A typo in a row ends the run here instead of passing as an id that was
// refused.
Json parse_or_fail(const std::string& text) {
    auto value = json_io::parse(text);
    if (!value)
        qFatal("test JSON does not parse");
    return *value;
}

// Goes straight to the path, past the atomic write, the backups and the index, so tests can plant
// content that Storage itself would not write. Opening with WriteOnly cuts an existing file to
// nothing first, and the file is closed on return.
void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file");
}

// Call this after the last write to the file, since a later write moves the time again. The file
// is opened with ReadWrite because setFileTime needs an open file and WriteOnly would empty it.
void set_modified(const QString& path, const QDateTime& time) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(time, QFileDevice::FileModificationTime))
        qFatal("cannot set a test file's time");
}

// Builds the smallest document the tests save. The id is Json, so numbers, texts, null and objects
// pass through unchanged. The version field serves as a marker that tells backups apart: a backup
// holding version 3 is the file that the save of version 4 replaced.
Json project(const Json& id, const std::string& name, int version = 1) {
    Json data = Json::object();
    data["id"] = id;
    data["name"] = name;
    data["version"] = version;
    return data;
}

// The bad file contents a user can leave in the storage folder.
void add_broken_file_rows() {
    // The column name must match the QFETCH in the listing, loading, settings and restoring tests
    // that share these rows.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << QByteArray("{\"id\": 5, \"name\": \"Trunc");
    QTest::newRow("not json") << QByteArray("hello, world");
    // This row and the next are valid JSON, but their top level is not an object, so a successful
    // parse alone is not enough to accept a file.
    QTest::newRow("array") << QByteArray("[1, 2, 3]");
    QTest::newRow("text") << QByteArray("\"just text\"");
    // The brackets balance, so depth is what sets this row apart from the plain array. A parser
    // that calls itself once per level could run out of stack here, yet the tests expect an
    // ordinary failure.
    QTest::newRow("deeply nested") << QByteArray(100000, '[') + QByteArray(100000, ']');
    // The length has to be given because the content starts with a zero byte. Without it
    // QByteArray would stop at that byte and the row would repeat the empty one.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4);
}

// Records the names that appear in and vanish from a folder, in order, so a
// test can replay how many files of a kind existed at every moment of an
// operation that has already returned.
class FolderEvents {
public:
    // IN_NONBLOCK makes read() fail once the queued events are used up, which is what ends the
    // loop in peak(). A blocking descriptor would wait there for an event that does not come.
    explicit FolderEvents(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
        // Events are queued from this call on, so the object must be built before the operation it
        // observes. Moves are watched as well as creations because a file renamed into place
        // appears under its final name as IN_MOVED_TO, not IN_CREATE.
        inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                          IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM);
    }
    ~FolderEvents() { close(fd_); }
    // The object owns its descriptor, and a copy would close the same one a second time.
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    // The largest number of names matching `pattern` there were at once,
    // starting from `count`.
    int peak(int count, const QRegularExpression& pattern) const {
        // Starting at count means a folder that only shrinks reports its starting number. From 5,
        // a deletion followed by a new file gives 4 then 5 and a peak of 5, while the opposite
        // order gives a peak of 6. Reading uses up the queue, so a second call would not see the
        // same events.
        int peak = count;
        // One read returns several records of different lengths. The alignment makes it valid to
        // view the start of the buffer as an inotify_event.
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t size; (size = read(fd_, buffer, sizeof(buffer))) > 0;) {
            for (char* at = buffer; at < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Steps to the next record before the filter below, because its continue would
                // otherwise loop on the same event. The name's length, padding included, is stored
                // in len and is not part of sizeof.
                at += sizeof(inotify_event) + event->len;
                // An event without a name concerns the watched folder or the queue, not a file in
                // it. Names that do not match, such as those of temporary files, leave the count
                // alone.
                if (event->len == 0 || !pattern.match(QFile::decodeName(event->name)).hasMatch())
                    continue;
                // The watch asked for two kinds of appearance and two of disappearance, so a named
                // event that is not one of the first two lowers the count.
                count += (event->mask & (IN_CREATE | IN_MOVED_TO)) ? 1 : -1;
                peak = std::max(peak, count);
            }
        }
        return peak;
    }

private:
    int fd_;
};

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the slot of the same name without that ending. A new test must be declared in this
// section or it does not run.
class TestStorage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void creates_its_folders();
    void constructor_throws_when_folder_cannot_be_created();
    void refuses_ids_that_cannot_name_a_file_data();
    void refuses_ids_that_cannot_name_a_file();
    void refuses_project_without_name();
    void import_takes_safe_ids_data();
    void import_takes_safe_ids();
    void import_refuses_unsafe_ids_data();
    void import_refuses_unsafe_ids();
    void import_refuses_wrong_field_types_data();
    void import_refuses_wrong_field_types();
    void existing_unsafe_ids_still_list_and_open();
    void save_round_trips_byte_for_byte();
    void failed_write_keeps_the_old_file_data();
    void failed_write_keeps_the_old_file();
    void full_disk_costs_no_backup();
    void non_ascii_name_is_escaped_and_reads_back();
    void first_save_makes_no_backup();
    void rotation_keeps_five_per_project();
    void backups_never_exceed_five_during_a_save();
    void backups_within_one_second_all_survive();
    void backup_after_pruning_in_one_second_lists_first();
    void backup_listing_reads_names();
    void listing_repairs_in_memory_only();
    void listing_shows_broken_files_as_damaged_data();
    void listing_shows_broken_files_as_damaged();
    void listing_reads_only_changed_files();
    void load_skips_broken_files_data();
    void load_skips_broken_files();
    void load_adds_version_in_memory_only();
    void settings_defaults_when_missing();
    void broken_settings_fall_back_data();
    void broken_settings_fall_back();
    void settings_keep_unknown_keys();
    void recent_list_moves_and_caps();
    void recent_list_names_unnamed_projects();
    void delete_keeps_backups_and_assets();
    void delete_without_backup_keeps_the_file();
    void restore_backup_is_undoable();
    void restore_over_damaged_file_keeps_it_aside_data();
    void restore_over_damaged_file_keeps_it_aside();
    void restore_refuses_bad_backups_data();
    void restore_refuses_bad_backups();
    void copy_background_data();
    void copy_background();
    void copy_background_same_file_and_missing_source();
    void locate_moved_floor_plan();

private:
    // Replaced by init() before each test and dropped by cleanup(), so a pointer or reference into
    // it must not outlive one test.
    std::unique_ptr<Storage> storage_;
};

// Removes the whole Documents folder of the current HOME, not just the reports folder inside it,
// so the tests have to run with HOME pointing to a throwaway place. Storage is built after the
// removal because its constructor creates the folders that the tests expect.
void TestStorage::init() {
    QDir(QDir::homePath() + "/.Zariduvi").removeRecursively();
    QDir(QDir::homePath() + "/Documents").removeRecursively();
    storage_ = std::make_unique<Storage>();
}

// Qt Test calls this after a failed test too, so the object is gone before the next init() deletes
// its folders.
void TestStorage::cleanup() {
    storage_.reset();
}

// Checks the work of the constructor, which init() has already run on an empty home. The literal
// paths also pin the folder names that existing users' data lies under.
void TestStorage::creates_its_folders() {
    const QString root = QDir::homePath() + "/.Zariduvi";
    QCOMPARE(storage_->app_dir(), root);
    for (const QString& folder : {root + "/projects", root + "/backups", root + "/speaker_profiles",
                                  QDir::homePath() + "/Documents/Zariduvi Reports"})
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    QCOMPARE(storage_->get_speaker_profiles_dir(), root + "/speaker_profiles");
    QCOMPARE(storage_->get_reports_dir(), QDir::homePath() + "/Documents/Zariduvi Reports");
}

// A plain file stands where a parent folder of HOME should be, so creating anything below it fails
// for every user. Taking away permissions would not stop the root user.
void TestStorage::constructor_throws_when_folder_cannot_be_created() {
    const QByteArray home = qgetenv("HOME");
    const QString blocker = QDir::homePath() + "/not-a-folder";
    write_bytes(blocker, "x");
    qputenv("HOME", QFile::encodeName(blocker + "/home"));
    // The outcome is kept in a flag and checked last, because a failing QVERIFY returns at once
    // and would leave the later tests with the unusable HOME.
    bool thrown = false;
    try {
        Storage broken;
    } catch (const std::runtime_error& e) {
        thrown = QString(e.what()).startsWith("Cannot initialize storage: ");
    }
    qputenv("HOME", home);
    QFile::remove(blocker);
    QVERIFY(thrown);
}

// The rows cover ids that mean no id at all, ids that would lead out of the projects folder, and
// JSON types that are neither a number nor a text.
void TestStorage::refuses_ids_that_cannot_name_a_file_data() {
    QTest::addColumn<QString>("id"); // JSON text of the id
    QTest::newRow("zero") << "0";
    QTest::newRow("null") << "null";
    QTest::newRow("empty") << "\"\"";
    QTest::newRow("dot") << "\".\"";
    QTest::newRow("dot dot") << "\"..\"";
    QTest::newRow("slash") << "\"../escape\"";
    // There are two layers of escaping: C++ turns this into the JSON text "a\\b", which parses to
    // a, one backslash and b.
    QTest::newRow("backslash") << "\"a\\\\b\"";
    QTest::newRow("boolean") << "true";
    QTest::newRow("object") << "{}";
}

// Each operation that takes an id has to refuse it on its own, since a caller may reach any of
// them first.
void TestStorage::refuses_ids_that_cannot_name_a_file() {
    QFETCH(QString, id);
    const Json project_id = parse_or_fail(id.toStdString());
    // The source picture really exists, so the copy below can fail only because of the id.
    const QString source = QDir::homePath() + "/plan.png";
    write_bytes(source, "png");

    QVERIFY(!storage_->save_project(project(project_id, "P")));
    QVERIFY(!storage_->load_project(project_id));
    QVERIFY(!storage_->delete_project(project_id));
    QVERIFY(!storage_->add_to_recent_projects(project_id, "P"));
    QVERIFY(storage_->get_project_assets_dir(project_id).isEmpty());
    QVERIFY(!storage_->copy_background_for_project(project_id, source));
    // This call has no failure value of its own, so a refused id shows as an empty list.
    QVERIFY(storage_->get_project_backups(project_id).empty());

    // Nothing was written anywhere under the storage folder.
    QCOMPARE(QDir(storage_->app_dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"backups", "projects", "speaker_profiles"}));
    // The listing above would show a file written through ../ and also a settings file left by the
    // refused recent entry. This check covers the projects folder itself.
    QVERIFY(QDir(storage_->projects_dir()).isEmpty());
    QFile::remove(source);
}

// The id is a good one and the name key is absent, which leaves the missing name as the reason for
// the refusal.
void TestStorage::refuses_project_without_name() {
    Json data = Json::object();
    data["id"] = 1700000000;
    QVERIFY(!storage_->save_project(data));
    QVERIFY(QDir(storage_->projects_dir()).isEmpty());
}

void TestStorage::failed_write_keeps_the_old_file_data() {
    QTest::addColumn<bool>("settings"); // the settings file, else a project file
    QTest::addColumn<int>("error_number");
    QTest::addColumn<QString>("reason");
    QTest::newRow("project, disk full") << false << ENOSPC << "the disk is full";
    QTest::newRow("project, read-only") << false << EROFS << "the disk is read-only";
    QTest::newRow("settings, disk full") << true << ENOSPC << "the disk is full";
    QTest::newRow("settings, permission") << true << EACCES << "permission denied";
}

// A full or read-only disk fails the save with its reason, the previous file
// keeps its bytes and nothing claims success.
void TestStorage::failed_write_keeps_the_old_file() {
    QFETCH(bool, settings);
    QFETCH(int, error_number);
    QFETCH(QString, reason);
    // The optional from project_file_path can be dereferenced because this id is one that can name
    // a file.
    const QString path =
        settings ? storage_->settings_file() : *storage_->project_file_path(1700000001);
    // One document serves both branches: a project needs the id and name, while the settings need
    // the recent_projects list.
    Json before = project(1700000001, "Before");
    before["recent_projects"] = Json::array();
    QVERIFY(settings ? storage_->save_settings(before)
                     : storage_->save_project(before).has_value());
    const QByteArray old_bytes = file_bytes(path);

    {
        test::LogCapture log;
        // The fault is given the name of the file under test, so the backup made during a project
        // save is not the write that fails. It ends with this block, and so does the log capture.
        const atomic_file::InjectedWriteFault fault(FileWriteResult::Step::Write, error_number,
                                                    QFileInfo(path).fileName());
        Json after = project(1700000001, "After");
        after["recent_projects"] = Json::array();
        QString error;
        QVERIFY(settings ? !storage_->save_settings(after, &error)
                         : !storage_->save_project(after, &error).has_value());
        // The whole message is compared: the reason in words, then the path in brackets, which is
        // what a user needs to know which file was not written.
        QCOMPARE(error, QStringLiteral("%1 (%2)").arg(reason, path));
        QCOMPARE(file_bytes(path), old_bytes);
        QVERIFY(!log.contains("Project saved successfully"));
        QVERIFY(log.contains("Error in atomic write to " + path));
        const QDir folder = QFileInfo(path).dir();
        // Hidden files are listed too, because a temporary file may have a name that starts with a
        // dot and would be missed otherwise.
        QVERIFY(folder.entryList({"*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // A project that had no file yet gets none, not an empty one.
    const atomic_file::InjectedWriteFault any_file(FileWriteResult::Step::Write, error_number);
    QVERIFY(!storage_->save_project(project(1700000002, "New")).has_value());
    QVERIFY(!QFileInfo::exists(*storage_->project_file_path(1700000002)));
}

// On a real full disk the backup copy fails before any older backup is
// pruned, and the save fails with the project file whole.
void TestStorage::full_disk_costs_no_backup() {
    // Declared before the HOME guard and the Storage, so it is destroyed last, after the Storage
    // is gone and HOME points back to its old place.
    test::SmallDisk disk(256);
    if (!disk.available())
        QSKIP("no small file system can be mounted here");
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(disk.path()));
    // Many checks follow and each can return early, so a guard restores HOME here instead of a
    // line at the end.
    const auto restore_home = qScopeGuard([&home] { qputenv("HOME", home); });
    // Must come after HOME is changed, because the constructor works out its folders from it. The
    // storage_ member keeps using the usual home.
    const Storage small;
    // The first save has no old file to back up, so six saves leave five backups holding versions
    // 1 to 5, exactly the limit.
    for (int version = 1; version <= 6; ++version)
        QVERIFY(small.save_project(project(13, "Hall", version)).has_value());
    const QString path = *small.project_file_path(13);
    const QByteArray before = file_bytes(path);
    QStringList backups;
    for (const BackupInfo& backup : small.get_project_backups(13))
        backups << backup.path;
    // Being at the limit is what makes this test meaningful: the next save has to drop version 1,
    // and pruning before a failed copy would lose it for nothing.
    QCOMPARE(backups.size(), Storage::MAX_BACKUPS_PER_PROJECT);

    disk.fill();
    QString error;
    QVERIFY(!small.save_project(project(13, "Hall", 7), &error).has_value());
    QVERIFY2(error.startsWith("the disk is full"), qPrintable(error));
    QCOMPARE(file_bytes(path), before);
    QStringList after;
    for (const BackupInfo& backup : small.get_project_backups(13))
        after << backup.path;
    QCOMPARE(after, backups);
    // The failed copy must not leave a part-written file behind either, since it would go on
    // taking space on a disk that is already full.
    QVERIFY(QDir(small.backups_dir()).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
}

void TestStorage::import_takes_safe_ids_data() {
    QTest::addColumn<QString>("id"); // JSON text of the id
    QTest::addColumn<QString>("file");
    QTest::newRow("creation time") << "1700000000"
                                   << "1700000000.json";
    QTest::newRow("uuid") << "\"6f1c3c52-0d7e-4a53-9a4e-2f8f0b7d6c11\""
                          << "6f1c3c52-0d7e-4a53-9a4e-2f8f0b7d6c11.json";
    QTest::newRow("letters, digits, underscore") << "\"Hall_2\""
                                                 << "Hall_2.json";
}

// Import must name the file after the id and nothing else, which the exact folder listing at the
// end proves.
void TestStorage::import_takes_safe_ids() {
    QFETCH(QString, id);
    QFETCH(QString, file);
    QString error;
    Json data = project(parse_or_fail(id.toStdString()), "Imported");
    data["primary_audio_sources"] = "Bluetooth Input"; // the older single-text form
    // The text form of the sources has to be accepted here, although other fields of a wrong type
    // are refused by import_refuses_wrong_field_types.
    QVERIFY(storage_->import_project(data, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(QDir(storage_->projects_dir()).entryList(QDir::Files), QStringList{file});
}

// Import is stricter than the other operations. Ids such as "~" or "-5" can name a file, and
// existing_unsafe_ids_still_list_and_open shows that they still open when the file is already
// there, but no new ones are let in.
void TestStorage::import_refuses_unsafe_ids_data() {
    QTest::addColumn<QString>("id"); // JSON text of the id
    QTest::newRow("hidden file") << "\".hidden\"";
    QTest::newRow("line feed") << "\"a\\nb\"";
    QTest::newRow("tilde") << "\"~\"";
    QTest::newRow("negative number") << "-5";
    QTest::newRow("negative text") << "\"-5\"";
    QTest::newRow("real number") << "1.5";
    QTest::newRow("space") << "\"my project\"";
    QTest::newRow("non-ASCII letter") << "\"caf\\u00e9\"";
    // With .json added, 300 characters go past the 255 bytes that common Linux file systems allow
    // for a name.
    QTest::newRow("too long") << "\"" + QString(300, 'a') + "\"";
    // project() writes the id key in any case, so a missing id is represented by null here.
    QTest::newRow("missing") << "null";
    QTest::newRow("dot dot") << "\"..\"";
}

void TestStorage::import_refuses_unsafe_ids() {
    QFETCH(QString, id);
    QString error;
    QVERIFY(!storage_->import_project(project(parse_or_fail(id.toStdString()), "P"), &error));
    QVERIFY2(error.contains("id"), qPrintable(error));
    // The line feed row would break the message into two lines if the id were quoted in it as it
    // stands.
    QVERIFY(!error.contains('\n'));
    // Hidden entries are included because the ".hidden" row would otherwise create a file that
    // this listing does not see.
    QCOMPARE(QDir(storage_->projects_dir())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestStorage::import_refuses_wrong_field_types_data() {
    QTest::addColumn<QString>("fields"); // JSON object merged into a sound project
    QTest::addColumn<QString>("key");
    // NaN is not standard JSON. The row depends on the parser accepting it as a number, since
    // parse_or_fail would stop the run if it did not.
    QTest::newRow("name NaN") << "{\"name\": NaN}"
                              << "name";
    QTest::newRow("name a number") << "{\"name\": 12}"
                                   << "name";
    QTest::newRow("description Infinity") << "{\"description\": -Infinity}"
                                          << "description";
    QTest::newRow("notes a map") << "{\"project_notes\": {}}"
                                 << "project_notes";
    QTest::newRow("flag a text") << "{\"ups_required\": \"yes\"}"
                                 << "ups_required";
    QTest::newRow("list of numbers") << "{\"control_system_type\": [1, 2]}"
                                     << "control_system_type";
    QTest::newRow("zones a list") << "{\"zones_data\": []}"
                                  << "zones_data";
    // A key that is present with null is not the same as an absent key: the sound project has no
    // thumbnail and is not refused for that.
    QTest::newRow("thumbnail null") << "{\"preview_thumbnail\": null}"
                                    << "preview_thumbnail";
}

void TestStorage::import_refuses_wrong_field_types() {
    QFETCH(QString, fields);
    QFETCH(QString, key);
    Json data = project(1700000000, "Sound");
    // update() replaces or adds top-level keys, so one field differs from a project that import
    // would take.
    data.update(parse_or_fail(fields.toStdString()));
    QString error;
    QVERIFY(!storage_->import_project(data, &error));
    // The quotes are part of the search, so a field such as name has to be cited as a key and not
    // just occur inside another word.
    QVERIFY2(error.contains("'" + key + "'"), qPrintable(error));
    QVERIFY(QDir(storage_->projects_dir()).isEmpty());
}

void TestStorage::existing_unsafe_ids_still_list_and_open() {
    const QStringList ids{".hidden", "a\nb", "~", "-5"};
    // The files are written past Storage because import_project refuses these ids. A line feed is
    // allowed in a Linux file name.
    for (const QString& id : ids)
        QVERIFY(json_io::write_file_atomic(storage_->projects_dir() + "/" + id + ".json",
                                           project(id.toStdString(), "Kept " + id.toStdString()),
                                           json_io::TextMode::AsciiEscaped));
    QStringList listed;
    for (const ProjectSummary& summary : storage_->get_project_summaries())
        listed << summary.id_text();
    // Both lists are sorted because the order of the listing is not what this test is about.
    listed.sort();
    QStringList expected = ids;
    expected.sort();
    QCOMPARE(listed, expected);
    for (const QString& id : ids) {
        const std::optional<ProjectDocument> opened = storage_->load_project(id.toStdString());
        QVERIFY2(opened, qPrintable(id));
        QCOMPARE(opened->name(), "Kept " + id);
    }
}

// The text is chosen for details that a rewrite easily loses: 12.0 keeping its fraction,
// exponents, NaN and -Infinity, key order, unknown keys, an escaped surrogate pair and no line
// feed at the end. Nothing but last_modified may differ after a load and a save.
void TestStorage::save_round_trips_byte_for_byte() {
    const QByteArray original =
        "{\n  \"id\": 1700000000,\n  \"name\": \"Caf\\u00e9 \\ud83c\\udfb5\",\n"
        "  \"created_at\": \"2025-03-01T14:22:33.123456\",\n"
        "  \"last_modified\": \"2025-03-01T14:22:33\",\n  \"app_version\": \"0.9.2\",\n"
        "  \"scale_data\": {\n    \"scale_factor\": 12.0\n  },\n  \"unknown\": {\n"
        "    \"tiny\": 1e-05,\n    \"big\": 1e+16,\n    \"count\": 3,\n    \"bad\": NaN,\n"
        "    \"neg\": -Infinity\n  },\n  \"zones_data\": {\n    \"scale_factor\": 24.5,\n"
        "    \"background_path\": null,\n    \"zones\": [\n      {\n        \"id\": 17,\n"
        "        \"points\": [\n          [\n            0,\n            0.5\n          ]\n"
        "        ],\n        \"area\": null\n      }\n    ]\n  }\n}";
    const QString path = storage_->projects_dir() + "/1700000000.json";
    write_bytes(path, original);

    auto loaded = storage_->load_project(1700000000);
    QVERIFY(loaded);
    QVERIFY(storage_->save_project(*loaded));
    // save_project puts the new time into the document it is given, so the loaded document now
    // holds the text that was written to the file. The fraction is either six digits or absent.
    const QString stamp = loaded->text_or("last_modified");
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d{6})?$")
                .match(stamp)
                .hasMatch());
    QByteArray expected = original;
    // The closing quote in the search text matters. created_at starts with the same date and time
    // but goes on with a fraction, so it does not match and stays as it was.
    expected.replace("\"2025-03-01T14:22:33\"", "\"" + stamp.toUtf8() + "\"");
    QCOMPARE(file_bytes(path), expected);
}

void TestStorage::non_ascii_name_is_escaped_and_reads_back() {
    const std::string name = "Müller Straße 東京";
    QVERIFY(storage_->save_project(project(42, name)));
    const QByteArray bytes = file_bytes(storage_->projects_dir() + "/42.json");
    QVERIFY(bytes.contains("M\\u00fcller Stra\\u00dfe \\u6771\\u4eac"));
    // The cast is needed where char is signed: a byte of 0x80 or more would be negative there and
    // pass the comparison.
    for (char c : bytes)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);
    QCOMPARE(storage_->load_project(42)->name(), QString::fromStdString(name));
}

void TestStorage::first_save_makes_no_backup() {
    QVERIFY(storage_->save_project(project(7, "P")));
    QVERIFY(storage_->get_project_backups(7).empty());
    QVERIFY(storage_->save_project(project(7, "P", 2)));
    const auto backups = storage_->get_project_backups(7);
    QCOMPARE(backups.size(), size_t(1));
    // A backup is a copy of the file being replaced, so after the second save it holds version 1,
    // not the version just saved.
    QCOMPARE((*json_io::read_file(backups[0].path))["version"].get<int>(), 1);
}

void TestStorage::rotation_keeps_five_per_project() {
    // This project's backup is the oldest in the folder. If pruning counted the backups of all
    // projects together, it would be the first to go.
    QVERIFY(storage_->save_project(project(8, "Other")));
    QVERIFY(storage_->save_project(project(8, "Other", 2)));
    // Seven saves make six backups, of versions 1 to 6. The limit of five drops version 1, and the
    // loop below expects 6, 5, 4, 3 and 2. The saves can fall within one second, so the order
    // cannot rest on the seconds in the names alone.
    for (int version = 1; version <= 7; ++version)
        QVERIFY(storage_->save_project(project(9, "P", version)));

    const auto backups = storage_->get_project_backups(9);
    QCOMPARE(backups.size(), size_t(5));
    // Newest first: the versions saved before the last one, the oldest dropped.
    for (int i = 0; i < 5; ++i)
        QCOMPARE((*json_io::read_file(backups[size_t(i)].path))["version"].get<int>(), 6 - i);
    QCOMPARE(storage_->get_project_backups(8).size(), size_t(1));
}

void TestStorage::backups_never_exceed_five_during_a_save() {
    // Five backups already: a save that stopped between its two steps would
    // leave a sixth behind if the copy came before the pruning.
    for (int version = 1; version <= 6; ++version)
        QVERIFY(storage_->save_project(project(13, "P", version)));
    QCOMPARE(storage_->get_project_backups(13).size(), size_t(5));

    // Created after the setup saves, so it sees one save alone. Together with
    // full_disk_costs_no_backup this fixes the order from both sides: the bytes are copied before
    // the pruning, but the copy gets its final name after it.
    const FolderEvents events(storage_->backups_dir());
    QVERIFY(storage_->save_project(project(13, "P", 7)));
    // The pattern counts final names of project 13 and skips a copy under a temporary name.
    // Removing the oldest and then adding the new one gives 4, then 5.
    QCOMPARE(events.peak(5, QRegularExpression("^13_.*\\.json$")), 5);
    const auto backups = storage_->get_project_backups(13);
    QCOMPARE(backups.size(), size_t(5));
    QCOMPARE((*json_io::read_file(backups[0].path))["version"].get<int>(), 6);
}

void TestStorage::backup_after_pruning_in_one_second_lists_first() {
    QVERIFY(storage_->save_project(project(21, "P", 1)));
    // Starts early in a second, so the steps below share it.
    QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().msec() < 300, 2000);
    // Five backups of this second, as old as the project file: pruning
    // removes the first of them and frees its name.
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss");
    // The planted backups get the same file time as the project file, so the time cannot decide
    // the order and the number in the name has to.
    const QDateTime modified = QFileInfo(storage_->projects_dir() + "/21.json").lastModified();
    // The first backup of a second has a plain name and the next ones end in _2 to _5, the same
    // scheme Storage uses.
    for (int sequence = 1; sequence <= 5; ++sequence) {
        const QString name = sequence == 1
                                 ? QStringLiteral("21_%1.json").arg(stamp)
                                 : QStringLiteral("21_%1_%2.json").arg(stamp).arg(sequence);
        const QString path = storage_->backups_dir() + "/" + name;
        write_bytes(path, "{\"id\": 21, \"name\": \"older\", \"version\": 0}");
        set_modified(path, modified);
    }
    QVERIFY(storage_->save_project(project(21, "P", 2)));
    const auto backups = storage_->get_project_backups(21);
    QCOMPARE(backups.size(), size_t(5));
    // The planted files hold version 0 and the replaced project file version 1. If the new backup
    // took the plain name that pruning had just freed, it would count as the first of its second
    // and be listed last.
    QCOMPARE((*json_io::read_file(backups[0].path))["version"].get<int>(), 1);
}

void TestStorage::backups_within_one_second_all_survive() {
    QVERIFY(storage_->save_project(project(11, "P", 1)));
    // Names the next seconds' plain backup names already use, so that the
    // backups below must share a second with an existing backup.
    const QDateTime now = QDateTime::currentDateTime();
    // Takes the plain names of this second and the next two, so both saves below meet a taken name
    // even when the clock moves on between them.
    for (int s = 0; s < 3; ++s) {
        const QString taken =
            QStringLiteral("%1/11_%2.json")
                .arg(storage_->backups_dir(), now.addSecs(s).toString("yyyyMMdd_HHmmss"));
        write_bytes(taken, "{\"id\": 11, \"name\": \"older\", \"version\": 0}");
        // The old file time puts the planted backups behind the new ones in the list, although
        // some of their names belong to a later second.
        set_modified(taken, QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    }
    QVERIFY(storage_->save_project(project(11, "P", 2)));
    QVERIFY(storage_->save_project(project(11, "P", 3)));

    const auto backups = storage_->get_project_backups(11);
    // Three planted and two new backups reach the limit without passing it, so pruning removes
    // none and every one can be counted.
    QCOMPARE(backups.size(), size_t(5));
    QCOMPARE((*json_io::read_file(backups[0].path))["version"].get<int>(), 2);
    QCOMPARE((*json_io::read_file(backups[1].path))["version"].get<int>(), 1);
    // When the plain name is taken, the backup's timestamp carries a third group of digits, which
    // keeps it unique within the second.
    QVERIFY(backups[0].timestamp.contains(QRegularExpression("^\\d{8}_\\d{6}_\\d+$")));
}

void TestStorage::backup_listing_reads_names() {
    // A first save makes no backup, so the listing below consists of planted files alone.
    QVERIFY(storage_->save_project(project(12, "P")));
    const QString dir = storage_->backups_dir();
    write_bytes(dir + "/12_20250301_142233.json", "{}");
    write_bytes(dir + "/12_20251399_999999.json", "{}"); // digits, but no valid time
    write_bytes(dir + "/12_20250301_142233_3.json", "{}");
    write_bytes(dir + "/12_abc_20250301_142233.json", "{}"); // another project's backup
    // The id 120 starts with the same digits as 12, so a match on the beginning of the name
    // without the underscore would wrongly include this file.
    write_bytes(dir + "/120_20250301_142233.json", "{}");
    QMap<QString, QString> readable;
    for (const BackupInfo& info : storage_->get_project_backups(12)) {
        readable[info.timestamp] = info.readable_time;
        QVERIFY(info.modified > 0);
        QVERIFY(QFileInfo(info.path).isAbsolute());
    }
    // Five files are planted and three belong to project 12. The map is keyed by timestamp, so two
    // entries with the same one would also make this fail.
    QCOMPARE(readable.size(), 3);
    QCOMPARE(readable["20250301_142233"], QString("2025-03-01 14:22:33"));
    // Digits that form no valid time are shown as they stand instead of the backup being left out
    // of the list.
    QCOMPARE(readable["20251399_999999"], QString("20251399_999999"));
    QCOMPARE(readable["20250301_142233_3"], QString("2025-03-01 14:22:33 (3)"));
}

void TestStorage::listing_repairs_in_memory_only() {
    const QString dir = storage_->projects_dir();
    const QByteArray without_id = "{\"description\": \"no id\"}";
    write_bytes(dir + "/1700000000.json", without_id);
    // There is no id inside and the file name is not a number, so nothing can identify this
    // project and it is left out of the list.
    write_bytes(dir + "/notes.json", "{\"name\": \"no id, no number\"}");
    // A folder and a .tmp file sit beside the projects to show that the listing takes neither for
    // a project. That leaves two entries: the repaired one and the saved one.
    QDir(dir).mkdir("55_assets");
    write_bytes(dir + "/55.json.tmp", "{}");
    QVERIFY(storage_->save_project(project("text-id", "Named")));

    const auto projects = storage_->get_project_summaries();
    QCOMPARE(projects.size(), size_t(2));
    for (const ProjectSummary& summary : projects) {
        QVERIFY(!summary.is_damaged());
        const QString name =
            QString::fromStdString(summary.row_fields()["name"].get<std::string>());
        if (summary.id_text() == "1700000000") {
            // The id taken from the file name has to be a number, the same type a saved id of this
            // form has.
            QVERIFY(summary.id.is_number_integer());
            QCOMPARE(name, QString("Unnamed Project 1700000000"));
        } else {
            QCOMPARE(name, QString("Named"));
        }
    }
    QCOMPARE(file_bytes(dir + "/1700000000.json"), without_id);
}

void TestStorage::listing_shows_broken_files_as_damaged_data() {
    add_broken_file_rows();
}

void TestStorage::listing_shows_broken_files_as_damaged() {
    QFETCH(QByteArray, content);
    QVERIFY(storage_->save_project(project(1, "Good")));
    const QString broken = storage_->projects_dir() + "/2.json";
    write_bytes(broken, content);
    // Damage must be remembered in the index like any other summary, or the second listing would
    // show the file differently from the first.
    for (int listing = 0; listing < 2; ++listing) { // read, then from the index
        std::vector<ProjectSummary> projects = storage_->get_project_summaries();
        QCOMPARE(projects.size(), size_t(2));
        // Sorting puts project 1 before 2, so the checks below can use fixed positions.
        std::sort(projects.begin(), projects.end(),
                  [](const auto& a, const auto& b) { return a.id_text() < b.id_text(); });
        QVERIFY(!projects[0].is_damaged());
        QCOMPARE(projects[0].fields["name"], Json("Good"));
        QVERIFY(projects[1].is_damaged());
        QCOMPARE(projects[1].id_text(), QString("2"));
        QVERIFY(!projects[1].damage->isEmpty());
        // Only the empty file has a wording fixed here. The other rows just need some reason to
        // show the user.
        if (content.isEmpty())
            QCOMPARE(*projects[1].damage, QString("the file is empty"));
    }
    QCOMPARE(file_bytes(broken), content);
}

// The list is read from the index while a file keeps its size and time, and
// from the file once either changed; a save records its own summary.
void TestStorage::listing_reads_only_changed_files() {
    const QString path = storage_->projects_dir() + "/7.json";
    // Returns "?" when the list does not hold exactly one project, so a lost or extra entry fails
    // the comparison instead of reading past the end.
    const auto listed_name = [this] {
        const std::vector<ProjectSummary> projects = storage_->get_project_summaries();
        return projects.size() == 1 ? projects[0].fields.value("name", Json()) : Json("?");
    };
    Json data = project(7, "Alpha");
    // Gives the project some design data, so the last check can show that the summary leaves it
    // out.
    data["zones_data"] = Json{{"zones", Json::array({Json{{"id", 1}}})}};
    QVERIFY(storage_->save_project(data));
    const QByteArray saved = file_bytes(path);
    const QDateTime time = QFileInfo(path).lastModified();

    // Same size and time: the index answers, the file is not read.
    QByteArray same_size = saved;
    // Both names have five letters, so the file keeps its size while its content changes.
    same_size.replace("Alpha", "Omega");
    write_bytes(path, same_size);
    set_modified(path, time);
    // The file says Omega by now, so the answer Alpha can only come from the index.
    QCOMPARE(listed_name(), Json("Alpha"));

    // A new time, or a new size, is read.
    set_modified(path, time.addSecs(5));
    QCOMPARE(listed_name(), Json("Omega"));
    QByteArray longer = saved;
    longer.replace("Alpha", "Alphabet");
    write_bytes(path, longer);
    // Sets the time the index already knows, so the size, three bytes larger, is the one thing
    // that tells of the change.
    set_modified(path, time.addSecs(5));
    QCOMPARE(listed_name(), Json("Alphabet"));

    // An unreadable index is rebuilt from the files.
    write_bytes(storage_->project_index_file(), "{broken");
    QCOMPARE(listed_name(), Json("Alphabet"));

    // The summary keeps the details and leaves the design out.
    const ProjectSummary summary = storage_->get_project_summaries().at(0);
    QVERIFY(summary.fields.contains("version"));
    QVERIFY(!summary.fields.contains("zones_data"));
}
void TestStorage::load_skips_broken_files_data() {
    add_broken_file_rows();
}

void TestStorage::load_skips_broken_files() {
    QFETCH(QByteArray, content);
    const QString path = storage_->projects_dir() + "/3.json";
    write_bytes(path, content);
    // A broken file gives no document, like a missing one, and the bytes are compared below to
    // show that a failed load does not touch the file.
    QVERIFY(!storage_->load_project(3));
    QVERIFY(!storage_->load_project(4)); // missing file
    QCOMPARE(file_bytes(path), content);
}

void TestStorage::load_adds_version_in_memory_only() {
    const QByteArray text = "{\"id\": 5, \"name\": \"Old\"}";
    write_bytes(storage_->projects_dir() + "/5.json", text);
    // The file has no app_version, so the value comes from the load. The byte comparison at the
    // end shows that it is not written back.
    QCOMPARE(storage_->load_project(5)->text_or("app_version"), QString("0.9.2"));
    // The text "5" and the number 5 lead to the same file, so callers may hold an id in either
    // form.
    QCOMPARE(storage_->load_project(Json("5"))->name(), QString("Old"));
    QCOMPARE(file_bytes(storage_->projects_dir() + "/5.json"), text);
}

void TestStorage::settings_defaults_when_missing() {
    const Json settings = storage_->load_settings();
    // The dump follows the order of the keys, so comparing texts checks their order as well as
    // their values.
    QCOMPARE(QString::fromStdString(settings.dump()),
             QString("{\"recent_projects\":[],\"app_version\":\"0.9.2\","
                     "\"window_geometry\":null,\"window_state\":null}"));
}

void TestStorage::broken_settings_fall_back_data() {
    add_broken_file_rows();
}

void TestStorage::broken_settings_fall_back() {
    QFETCH(QByteArray, content);
    write_bytes(storage_->settings_file(), content);
    Json settings = storage_->load_settings();
    // Unlike the defaults for a missing file, this fallback has no window_geometry or window_state
    // keys, so callers must cope with both shapes.
    QCOMPARE(QString::fromStdString(settings.dump()),
             QString("{\"recent_projects\":[],\"app_version\":\"0.9.2\"}"));
    QCOMPARE(file_bytes(storage_->settings_file()), content); // nothing lost by reading
    settings["window_geometry"] = "00ff";
    // The capture starts after the load, so the line about the kept file has to come from the
    // save. Loading leaves the broken file in place and the save moves it aside.
    test::LogCapture log;
    QVERIFY(storage_->save_settings(settings));
    QCOMPARE((*json_io::read_file(storage_->settings_file()))["window_geometry"], Json("00ff"));

    // The unreadable file is kept beside the new one, and the log says where.
    const QStringList kept =
        QDir(storage_->app_dir())
            .entryList({"settings.json.corrupt-*"}, QDir::Files | QDir::Hidden);
    QCOMPARE(kept.size(), 1);
    QVERIFY(
        QRegularExpression("^settings\\.json\\.corrupt-\\d{8}_\\d{6}$").match(kept[0]).hasMatch());
    const QString kept_path = storage_->app_dir() + "/" + kept[0];
    QCOMPARE(file_bytes(kept_path), content);
    QVERIFY(log.contains("Unreadable settings file kept as: " + kept_path));
    // The next save replaces a readable file: nothing more is set aside.
    QVERIFY(storage_->add_to_recent_projects(5, "Five"));
    QCOMPARE(QDir(storage_->app_dir()).entryList({"settings.json.corrupt-*"}, QDir::Files).size(),
             1);
}

void TestStorage::settings_keep_unknown_keys() {
    write_bytes(storage_->settings_file(),
                "{\"theme\": \"dark\", \"app_version\": \"0.1\", \"window_state\": \"ab\"}");
    const Json settings = storage_->load_settings();
    // Keys from the file keep their places, app_version is set to the current one, and the missing
    // defaults are added at the end.
    QCOMPARE(QString::fromStdString(settings.dump()),
             QString("{\"theme\":\"dark\",\"app_version\":\"0.9.2\",\"window_state\":\"ab\","
                     "\"recent_projects\":[],\"window_geometry\":null}"));
    // Settings must be an object at the top level. Anything else is refused, so an array cannot
    // replace the user's file.
    QVERIFY(!storage_->save_settings(Json::array()));
    Json changed = settings;
    changed["app_version"] = "9";
    QVERIFY(storage_->save_settings(changed));
    const Json written = *json_io::read_file(storage_->settings_file());
    QCOMPARE(written["theme"], Json("dark"));
    // The caller's "9" is overwritten on saving, so the file tells which version wrote it,
    // whatever the caller passed.
    QCOMPARE(written["app_version"], Json("0.9.2"));
}

void TestStorage::recent_list_moves_and_caps() {
    for (int id = 1; id <= 10; ++id)
        QVERIFY(storage_->add_to_recent_projects(id, QStringLiteral("P%1").arg(id)));
    // The text "3" has to match the entry stored with the number 3. It moves to the front under
    // its new name and the list stays at ten: 3, 10, 9 and so on down to 4, then 2 and 1.
    QVERIFY(storage_->add_to_recent_projects(Json("3"), "Renamed"));
    auto recent = RecentProjectEntry::list_from_settings(storage_->load_settings());
    QCOMPARE(recent.size(), size_t(10));
    QCOMPARE(recent[0].name, QString("Renamed"));
    QCOMPARE(recent[1].id, Json(10));
    QVERIFY(!recent[0].timestamp.isEmpty());

    QVERIFY(storage_->add_to_recent_projects(11, "P11"));
    recent = RecentProjectEntry::list_from_settings(storage_->load_settings());
    QCOMPARE(recent.size(), size_t(10));
    QCOMPARE(recent[0].id, Json(11));
    QCOMPARE(recent.back().id, Json(2)); // P1 dropped off the end
}

void TestStorage::recent_list_names_unnamed_projects() {
    // A recent_projects value of the wrong type counts as an empty list, so one bad key does not
    // stop new entries from being recorded.
    write_bytes(storage_->settings_file(), "{\"recent_projects\": \"broken\"}");
    QVERIFY(storage_->add_to_recent_projects(77, ""));
    const auto recent = RecentProjectEntry::list_from_settings(storage_->load_settings());
    QCOMPARE(recent.size(), size_t(1));
    QCOMPARE(recent[0].name, QString("Unnamed Project 77"));
}

void TestStorage::delete_keeps_backups_and_assets() {
    QVERIFY(storage_->save_project(project(20, "Doomed")));
    QVERIFY(storage_->save_project(project(21, "Kept")));
    QVERIFY(storage_->add_to_recent_projects(20, "Doomed"));
    QVERIFY(storage_->add_to_recent_projects(21, "Kept"));
    // Asking for the assets folder also creates it, which the next line relies on.
    const QString assets = storage_->get_project_assets_dir(20);
    QVERIFY(QFileInfo(assets).isDir());

    QVERIFY(storage_->delete_project(20));
    QVERIFY(!QFileInfo::exists(storage_->projects_dir() + "/20.json"));
    QVERIFY(QFileInfo(assets).isDir());
    // The project was saved once and had no backup so far, so this one was made by the deletion
    // itself. It is what a user can restore from.
    QCOMPARE(storage_->get_project_backups(20).size(), size_t(1));
    const auto recent = RecentProjectEntry::list_from_settings(storage_->load_settings());
    QCOMPARE(recent.size(), size_t(1));
    QCOMPARE(recent[0].id, Json(21));
    // The file is gone by now, and deleting a project that does not exist reports failure.
    QVERIFY(!storage_->delete_project(20));
}

void TestStorage::delete_without_backup_keeps_the_file() {
    QVERIFY(storage_->save_project(project(22, "Precious")));
    // A plain file in place of the backups folder makes the backup impossible. The deletion must
    // then stop before it removes the project file.
    QVERIFY(QDir(storage_->backups_dir()).removeRecursively());
    write_bytes(storage_->backups_dir(), "not a folder");
    QVERIFY(!storage_->delete_project(22));
    QCOMPARE(storage_->load_project(22)->name(), QString("Precious"));
}

void TestStorage::restore_backup_is_undoable() {
    QVERIFY(storage_->save_project(project(30, "P", 1)));
    QVERIFY(storage_->save_project(project(30, "P", 2)));
    const QString backup = storage_->get_project_backups(30)[0].path;

    // Before this call the project file holds version 2 and the one backup version 1. Afterwards
    // the file holds 1 and the newest backup 2, so restoring that one would undo the step.
    const auto restored = storage_->restore_backup(backup);
    QVERIFY(restored);
    QCOMPARE(restored->value("version"), Json(1));
    QCOMPARE((*storage_->load_project(30)).value("version"), Json(1));
    const auto backups = storage_->get_project_backups(30);
    QCOMPARE(backups.size(), size_t(2));
    QCOMPARE((*json_io::read_file(backups[0].path))["version"].get<int>(), 2);
}

void TestStorage::restore_over_damaged_file_keeps_it_aside_data() {
    add_broken_file_rows();
}

// The damaged file is neither lost nor made a backup that would push the
// oldest good one out.
void TestStorage::restore_over_damaged_file_keeps_it_aside() {
    QFETCH(QByteArray, content);
    // Six saves fill the backups to the limit with versions 1 to 5, so one more backup would push
    // out the oldest.
    for (int version = 1; version <= Storage::MAX_BACKUPS_PER_PROJECT + 1; ++version)
        QVERIFY(storage_->save_project(project(31, "P", version)));
    const QString path = storage_->projects_dir() + "/31.json";
    write_bytes(path, content);
    const std::vector<BackupInfo> before = storage_->get_project_backups(31);
    QCOMPARE(before.size(), size_t(Storage::MAX_BACKUPS_PER_PROJECT));

    // Restores the oldest backup, the very file that pruning would remove if the damaged content
    // were backed up first.
    QVERIFY(storage_->restore_backup(before.back().path));
    QCOMPARE((*storage_->load_project(31)).value("version"), Json(1));
    QCOMPARE(storage_->get_project_backups(31).size(), before.size());
    QCOMPARE(storage_->get_project_backups(31).back().path, before.back().path);
    // The kept file does not end in .json, so the listing below still finds a single project.
    const QStringList kept = QDir(storage_->projects_dir()).entryList({"31.json.damaged-*"});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(file_bytes(storage_->projects_dir() + "/" + kept[0]), content);
    const std::vector<ProjectSummary> listed = storage_->get_project_summaries();
    QCOMPARE(listed.size(), size_t(1));
    QVERIFY(!listed[0].is_damaged());
}

void TestStorage::restore_refuses_bad_backups_data() {
    QTest::addColumn<QByteArray>("content");
    // The file name below carries the id 40, yet the backup is refused: the id has to come from
    // the content.
    QTest::newRow("no id") << QByteArray("{\"name\": \"x\"}");
    QTest::newRow("bad id") << QByteArray("{\"id\": \"../x\", \"name\": \"x\"}");
    QTest::newRow("not json") << QByteArray("{{");
    QTest::newRow("array") << QByteArray("[]");
}

void TestStorage::restore_refuses_bad_backups() {
    QFETCH(QByteArray, content);
    const QString path = storage_->backups_dir() + "/40_20250101_000000.json";
    write_bytes(path, content);
    QVERIFY(!storage_->restore_backup(path));
    QVERIFY(!storage_->restore_backup(storage_->backups_dir() + "/missing.json"));
    // A refused restore must not leave a project file, not even for the id in the backup's name.
    QVERIFY(QDir(storage_->projects_dir()).isEmpty());
}

void TestStorage::copy_background_data() {
    QTest::addColumn<QString>("source_name");
    QTest::addColumn<QString>("extension");
    QTest::newRow("upper-case extension") << "Plan.JPG"
                                          << ".jpg";
    QTest::newRow("no extension") << "plan"
                                  << ".png";
    // The extension is what follows the last dot, in lower case, so this name gives .pdf. A name
    // without a dot gets .png, as in the row above.
    QTest::newRow("pdf") << "site.plan.Pdf"
                         << ".pdf";
}

void TestStorage::copy_background() {
    QFETCH(QString, source_name);
    QFETCH(QString, extension);
    const QString source = QDir::homePath() + "/" + source_name;
    const QString assets = storage_->projects_dir() + "/50_assets";
    write_bytes(source, "first");

    const auto first = storage_->copy_background_for_project(50, source);
    QVERIFY(first);
    QCOMPARE(QFileInfo(*first).absolutePath(), assets);
    QVERIFY(QFileInfo(*first).fileName().startsWith("background_"));
    QVERIFY(first->endsWith(extension));
    QCOMPARE(file_bytes(*first), QByteArray("first"));

    // A plan loaded again gets a copy of its own: the saved project's copy
    // stays as it is until the project is saved.
    write_bytes(source, "second");
    const auto second = storage_->copy_background_for_project(50, source);
    // The two copies are made right after each other, so the time alone may not tell their names
    // apart, and they still have to differ.
    QVERIFY(second && *second != *first);
    QCOMPARE(file_bytes(*first), QByteArray("first"));
    QCOMPARE(file_bytes(*second), QByteArray("second"));
    // A stored path that still exists is returned as it is.
    QCOMPARE(storage_->locate_floor_plan(50, *second), second);

    // Copies no one refers to any more go; other files in the folder stay.
    write_bytes(assets + "/notes.txt", "keep");
    // The second argument lists the copies to keep. The first copy is not in it and is removed,
    // while notes.txt stays because it is not a floor plan copy.
    storage_->remove_unused_floor_plans(50, {*second});
    QStringList left = QDir(assets).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{QFileInfo(*second).fileName(), "notes.txt"}));
    QDir(assets).removeRecursively();
    QFile::remove(source);
}

void TestStorage::locate_moved_floor_plan() {
    const QString assets = storage_->projects_dir() + "/70_assets";
    QDir().mkpath(assets);
    write_bytes(assets + "/background_20250101_120000.png", "new");
    write_bytes(assets + "/background.jpg", "old");
    // Stored paths from another machine find the project's own copy by
    // name, or the one copy older projects had.
    QCOMPARE(storage_->locate_floor_plan(70, "/elsewhere/background_20250101_120000.png"),
             std::optional<QString>(assets + "/background_20250101_120000.png"));
    // No file of this name exists here, so the search falls back to the old fixed name with the
    // extension in lower case, background.jpg. The pdf below has no such file and gives nothing.
    QCOMPARE(storage_->locate_floor_plan(70, "/elsewhere/plan.JPG"),
             std::optional<QString>(assets + "/background.jpg"));
    QCOMPARE(storage_->locate_floor_plan(70, "/elsewhere/plan.pdf"), std::nullopt);
    // An empty path means that no floor plan was stored, so it must not match one of the copies in
    // the folder.
    QCOMPARE(storage_->locate_floor_plan(70, QString()), std::nullopt);
    QDir(assets).removeRecursively();
}

void TestStorage::copy_background_same_file_and_missing_source() {
    const QString source = QDir::homePath() + "/plan.png";
    write_bytes(source, "png");
    const QString copy = *storage_->copy_background_for_project(60, source);
    // With the file read-only, writing the copy over itself would fail for an ordinary user.
    // Success therefore shows that a path already in the assets folder is returned without
    // copying.
    QFile::setPermissions(copy, QFileDevice::ReadOwner);
    QCOMPARE(*storage_->copy_background_for_project(60, copy), copy);
    QVERIFY(!storage_->copy_background_for_project(60, QDir::homePath() + "/none.png"));
    QVERIFY(!storage_->copy_background_for_project(60, QString()));
    QVERIFY(!storage_->copy_background_for_project("../x", source));
    // Gives back the write permission, so the copy can be handled like any other file afterwards.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(source);
}

// The test class is defined in a .cpp file, so the moc output included after this line has to be
// compiled here as well. Without it the slots have no meta-object and the program does not link.
DZ_TEST_MAIN(TestStorage)
#include "tst_storage.moc"
