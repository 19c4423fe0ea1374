/*
 * Exercises the speaker profile library on real temporary folders and checks the three places its
 * effects show: the files on disk, the profiles held in memory and the log. Constructing a manager
 * creates the folder, copies in missing defaults and loads the files, so tests that need existing
 * files write them first and only then build the manager. A log capture likewise has to start
 * before the step whose messages it should hold. Several tests open a second manager on the same
 * folder, or load again, to see what outlives the first one. Failures are provoked by obstacles in
 * the file system, by bad contents or by an injected write error.
 */
#include "core/acoustics/speaker_profile_manager.h"
#include "core/support/atomic_file.h"
#include "support/file_bytes.h"
#include "support/log_capture.h"
#include "support/test_env.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <stdexcept>

using namespace divuzez;
using divuzez::test::file_bytes;

namespace {

// The parent folder must already exist, because QFile creates the file but no directories. By
// default a failed check here returns from this helper alone, so the test is marked as failed
// while its body runs on.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The texts are pasted in without escaping, so a quote or backslash in either one would break the
// JSON. Fields that are not given here, such as the sensitivity, are left for the loader to fill
// in.
QByteArray profile_json(const char* manufacturer, const char* name) {
    return QByteArray("{\"manufacturer\": \"") + manufacturer + "\", \"name\": \"" + name +
           "\", \"power_taps\": [2.0, 4.0]}";
}

// Keeps the order in which the manager lists its profiles, so comparing the result checks order as
// well as content.
QStringList keys(const SpeakerProfileManager& manager) {
    QStringList result;
    for (const auto& [key, profile] : manager.list_profiles())
        result << key;
    return result;
}

// A folder pair for one test: the library and its defaults.
struct Folders {
    // Deleted with everything in it when the struct goes out of scope. Tests declare their Folders
    // before the manager, so the manager is destroyed while its folder still exists.
    QTemporaryDir root;
    // Just a path, as is defaults(): nothing is created until a test calls mkpath or a manager
    // sets up its library there.
    QString profiles() const { return root.filePath("profiles"); }
    QString defaults() const { return root.filePath("defaults"); }
    QString profile(const QString& name) const { return QDir(profiles()).filePath(name); }
};

} // namespace

class TestSpeakerProfileManager : public QObject {
    Q_OBJECT
private slots:
    // With no defaults folder given, the manager seeds from the shipped set, so the empty
    // temporary library receives a copy of each shipped file.
    void shipped_defaults_are_valid_and_in_file_format() {
        Folders folders;
        SpeakerProfileManager manager(folders.profiles());
        // A lower bound, so that adding a shipped profile does not break the test.
        QVERIFY(manager.list_profiles().size() >= 8);
        bool pendant = false;
        bool in_ceiling = false;
        for (const auto& [key, profile] : manager.list_profiles()) {
            // Comparing the whole pair also requires an empty message, and prints the message when
            // a profile is invalid.
            QCOMPARE(profile.validate(), std::pair(true, QString()));
            pendant |= profile.model_type == "Pendant";
            in_ceiling |= profile.model_type == "In-Ceiling";
            // Each shipped file is exactly what the writer produces for it.
            const QByteArray file = file_bytes(folders.profile(profile.file_name()));
            // This is a comparison of text, not of parsed values: a default edited by hand with
            // other spacing or key order fails, even if it means the same. Since the path is built
            // from file_name(), the file must also carry the name the manager would give it.
            QCOMPARE(QString::fromStdString(json_io::dump(profile.to_json())),
                     QString::fromUtf8(file));
        }
        QVERIFY(pendant && in_ceiling);
    }

    // The one test that works outside a temporary folder: it creates or reuses the library below
    // whatever QDir::home() returns for this process.
    void default_folder_is_in_home() {
        SpeakerProfileManager manager;
        const QString expected = QDir::home().filePath("Zariduvi/speaker_profiles");
        QCOMPARE(manager.profiles_dir(), expected);
        QVERIFY(QFileInfo(expected).isDir());
        QVERIFY(!manager.list_profiles().empty());
    }

