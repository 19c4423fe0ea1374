/*
 * Runs the built command-line program's layout command as a separate run per case and judges it by
 * exit code, printed JSON, error text and the bytes left on disk. A fresh copy of the worked
 * example is put into the project library before each test or data row, so no row sees what an
 * earlier one wrote. The profile and the bad profile file are set up once and shared. Tests that
 * write read the result back through Storage or the JSON helpers; tests of refusals compare the
 * library file with a snapshot taken before the run.
 */
#include "core/persistence/project_lock.h"
#include "core/persistence/storage.h"
#include "core/support/formatting.h"
#include "core/support/json_io.h"
#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"
#include "support/test_env.h"

using namespace divuzez;
using divuzez::test::file_bytes;

namespace {

// The fixture project carries this id, and its library file is named after it, so the same text
// serves as command argument and as the stem of the file name.
const char* const PROJECT_ID = "1700000000";
const char* const ZONE_ID = "1700000001";
// Manufacturer and model name joined by an underscore; the saved speakers show the two parts as
// "Fixture Audio" and "Ceiling 90". The library file that holds this profile has underscores in
// place of the spaces as well.
const char* const PROFILE_KEY = "Fixture Audio_Ceiling 90";

using Run = test::CliRun;

// Puts the command name in front, so callers pass only what follows it. The full-disk test calls
// test::run_cli directly because it also has to pass a directory.
Run run_cli(const QStringList& args) {
    return test::run_cli(QStringList{"layout"} + args);
}

QString fixture(const QString& name) {
    return test::fixtures_dir() + "/layout/" + name;
}

// Positions as "x,y" texts with one decimal, in output order.
QStringList rounded_positions(const Json& positions) {
    QStringList out;
    // One decimal hides floating-point noise and irrational row distances: 100 - 79.501 = 20.499
    // becomes "20.5". The order is kept, so comparing the lists also checks the order of output.
    for (const Json& p : positions)
        out << format::fixed(p[0].get<double>(), 1) + "," + format::fixed(p[1].get<double>(), 1);
    return out;
}

} // namespace

// Slots run in the order of declaration, with init() before each test function and each data row.
// The tests share the storage and the library directory, so a test that adds another file there
// must take it away again.
class TestCliLayout : public QObject {
    Q_OBJECT

    Storage storage;
    // Path of the worked example inside the library, set once in initTestCase(). Tests may delete
    // the file itself, since init() puts it back.
    QString library_file;

private slots:
    // If a check fails here, Qt Test runs none of the tests. QFile::copy does not overwrite, so
    // the profile must not be in the library yet when this starts.
    void initTestCase() {
        QVERIFY2(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/divuzez-cli"),
                 "build the divuzez-cli target first");
        QVERIFY(QFile::copy(fixture("in_ceiling_90.json"),
                            storage.get_speaker_profiles_dir() + "/Fixture_Audio_Ceiling_90.json"));
        library_file = *storage.project_file_path(PROJECT_ID);
        // Well-formed JSON that still is no usable profile: the file gets past parsing, and the
        // command has to refuse its content.
        QVERIFY(json_io::write_file_atomic(QDir::homePath() + "/bad_profile.json",
                                           Json::object({{"dispersion_angle_h", 0}}),
                                           json_io::TextMode::AsciiEscaped));
    }

    // The old copy has to go first because QFile::copy fails when the target exists. The copy also
    // takes over the fixture's permissions, so a read-only source tree would give a read-only
    // project; setting owner read and write keeps the --write tests independent of that.
    void init() {
        QFile::remove(library_file);
        QVERIFY(QFile::copy(fixture("worked_example_project.json"), library_file));
        QFile::setPermissions(library_file, QFile::ReadOwner | QFile::WriteOwner);
    }

