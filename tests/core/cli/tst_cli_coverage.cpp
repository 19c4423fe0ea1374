/*
 * Runs the command line tool's coverage command on a restaurant project and checks the figures it
 * prints, the picture it saves and the way it refuses bad input. Most cases write a changed copy
 * of the fixture, run the tool on it and look at exit code, error text and output. Code 2 means
 * the request or project was refused, 1 that the picture could not be written, and 0 that figures
 * were printed, if need be with a warning. Where a picture must not replace a file, the bytes are
 * compared before and after.
 */
#include "core/support/json_io.h"
#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"
#include "support/test_env.h"

#include <QImage>

using namespace divuzez;
using divuzez::test::file_bytes;

namespace {

// Kept as text because it serves both as an argument and as the key in speaker_layout; the printed
// figures carry the same id as a number.
const char* const DINING = "1800000001";

using Run = test::CliRun;

Run run_cli(const QStringList& args) {
    return test::run_cli(QStringList{"coverage"} + args);
}

QString fixture_path() {
    return test::fixtures_dir() + "/coverage/restaurant_hex_project.json";
}

Json fixture_project() {
    return *json_io::read_file(fixture_path());
}

// Writes a changed copy of the fixture project and returns its path.
QString project_with(const std::function<void(Json&)>& change) {
    // Each call starts from a fresh copy of the fixture, so changes do not add up. The path is the
    // same each time, and a later call replaces the file of an earlier one.
    Json project = fixture_project();
    change(project);
    const QString path = QDir::homePath() + "/changed_project.json";
    if (!json_io::write_file_atomic(path, project, json_io::TextMode::AsciiEscaped))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Returns a reference into the project passed in, so edits through it change that project. It
// relies on the dining room being the first zone.
Json& dining(Json& project) {
    return project["zones_data"]["zones"][0];
}

// Speakers are keyed by zone id, apart from the zones themselves, so changing the room's outline
// leaves them where they are.
Json& dining_speakers(Json& project) {
    return project["speaker_layout"][DINING];
}

using Change = std::function<void(Json&)>;

} // namespace

// Lets a table row carry the function that edits the project. The macro has to stand at global
// scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Change)

class TestCliCoverage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The tool is looked up beside the test program, so both have to be built into the same
        // folder.
        QVERIFY2(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/divuzez-cli"),
                 "build the divuzez-cli target first");
    }

    void prints_the_dining_room_figures() {
        const QString png = QDir::homePath() + "/dining.png";
        const Run run = run_cli({fixture_path(), "--zone", DINING, "--png", png});
        QCOMPARE(run.exit_code, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        const Json figures = Json::parse(run.out.toStdString());
        // A 55 ft x 38 ft room with 20 in-ceiling speakers at 7.5 W on a
        // hexagonal layout, listeners 6 ft below the ceiling.
        const Json expected = Json::parse(R"({"zone": 1800000001, "samples": 2090,
            "resolution_ft": 1.0, "min_db": 76.1, "max_db": 93.17, "mean_db": 89.06,
            "median_db": 89.6, "within_1db_pct": 44.98, "within_2db_pct": 63.16,
            "within_3db_pct": 79.57, "at_target_pct": 99.86})");
        // Both sides pass through dump(), so the line breaks in the literal do not matter while
        // each figure must match as printed. The sample count is one per square foot: 55 × 38 =
        // 2090.
        QCOMPARE(QString::fromStdString(figures.dump()), QString::fromStdString(expected.dump()));
        const QImage image(png);
        QVERIFY(!image.isNull());
        // The size is checked by lower bounds alone, which leaves room for changes in margins or
        // scale.
        QVERIFY(image.width() > 800 && image.height() > 500);
    }

    void coarser_resolution_takes_fewer_samples() {
        const Run run = run_cli({fixture_path(), "--zone", DINING, "--resolution", "2.5"});
        QCOMPARE(run.exit_code, 0);
        const Json figures = Json::parse(run.out.toStdString());
        QCOMPARE(figures["resolution_ft"].get<double>(), 2.5);
        // 55 ft / 2.5 = 22 columns; of 16 rows the last centre (38.75 ft) is beyond the wall.
        QCOMPARE(figures["samples"].get<int>(), 22 * 15);
    }

    void bad_input_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QString>("message");
        // Typed as Change, not auto: a row's value must have exactly the column's type, and a bare
        // lambda has a type of its own. The rows below wrap their lambdas in Change(...) for the
        // same reason.
        const Change none = [](Json&) {};
        const QStringList zone{"--zone", DINING};
        QTest::newRow("no zone") << none << QStringList{} << 2 << "--zone ID is required";
        QTest::newRow("unknown zone")
            << none << QStringList{"--zone", "42"} << 2 << "unknown zone '42'";
        QTest::newRow("zone without speakers")
            << none << QStringList{"--zone", "1800000003"} << 2 << "no speakers";
        QTest::newRow("resolution zero") << none << zone + QStringList{"--resolution", "0"} << 2
                                         << "--resolution must be a positive";
        QTest::newRow("resolution not a number")
            << none << zone + QStringList{"--resolution", "nan"} << 2
            << "--resolution must be a positive";
        // At 0.0001 ft the room would take 550,000 × 380,000 samples, about 209 billion, so the
        // size has to be judged before the grid is made.
        QTest::newRow("grid too large")
            << none << zone + QStringList{"--resolution", "0.0001"} << 2 << "too large";
        // The arguments themselves are valid and the writing fails, hence code 1 instead of 2.
        QTest::newRow("picture not writable")
            << none << zone + QStringList{"--png", "/nonexistent/folder/map.png"} << 1
            << "picture not written: the folder does not exist (/nonexistent/folder/map.png)";
        // The project holds the scale in two places; both are set, so neither can supply a
        // calibrated value.
        QTest::newRow("scale never calibrated") << Change([](Json& p) {
            p["zones_data"]["scale_factor"] = 12.0;
            p["scale_data"]["scale_factor"] = 12.0;
        }) << zone << 2 << "not calibrated";
        QTest::newRow("two corners") << Change([](Json& p) {
            dining(p)["points"] = Json::array({{40, 40}, {920, 40}});
        }) << zone << 2 << "fewer than three corners";
        QTest::newRow("corner not a number") << Change([](Json& p) {
            dining(p)["points"][1][0] = std::numeric_limits<double>::quiet_NaN();
        }) << zone << 2 << "not a number";
        // All the positions are spoiled, since the message is about a zone left with no usable
        // speaker at all.
        QTest::newRow("every speaker position not a number") << Change([](Json& p) {
            for (Json& speaker : dining_speakers(p))
                speaker["position"][0] = std::numeric_limits<double>::quiet_NaN();
        }) << zone << 2 << "no usable position";
        // Worked around with the stated defaults and a warning.
        QTest::newRow("figure-eight outline") << Change([](Json& p) {
            // The four corners of a rectangle in an order that joins them by both diagonals, which
            // cross in the middle at (480, 344).
            dining(p)["points"] = Json::array({{40, 40}, {920, 648}, {920, 40}, {40, 648}});
        }) << zone << 0 << "crosses itself";
        QTest::newRow("speaker below the listeners")
            << Change([](Json& p) { dining(p)["ceiling_height"] = 3.0; }) << zone << 0
            << "not above the listeners";
        // Several bad values at once must not stop the run. The checks on the output then show
        // that none of them reaches the printed figures.
        QTest::newRow("heights, power and sensitivity not numbers") << Change([](Json& p) {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            dining(p)["ceiling_height"] = nan;
            dining(p)["listener_height"] = nan;
            dining(p)["target_spl"] = nan;
            for (Json& speaker : dining_speakers(p)) {
                speaker["power"] = -5;
                speaker["sensitivity"] = nan;
                speaker["dispersion_angle"] = 0;
            }
        }) << zone << 0 << "";
    }
    // The picture never replaces the project it is drawn from, nor anything
    // of the library.
    void picture_over_the_project_is_refused() {
        const QString project = project_with([](Json&) {});
        // A library project is stored under its id. This copy is not the file given on the command
        // line, so it covers the library rule apart from the rule about the project itself.
        const QString library_project = QDir::homePath() + "/.Zariduvi/projects/1800000000.json";
        QVERIFY(QDir().mkpath(QFileInfo(library_project).absolutePath()));
        QVERIFY(json_io::write_file_atomic(library_project, fixture_project(),
                                           json_io::TextMode::AsciiEscaped));
        for (const QString& png : {project, library_project}) {
            const QByteArray before = file_bytes(png);
            const Run run = run_cli({project, "--zone", DINING, "--png", png});
            QCOMPARE(run.exit_code, 2);
            QVERIFY2(run.err.startsWith("divuzez-cli coverage: --png " + png + ": "),
                     qPrintable(run.err));
            // An exit code and a message alone would not show that the file was left as it was.
            QCOMPARE(file_bytes(png), before);
        }
    }

    void picture_on_a_full_disk_keeps_the_old_one() {
        test::SmallDisk disk(256);
        if (!disk.available())
            QSKIP("no small file system can be mounted here");
        const QString png = disk.file("dining.png");
        QFile old(png);
        // 11 is the length of "old picture"; a shorter write would make the comparison at the end
        // meaningless.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old picture") == 11);
        old.close();
        // The disk is filled after the old picture is in place, as there would be no room for it
        // otherwise.
        disk.fill();
        const Run run = run_cli({fixture_path(), "--zone", DINING, "--png", png});
        QCOMPARE(run.exit_code, 1);
        // The whole error output is compared, so a second message or a warning would fail the test
        // as well.
        QCOMPARE(run.err,
                 "divuzez-cli coverage: picture not written: the disk is full (" + png + ")\n");
        QCOMPARE(file_bytes(png), QByteArray("old picture"));
    }

    void bad_input() {
        QFETCH(Change, change);
        QFETCH(QStringList, options);
        QFETCH(int, exit_code);
        QFETCH(QString, message);
        // The project path goes first and the options after it; every row uses a project file that
        // exists.
        const Run run = run_cli(QStringList{project_with(change)} + options);
        QCOMPARE(run.exit_code, exit_code);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(!run.out.contains("nan", Qt::CaseInsensitive));
        // JSON has no NaN, and the library's dump() writes one as null, so looking for "nan" alone
        // would miss it.
        QVERIFY(!run.out.contains("null"));
        QVERIFY(!run.out.contains("Infinity"));
        // Rows that end in a warning must still give a result, and one that rests on at least one
        // sample.
        if (exit_code == 0)
            QVERIFY(Json::parse(run.out.toStdString())["samples"].get<int>() > 0);
    }
};

DZ_TEST_MAIN(TestCliCoverage)
#include "tst_cli_coverage.moc"