    void seeding_copies_missing_files_only() {
        Folders folders;
        QDir().mkpath(folders.defaults());
        QDir().mkpath(folders.profiles());
        const QString defaults = folders.defaults();
        write_file(defaults + "/A_One.json", profile_json("A", "One"));
        write_file(defaults + "/B_Two.json", profile_json("B", "Two"));
        write_file(defaults + "/notes.txt", "not a profile");
        {
            // setFileTime needs an open file, and ReadWrite opens it without truncating the
            // contents. A time in 2020 cannot be confused with the moment of copying, so the later
            // check shows that seeding carries the modification time over.
            QFile stamped(defaults + "/A_One.json");
            QVERIFY(stamped.open(QIODevice::ReadWrite));
            QVERIFY(stamped.setFileTime(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)),
                                        QFileDevice::FileModificationTime));
        }
        const QByteArray edited = profile_json("B", "Two edited");
        // The library already has a B_Two.json with other contents, and notes.txt is no profile.
        // Of the three files in the defaults folder only A_One.json is left to copy, hence the
        // count of 1 in the log.
        write_file(folders.profile("B_Two.json"), edited);

        test::LogCapture log;
        SpeakerProfileManager manager(folders.profiles(), defaults);
        QVERIFY(log.contains(
            QString("Seeded 1 default speaker profile(s) into %1").arg(folders.profiles())));
        QVERIFY(
            log.contains(QString("Using speaker profiles directory: %1").arg(folders.profiles())));
        QCOMPARE(file_bytes(folders.profile("A_One.json")), profile_json("A", "One"));
        QCOMPARE(file_bytes(folders.profile("B_Two.json")), edited);
        QVERIFY(!QFileInfo::exists(folders.profile("notes.txt")));
        QCOMPARE(QFileInfo(folders.profile("A_One.json")).lastModified(),
                 QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)));
        // Keys come from the contents and not from the file name: B_Two.json now holds the name
        // "Two edited" and is listed under that.
        QCOMPARE(keys(manager), QStringList({"A_One", "B_Two edited"}));

        // A removed default comes back with the next library.
        QVERIFY(manager.remove_profile("A_One"));
        QVERIFY(!QFileInfo::exists(folders.profile("A_One.json")));
        SpeakerProfileManager reopened(folders.profiles(), defaults);
        QVERIFY(reopened.get_profile("A_One"));
    }

    void missing_defaults_folder_is_not_an_error() {
        Folders folders;
        // The empty list also shows that a defaults folder named by the caller is not replaced by
        // the shipped set when it does not exist.
        SpeakerProfileManager manager(folders.profiles(), folders.root.filePath("nowhere"));
        QVERIFY(manager.list_profiles().empty());
    }

    void unusable_folder_throws() {
        Folders folders;
        // A plain file stands where a parent directory is needed, so creating "file/profiles"
        // fails whatever permissions the test runs with.
        write_file(folders.root.filePath("file"), "x");
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            SpeakerProfileManager(folders.root.filePath("file/profiles"), folders.defaults()));
    }

    void bad_files_are_skipped_and_kept_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Left empty where the wording comes from the JSON parser; such a row checks just the
        // prefix with the file's path.
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("truncated") << QByteArray("{\"name\": \"Half\", \"sensi") << "";
        QTest::newRow("not json") << QByteArray("<profile name='x'/>") << "";
        QTest::newRow("not an object")
            << QByteArray("[1, 2, 3]") << "expected a JSON object, found array";
        // The brackets balance, so the text is well-formed JSON. What makes it hard is the depth
        // of 5000 arrays, which a recursive parser could answer with a stack overflow instead of
        // an error.
        QTest::newRow("deeply nested") << QByteArray("{\"frequency_data\": ") +
                                              QByteArray(5000, '[') + QByteArray(5000, ']') + "}"
                                       << "";
        // Parses without trouble and is turned down by the range check on the values.
        QTest::newRow("zero dispersion") << QByteArray("{\"dispersion_angle_h\": 0}")
                                         << "dispersion angles must be greater than 0";
        // The single byte E9 is an accented e in Latin-1. In UTF-8 it opens a three-byte sequence,
        // which the quote after it cannot continue, so the text is invalid.
        QTest::newRow("bad latin-1 text") << QByteArray("{\"name\": \"Caf\xe9\"}") << "";
    }
    void bad_files_are_skipped_and_kept() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        Folders folders;
        QDir().mkpath(folders.profiles());
        // The good files sort before and after Bad.json, so finding both shows that loading
        // carries on past the bad one.
        write_file(folders.profile("A_Good.json"), profile_json("A", "Good"));
        write_file(folders.profile("Bad.json"), bytes);
        write_file(folders.profile("Z_Good.json"), profile_json("Z", "Good"));

        test::LogCapture log;
        SpeakerProfileManager manager(folders.profiles(), folders.defaults());
        QCOMPARE(keys(manager), QStringList({"A_Good", "Z_Good"}));
        const QString prefix =
            QString("Error loading profile %1: ").arg(folders.profile("Bad.json"));
        QVERIFY(log.contains(prefix + reason));
        QVERIFY(log.contains("Loaded 2 speaker profiles"));
        // A file that cannot be loaded stays byte for byte as it was, so the user can still repair
        // it.
        QCOMPARE(file_bytes(folders.profile("Bad.json")), bytes);
    }

    void enormous_file_is_refused_without_reading() {
        Folders folders;
        QDir().mkpath(folders.profiles());
        QFile big(folders.profile("Big.json"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Sets the length without writing data, one byte past the limit, which is the smallest
        // size that must be refused.
        QVERIFY(big.resize(SpeakerProfileManager::MAX_PROFILE_FILE_BYTES + 1));
        big.close();
        test::LogCapture log;
        SpeakerProfileManager manager(folders.profiles(), folders.defaults());
        QVERIFY(manager.list_profiles().empty());
        QVERIFY(log.contains("file is too large"));
        QVERIFY(QFileInfo::exists(folders.profile("Big.json")));
    }

    void later_file_with_same_key_wins_in_place() {
        Folders folders;
        QDir().mkpath(folders.profiles());
        // Maker "A_B" with name "C" and maker "A" with name "B_C" share the key "A_B_C".
        write_file(folders.profile("1.json"), profile_json("A_B", "C"));
        write_file(folders.profile("2.json"), profile_json("M", "N"));
        write_file(folders.profile("3.json"), profile_json("A", "B_C"));
        SpeakerProfileManager manager(folders.profiles(), folders.defaults());
        // Files load in name order. 1.json puts "A_B_C" first, 2.json adds "M_N", and 3.json
        // replaces the value of "A_B_C" without moving it to the end. The manufacturer "A" below
        // shows that the value is the one from 3.json.
        QCOMPARE(keys(manager), QStringList({"A_B_C", "M_N"}));
        QCOMPARE(manager.get_profile("A_B_C")->manufacturer, QString("A"));
    }

    void add_writes_the_profile_file() {
        Folders folders;
        SpeakerProfileManager manager(folders.profiles(), folders.defaults());
        SpeakerProfile profile({.name = "Caf\u00e9 6", .manufacturer = "North/South"});
        // An old date that saving has to replace with today's.
        profile.metadata["modified_date"] = "2000-01-01";
        QVERIFY(manager.add_profile(profile));

        // The slash and the space turn into underscores in the file name, while the key used
        // further down keeps both. The accented letter stays in the file name but is written as an
        // escape inside the file.
        const QString path = folders.profile("North_South_Caf\u00e9_6.json");
        const QByteArray bytes = file_bytes(path);
        QVERIFY(bytes.startsWith("{\n  \"name\": \"Caf\\u00e9 6\",\n  \"manufacturer\": \"North/"));
        // Where char is signed, a byte from 0x80 up is negative and would pass the comparison
        // without the cast.
        for (char c : bytes)
            QVERIFY(static_cast<unsigned char>(c) < 0x80);
        const std::optional<Json> written = json_io::read_file(path);
        QVERIFY(written);
        QCOMPARE(written->at("metadata").at("modified_date").get<std::string>(),
                 QDate::currentDate().toString("yyyy-MM-dd").toStdString());
        const std::optional<SpeakerProfile> stored = manager.get_profile("North/South_Caf\u00e9 6");
        QVERIFY(stored);
        // The new date must reach the copy in memory too, or the library and its file would
        // disagree until the next load.
        QCOMPARE(stored->metadata.at("modified_date"), written->at("metadata").at("modified_date"));

        SpeakerProfileManager reopened(folders.profiles(), folders.defaults());
        QCOMPARE(keys(reopened), QStringList({"North/South_Caf\u00e9 6"}));
    }

    void add_refuses_invalid_profile() {
        Folders folders;
        SpeakerProfileManager manager(folders.profiles(), folders.defaults());
        test::LogCapture log;
        // 120 lies above the range of 70 to 110. Validation comes before any change, so neither
        // the list nor the folder gains an entry.
        QVERIFY(!manager.add_profile(SpeakerProfile({.name = "Loud", .sensitivity = 120.0})));
        QVERIFY(log.contains("Invalid profile: Sensitivity must be between 70 and 110 dB"));
        QVERIFY(manager.list_profiles().empty());
        QVERIFY(QDir(folders.profiles()).isEmpty());
    }

    void add_existing_key_overwrites() {
        Folders folders;
        SpeakerProfileManager manager(folders.profiles(), folders.defaults());
        QVERIFY(manager.add_profile(SpeakerProfile({.name = "One"})));
        QVERIFY(manager.add_profile(SpeakerProfile({.name = "Two"})));
        test::LogCapture log;
        QVERIFY(manager.add_profile(SpeakerProfile({.name = "One", .sensitivity = 92.0})));
        QVERIFY(log.contains("Profile Generic_One already exists. Overwriting."));
        // Overwriting keeps the position: "One" was stored last but is still listed first. The
        // prefix "Generic" is the manufacturer a profile has when none is given.
        QCOMPARE(keys(manager), QStringList({"Generic_One", "Generic_Two"}));
        QCOMPARE(manager.get_profile("Generic_One")->sensitivity.value(), 92.0);
    }

    void add_that_cannot_write_reports_failure() {
        Folders folders;
        SpeakerProfileManager manager(folders.profiles(), folders.defaults());
        // A folder where the file should go makes the write fail, even for root.
        QDir().mkpath(folders.profile("Generic_Blocked.json"));
        test::LogCapture log;
        QVERIFY(!manager.add_profile(SpeakerProfile({.name = "Blocked"})));
        QVERIFY(log.contains("Error saving profile Generic_Blocked: "));
        // False here means that the file was not written. The profile is in memory all the same,
        // so a caller must not take a failed add as undone.
        QVERIFY(manager.get_profile("Generic_Blocked"));
    }

    void add_on_a_full_disk_keeps_the_old_file() {
        Folders folders;
        SpeakerProfileManager manager(folders.profiles(), folders.defaults());
        QVERIFY(manager.add_profile(SpeakerProfile({.name = "One"})));
        const QByteArray before = file_bytes(folders.profile("Generic_One.json"));
        test::LogCapture log;
        // Created after the first add, which has to succeed to leave an old file behind. From here
        // the write step reports ENOSPC.
        const atomic_file::InjectedWriteFault full(FileWriteResult::Step::Write, ENOSPC);
        QVERIFY(!manager.add_profile(SpeakerProfile({.name = "One", .sensitivity = 92.0})));
        QVERIFY(log.contains("Error saving profile Generic_One: writing the temporary file"));
        QCOMPARE(file_bytes(folders.profile("Generic_One.json")), before);
        // Hidden files are counted as well, so a temporary file left behind under a dot name would
        // raise the count above 1.
        QCOMPARE(QDir(folders.profiles()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void lookups() {
        Folders folders;
        SpeakerProfileManager manager(folders.profiles(), folders.defaults());
        manager.add_profile(SpeakerProfile({.name = "Six", .manufacturer = "B"}));
        manager.add_profile(SpeakerProfile({.name = "Six", .manufacturer = "A"}));
        QCOMPARE(manager.get_profile("A_Six")->manufacturer, QString("A"));
        QVERIFY(!manager.get_profile("C_Six"));
        // Without a manufacturer the first match in list order wins. B was added before A, so the
        // result also shows that the list is not sorted by key.
        QCOMPARE(manager.get_profile_by_name("Six")->manufacturer, QString("B"));
        QCOMPARE(manager.get_profile_by_name("Six", QString("A"))->manufacturer, QString("A"));
        QVERIFY(!manager.get_profile_by_name("Six", QString("C")));
        QVERIFY(!manager.get_profile_by_name("Seven"));
    }

    void remove_deletes_the_named_file() {
        Folders folders;
        SpeakerProfileManager manager(folders.profiles(), folders.defaults());
        QVERIFY(manager.add_profile(SpeakerProfile({.name = "Gone Soon"})));
        // The key has a space and the file an underscore; removal has to derive the file name from
        // the profile just as saving does.
        QVERIFY(manager.remove_profile("Generic_Gone Soon"));
        QVERIFY(!QFileInfo::exists(folders.profile("Generic_Gone_Soon.json")));
        QVERIFY(!manager.get_profile("Generic_Gone Soon"));

        test::LogCapture log;
        QVERIFY(!manager.remove_profile("Generic_Gone Soon"));
        QVERIFY(log.contains("Profile Generic_Gone Soon not found"));
    }

    void remove_keeps_a_differently_named_file() {
        Folders folders;
        QDir().mkpath(folders.profiles());
        write_file(folders.profile("custom name.json"), profile_json("A", "Kept"));
        SpeakerProfileManager manager(folders.profiles(), folders.defaults());
        // The manager looks for the file name it would have chosen itself, finds none, and still
        // reports success. "custom name.json" is left alone, so the profile is back after the next
        // load.
        QVERIFY(manager.remove_profile("A_Kept"));
        QVERIFY(manager.list_profiles().empty());
        manager.load_profiles();
        QCOMPARE(keys(manager), QStringList({"A_Kept"}));
    }

    void remove_that_cannot_delete_reports_failure() {
        Folders folders;
        QDir().mkpath(folders.profiles());
        write_file(folders.profile("other.json"), profile_json("A", "Stuck"));
        // The profile is loaded from other.json, but removal aims at the derived name
        // A_Stuck.json. A directory by that name exists and cannot be deleted as a file, which
        // gives the failure.
        QDir().mkpath(folders.profile("A_Stuck.json"));
        SpeakerProfileManager manager(folders.profiles(), folders.defaults());
        test::LogCapture log;
        QVERIFY(!manager.remove_profile("A_Stuck"));
        QVERIFY(log.contains("Error removing profile A_Stuck: "));
        // As with a failed add, memory and the return value differ: the entry is gone from the
        // list although removal returned false.
        QVERIFY(!manager.get_profile("A_Stuck"));
        QVERIFY(QFileInfo::exists(folders.profile("other.json")));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file, and the
// generated code needs that definition.
DZ_TEST_MAIN(TestSpeakerProfileManager)
#include "tst_speaker_profile_manager.moc"