    // The expected numbers follow from the spacing of 7.65 ft, which is 91.8 drawing units here
    // (12 to the foot). Neighbours in a row lie 91.8 apart; hex rows lie 91.8 x 0.866 = 79.5 apart
    // and every second one is shifted by half a spacing, 45.9.
    void worked_example_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("positions");
        // Two rows placed evenly about y = 100, at 100 - 45.9 = 54.1 and 100 + 45.9 = 145.9. This
        // case lists column by column, while the other three list row by row.
        QTest::newRow("square, box")
            << QStringList{} << QStringList{"58.2,54.1",   "58.2,145.9", "150.0,54.1",
                                            "150.0,145.9", "241.8,54.1", "241.8,145.9"};
        QTest::newRow("hex, box") << QStringList{"--pattern", "hex", "--method", "bbox"}
                                  << QStringList{"58.2,20.5",   "150.0,20.5",  "241.8,20.5",
                                                 "104.1,100.0", "195.9,100.0", "287.7,100.0",
                                                 "58.2,179.5",  "150.0,179.5", "241.8,179.5"};
        // The grid is anchored on the point (150, 100), so a row passes through it and the
        // neighbours fall at 100 - 91.8 = 8.2 and 191.8. That makes nine positions where the box
        // method has six. The explicit overlap of 15 must give the same spacing as the rows that
        // leave the option out.
        QTest::newRow("square, centroid")
            << QStringList{"--method", "centroid", "--overlap", "15"}
            << QStringList{"58.2,8.2",    "150.0,8.2",  "241.8,8.2",   "58.2,100.0", "150.0,100.0",
                           "241.8,100.0", "58.2,191.8", "150.0,191.8", "241.8,191.8"};
        // The middle row holds the anchor (150, 100). The rows above and below are shifted by
        // 45.9, so they hold 104.1 and 195.9 and have room for a fourth speaker at each end: 12.3
        // and 287.7.
        QTest::newRow("hex, centroid")
            << QStringList{"--pattern", "hex", "--method", "centroid"}
            << QStringList{"12.3,20.5",   "104.1,20.5",  "195.9,20.5",  "287.7,20.5",
                           "58.2,100.0",  "150.0,100.0", "241.8,100.0", "12.3,179.5",
                           "104.1,179.5", "195.9,179.5", "287.7,179.5"};
    }
    // Runs each option set once per source and expects the same answer from both, so reading from
    // a path and reading from the library cannot drift apart.
    void worked_example() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, positions);
        // By path with a profile file, and by library id with a library profile.
        const QList<QStringList> sources{{fixture("worked_example_project.json"), "--profile-file",
                                          fixture("in_ceiling_90.json")},
                                         {PROJECT_ID, "--profile", PROFILE_KEY}};
        for (const QStringList& source : sources) {
            const Run run = run_cli(source + QStringList{"--zone", ZONE_ID} + options);
            QCOMPARE(run.exit_code, 0);
            QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
            const Json result = json_io::parse(run.out.toStdString()).value();
            QCOMPARE(result["count"].get<int>(), positions.size());
            // 7.65 has no exact binary form, hence the tolerance. The value is 9 ft less the
            // overlap of 15 percent: 9 x 0.85.
            QVERIFY(std::abs(result["spacing_ft"].get<double>() - 7.65) < 1e-9);
            QCOMPARE(rounded_positions(result["positions"]), positions);
        }
        // Without --write the command only prints, so the library copy must still match the
        // fixture byte for byte.
        QCOMPARE(file_bytes(library_file), file_bytes(fixture("worked_example_project.json")));
    }

    // A negative overlap pushes the speakers apart: 9 x (1 + 0.25) = 11.25 ft, against 9 x 0.85 =
    // 7.65 ft at the default of 15.
    void overlap_changes_spacing() {
        const Run run =
            run_cli({PROJECT_ID, "--zone", ZONE_ID, "--profile", PROFILE_KEY, "--overlap", "-25"});
        QCOMPARE(run.exit_code, 0);
        QCOMPARE(json_io::parse(run.out.toStdString()).value()["spacing_ft"].get<double>(), 11.25);
    }

    // Covers both ways into a write: first from a path into a library that lacks the project, then
    // by id over the file that the first run made. The second half depends on the first.
    void write_replaces_the_zone_speakers() {
        // Given by path: the project enters the library under its id.
        QFile::remove(library_file);
        const Run run = run_cli({fixture("worked_example_project.json"), "--zone", ZONE_ID,
                                 "--profile-file", fixture("in_ceiling_90.json"), "--write"});
        QCOMPARE(run.exit_code, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QCOMPARE(json_io::parse(run.out.toStdString()).value()["count"], Json(6));

        const std::optional<ProjectDocument> saved = storage.load_project(PROJECT_ID);
        QVERIFY(saved);
        // The client name has no part in the layout; finding it again shows that the write carries
        // the rest of the document along.
        QCOMPARE(saved->text_or("client_name"), QString("Layout Fixture"));
        const Json layout = saved->value("speaker_layout");
        const Json& zone = layout[ZONE_ID];
        QCOMPARE(zone.size(), size_t(6));
        QVERIFY(!zone.contains("old-speaker"));
        QStringList positions;
        // Each record repeats its key as "id". The positions are gathered in the order of the
        // saved object and compared with the printed order of the square, box case, so the order
        // of the records counts too.
        for (const auto& [id, record] : zone.items()) {
            QCOMPARE(record["id"], Json(id));
            QCOMPARE(record["type"], Json("In-Ceiling"));
            QCOMPARE(record["manufacturer"], Json("Fixture Audio"));
            QCOMPARE(record["name"], Json("Ceiling 90"));
            QCOMPARE(record["power"], Json(7.5));
            QCOMPARE(record["diameter"], Json(6.5));
            positions << format::fixed(record["position"][0].get<double>(), 1) + "," +
                             format::fixed(record["position"][1].get<double>(), 1);
        }
        QCOMPARE(positions, QStringList({"58.2,54.1", "58.2,145.9", "150.0,54.1", "150.0,145.9",
                                         "241.8,54.1", "241.8,145.9"}));
        // The other zone keeps its speaker with its own keys.
        QCOMPARE(layout["6f1c3c52-0d7e-4a53-9a4e-2f8f0b7d6c11"]["bar-speaker"]["installer_note"],
                 Json("keep"));

        // Writing again by id backs up the previous file.
        const size_t backups = storage.get_project_backups(PROJECT_ID).size();
        const Run again = run_cli({PROJECT_ID, "--zone", ZONE_ID, "--profile", PROFILE_KEY,
                                   "--pattern", "hex", "--write"});
        QCOMPARE(again.exit_code, 0);
        // Hex with the box method gives nine speakers. Had the second write added to the six from
        // the first, there would be 15.
        QCOMPARE(storage.load_project(PROJECT_ID)->value("speaker_layout")[ZONE_ID].size(),
                 size_t(9));
        QCOMPARE(storage.get_project_backups(PROJECT_ID).size(), backups + 1);
    }

    // This test process stands for the window: it holds the project's lock.
    void write_refuses_a_project_open_in_a_window() {
        ProjectLock window_lock(library_file);
        QCOMPARE(window_lock.try_lock(), ProjectLock::Result::Acquired);
        // Taken while the lock is held, so that it is the state both the refusal and the forced
        // write are measured against.
        const QByteArray before = file_bytes(library_file);
        const QStringList args{PROJECT_ID, "--zone", ZONE_ID, "--profile", PROFILE_KEY, "--write"};

        // A refusal prints nothing on standard output, so a caller reading the JSON cannot take it
        // for a result.
        const Run refused = run_cli(args);
        QCOMPARE(refused.exit_code, 2);
        QVERIFY2(refused.err.startsWith(QStringLiteral("divuzez-cli layout: project %1 is open "
                                                       "in a window (")
                                            .arg(PROJECT_ID)),
                 qPrintable(refused.err));
        QVERIFY2(refused.err.contains("give --force to write anyway"), qPrintable(refused.err));
        QVERIFY(refused.out.isEmpty());
        QCOMPARE(file_bytes(library_file), before);

        const Run forced = run_cli(args + QStringList{"--force"});
        QCOMPARE(forced.exit_code, 0);
        QVERIFY(file_bytes(library_file) != before);
        // The window's lock is not the command's to remove.
        QVERIFY(QFileInfo::exists(ProjectLock::lock_path_for(library_file)));
    }

    // Exit code 2 stands for a request or input that is refused; 1 stands for a sound request that
    // could not be carried out, here a layout without any speaker. Most rows pass --write, so a
    // check that came too late would show up as a changed file.
    void failures_leave_the_project_untouched_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit_code");
        // Lacks --zone on purpose: each row that uses it adds its own zone, and the "no zone" row
        // passes it as it is.
        const QStringList ok{PROJECT_ID, "--profile", PROFILE_KEY, "--write"};
        QTest::newRow("unknown zone") << (ok + QStringList{"--zone", "42"}) << 2;
        QTest::newRow("zone with two points") << (ok + QStringList{"--zone", "1700000003"}) << 2;
        QTest::newRow("unknown profile")
            << QStringList{PROJECT_ID, "--zone", ZONE_ID, "--profile", "Nobody_Nothing", "--write"}
            << 2;
        QTest::newRow("unreadable profile file")
            << QStringList{PROJECT_ID, "--zone", ZONE_ID, "--profile-file", fixture("missing.json"),
                           "--write"}
            << 2;
        QTest::newRow("profile file not a profile")
            << QStringList{PROJECT_ID,
                           "--zone",
                           ZONE_ID,
                           "--profile-file",
                           QDir::homePath() + "/bad_profile.json",
                           "--write"}
            << 2;
        QTest::newRow("unknown project")
            << QStringList{"1234", "--zone", ZONE_ID, "--profile", PROFILE_KEY} << 2;
        QTest::newRow("unreadable project file")
            << QStringList{fixture("in_ceiling_90.json") + ".nothing", "--zone", ZONE_ID,
                           "--profile", PROFILE_KEY}
            << 2;
        QTest::newRow("bad pattern")
            << (ok + QStringList{"--zone", ZONE_ID, "--pattern", "tri"}) << 2;
        QTest::newRow("bad method")
            << (ok + QStringList{"--zone", ZONE_ID, "--method", "auto"}) << 2;
        QTest::newRow("overlap not a number")
            << (ok + QStringList{"--zone", ZONE_ID, "--overlap", "dense"}) << 2;
        // NaN compares false with both limits, so a check that only asks for "below -100" or
        // "above 100" would let it through.
        QTest::newRow("overlap out of range")
            << (ok + QStringList{"--zone", ZONE_ID, "--overlap", "nan"}) << 2;
        QTest::newRow("no zone") << ok << 2;
        QTest::newRow("two profiles") << (ok + QStringList{"--zone", ZONE_ID, "--profile-file",
                                                           fixture("in_ceiling_90.json")})
                                      << 2;
        QTest::newRow("unknown option") << (ok + QStringList{"--zone", ZONE_ID, "--fast"}) << 2;
        QTest::newRow("force without write")
            << QStringList{PROJECT_ID, "--zone", ZONE_ID, "--profile", PROFILE_KEY, "--force"} << 2;
        // The one candidate of a U-shaped zone falls in its gap.
        QTest::newRow("nothing fits")
            << (ok + QStringList{"--zone", "1700000004", "--overlap", "-100"}) << 1;
    }
    // Besides the file itself, the number of backups must stay the same: a backup made before the
    // refusal would mean that the save had already begun. The error must be one line, ended by a
    // single line feed.
    void failures_leave_the_project_untouched() {
        QFETCH(QStringList, args);
        QFETCH(int, exit_code);
        const QByteArray before = file_bytes(library_file);
        const size_t backups = storage.get_project_backups(PROJECT_ID).size();
        const Run run = run_cli(args);
        QCOMPARE(run.exit_code, exit_code);
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.err.startsWith("divuzez-cli layout: "));
        QCOMPARE(file_bytes(library_file), before);
        QCOMPARE(storage.get_project_backups(PROJECT_ID).size(), backups);
    }

    // Writing a damaged document would put a file into the library that the
    // application cannot open, or one named unsafely.
    void write_refuses_damaged_documents_data() {
        QTest::addColumn<QString>("fields"); // JSON object merged into the worked example
        QTest::addColumn<QString>("reason");
        QTest::newRow("name NaN") << R"({"name": NaN})"
                                  << "'name'";
        QTest::newRow("name a list") << R"({"name": ["a"]})"
                                     << "'name'";
        QTest::newRow("description Infinity") << R"({"description": Infinity})"
                                              << "'description'";
        QTest::newRow("flag a number") << R"({"ups_required": 1})"
                                       << "'ups_required'";
        QTest::newRow("scale a text") << R"({"scale_data": "12"})"
                                      << "'scale_data'";
        // The id becomes the name of the library file, so these rows try ids that would give a
        // hidden file, a name with a line break, or other names the command must not create.
        QTest::newRow("hidden id") << R"({"id": ".hidden"})"
                                   << "id";
        QTest::newRow("id with a line feed") << R"({"id": "a\nb"})"
                                             << "id";
        QTest::newRow("tilde id") << R"({"id": "~"})"
                                  << "id";
        QTest::newRow("negative id") << R"({"id": -5})"
                                     << "id";
        // The merge replaces zones_data as a whole, so the row brings its own scale and a zone
        // numbered like ZONE_ID, which lets --zone still find it. The refusal must name the limit
        // of 100,000.
        QTest::newRow("zone beyond the layout cap")
            << R"({"zones_data": {"scale_factor": 12.0, "zones": [{"id": 1700000001,
                 "points": [[0, 0], [400000, 0], [400000, 400000], [0, 400000]]}]}})"
            << "100,000";
    }
    // Merges the row's fields into the worked example, saves that outside the library and tries to
    // write it in. The rows with NaN and Infinity rely on json_io::parse reading these words,
    // which standard JSON does not have.
    void write_refuses_damaged_documents() {
        QFETCH(QString, fields);
        QFETCH(QString, reason);
        Json document = json_io::read_file(fixture("worked_example_project.json")).value();
        document.update(json_io::parse(fields.toStdString()).value());
        const QString source = QDir::homePath() + "/damaged.json";
        QVERIFY(json_io::write_file_atomic(source, document, json_io::TextMode::AsciiEscaped));
        // With the regular copy gone the library has to be empty after the run, so whatever is
        // found there was left by the refused command.
        QFile::remove(library_file);
        const QDir library(storage.projects_dir());
        // Hidden entries are included because an id such as ".hidden" would make a file that a
        // plain listing leaves out.
        const auto filter = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;

        const Run run = run_cli({source, "--zone", ZONE_ID, "--profile", PROFILE_KEY, "--write"});
        QCOMPARE(run.exit_code, 2);
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY2(run.err.startsWith("divuzez-cli layout: ") && run.err.contains(reason),
                 qPrintable(run.err));
        QCOMPARE(library.entryList(filter), QStringList());
    }

    // A project counts as the same only if both its name and its creation time agree with the
    // library's project of that id; a difference in either one is enough to refuse. An unchanged
    // copy may overwrite it.
    void write_refuses_another_projects_id_data() {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<bool>("refused");
        QTest::newRow("another name") << R"({"name": "Other Atrium"})" << true;
        QTest::newRow("another creation time")
            << R"({"created_at": "2020-01-02T03:04:05"})" << true;
        QTest::newRow("a copy of the same project") << "{}" << false;
    }

    // A file from elsewhere that carries the id of another project of the
    // library never replaces that project.
    void write_refuses_another_projects_id() {
        QFETCH(QString, fields);
        QFETCH(bool, refused);
        Json document = json_io::read_file(fixture("worked_example_project.json")).value();
        document.update(json_io::parse(fields.toStdString()).value());
        const QString source = QDir::homePath() + "/other.json";
        QVERIFY(json_io::write_file_atomic(source, document, json_io::TextMode::AsciiEscaped));
        const QByteArray before = file_bytes(library_file);

        const Run run = run_cli({source, "--zone", ZONE_ID, "--profile", PROFILE_KEY, "--write"});
        if (refused) {
            QCOMPARE(run.exit_code, 2);
            QVERIFY2(run.err.contains("belongs to another project of the library ('Worked "
                                      "Example', created ") &&
                         run.err.contains("Add --new-id"),
                     qPrintable(run.err));
            QCOMPARE(file_bytes(library_file), before);
        } else {
            QCOMPARE(run.exit_code, 0);
            QVERIFY(file_bytes(library_file) != before);
        }
    }

    // The changed name makes this the same conflict that is refused without --new-id. With the
    // option the file is stored under a fresh id and the project already there keeps its bytes.
    void new_id_adds_the_file_beside_the_other_project() {
        Json document = json_io::read_file(fixture("worked_example_project.json")).value();
        document["name"] = "Other Atrium";
        const QString source = QDir::homePath() + "/other.json";
        QVERIFY(json_io::write_file_atomic(source, document, json_io::TextMode::AsciiEscaped));
        const QByteArray before = file_bytes(library_file);

        const Run run =
            run_cli({source, "--zone", ZONE_ID, "--profile", PROFILE_KEY, "--write", "--new-id"});
        QCOMPARE(run.exit_code, 0);
        QCOMPARE(file_bytes(library_file), before);
        // The new id is known only from the message, so it is cut from the text after the phrase.
        // If the phrase is absent, section() gives an empty text and the next check fails with the
        // whole message.
        const QString id = run.err.section("saved into the library as project ", 1).trimmed();
        QVERIFY2(!id.isEmpty() && id != PROJECT_ID, qPrintable(run.err));
        const Json added = json_io::read_file(*storage.project_file_path(id.toStdString())).value();
        QCOMPARE(added["name"], Json("Other Atrium"));
        // The id inside the document must match the one in the file name, or the project would be
        // found under one id and carry another.
        QCOMPARE(added["id"].get<std::int64_t>(), id.toLongLong());
        // Left behind, this file would break tests that expect an otherwise empty library.
        QFile::remove(*storage.project_file_path(id.toStdString()));
        // --new-id without --write has nothing to store and is refused.
        QCOMPARE(run_cli({PROJECT_ID, "--zone", ZONE_ID, "--profile", PROFILE_KEY, "--new-id"})
                     .exit_code,
                 2);
    }

    // The full-disk story on a real small disk: the save fails with its
    // reason, exit 1, and the project keeps every byte.
    void write_on_a_full_disk_keeps_the_project() {
        test::SmallDisk disk(1024);
        if (!disk.available())
            QSKIP("no small file system can be mounted here");
        // The directories are made by hand because the storage member belongs to the normal test
        // home, while this run is given the small disk instead.
        const QString projects = disk.file(".Zariduvi/projects");
        QVERIFY(QDir().mkpath(projects));
        QVERIFY(QDir().mkpath(disk.file(".Zariduvi/speaker_profiles")));
        QVERIFY(QFile::copy(fixture("in_ceiling_90.json"),
                            disk.file(".Zariduvi/speaker_profiles/Fixture_Audio_Ceiling_90.json")));
        const QString project = projects + "/" + PROJECT_ID + ".json";
        QVERIFY(QFile::copy(fixture("worked_example_project.json"), project));
        const QByteArray before = file_bytes(project);
        // Has to come after the copies and the snapshot: on a full disk the fixtures themselves
        // could not be written.
        disk.fill();

        const Run run = test::run_cli(
            {"layout", PROJECT_ID, "--zone", ZONE_ID, "--profile", PROFILE_KEY, "--write"},
            disk.path());
        // The request is sound and only the save fails, hence 1 and not 2.
        QCOMPARE(run.exit_code, 1);
        QVERIFY2(run.err.contains("not saved: the disk is full (" + project + ")"),
                 qPrintable(run.err));
        QCOMPARE(file_bytes(project), before);
    }

    void help() {
        const Run run = run_cli({"--help"});
        QCOMPARE(run.exit_code, 0);
        for (const char* option : {"--zone", "--profile-file", "--pattern", "--overlap", "--method",
                                   "--write", "--new-id"})
            QVERIFY(run.out.contains(option));
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so its moc output is included after it,
// where the full class is known.
DZ_TEST_MAIN(TestCliLayout)
#include "tst_cli_layout.moc"
