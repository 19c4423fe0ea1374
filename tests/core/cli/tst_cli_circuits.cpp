/*
 * Runs the command line tool's circuits command as a user would and checks its exit code, its JSON
 * on standard output and what it leaves on disk. Each project comes from one fixture with a raised
 * target. The main test goes through a dry run, then the same options with --write, then a read by
 * id, so each step relies on the files left by the one before.
 */
#include "core/persistence/project_document.h"
#include "core/persistence/storage.h"
#include "core/support/json_io.h"
#include "support/cli_run.h"
#include "support/test_env.h"

using namespace divuzez;

namespace {

test::CliRun run_cli(const QStringList& args) {
    return test::run_cli(QStringList{"circuits"} + args);
}

// The restaurant project with the bar's target raised above what its
// 7.5 W taps give.
QString loud_bar_project() {
    Json project =
        *json_io::read_file(test::fixtures_dir() + "/coverage/restaurant_hex_project.json");
    // The list is addressed by position, so this relies on the bar being the second zone of the
    // fixture.
    project["zones_data"]["zones"][1]["target_spl"] = 92.0;
    const QString path = QDir::homePath() + "/restaurant.json";
    // QVERIFY returns without a value and cannot be used in a function that returns a string, so a
    // failed write ends the whole program here.
    if (!json_io::write_file_atomic(path, project, json_io::TextMode::AsciiEscaped))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestCliCircuits : public QObject {
    Q_OBJECT

private slots:
    // Runs ahead of the other slots; when it fails Qt Test skips them, so a missing tool gives one
    // clear message.
    void initTestCase() {
        QVERIFY2(QFileInfo::exists(test::cli_path()), "build the divuzez-cli target first");
    }

    void prints_nothing_but_the_settings_for_a_plain_project() {
        const test::CliRun run = run_cli({loud_bar_project()});
        QCOMPARE(run.exit_code, 0);
        const Json result = Json::parse(run.out.toStdString());
        // The voltage is printed as the number 70, not as text.
        QCOMPARE(result["line_voltage"], Json(70));
        QVERIFY(result["head_end"].is_null());
        QCOMPARE(result["drop_length_ft"], Json(3.0));
        QVERIFY(result["circuits"].empty());
    }

    void taps_assign_and_amplifiers_are_written_when_asked() {
        const QString path = loud_bar_project();
        // The bytes are taken before the first run, so that the comparison after the dry run also
        // notices a mere reformatting.
        const QByteArray before = [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        const test::CliRun dry = run_cli({path, "--taps", "--assign", "--amplifiers"});
        QCOMPARE(dry.exit_code, 0);
        QVERIFY2(dry.err.isEmpty(), qPrintable(dry.err));
        const Json result = Json::parse(dry.out.toStdString());
        QCOMPARE(result["circuits"].size(), size_t(2));
        const Json& dining = result["circuits"][0];
        QCOMPARE(dining["name"], Json("A"));
        QCOMPARE(dining["zone"], Json("Dining Room"));
        QCOMPARE(dining["speakers"], Json(20));
        // 20 speakers at 7.5 W each. At a load of no more than 80 %, the channel picked for them
        // has to be rated for at least 187.5 W.
        QCOMPARE(dining["tap_total_w"], Json(150.0));
        // The label goes on after the speaker's number, so the first three characters are compared
        // and the rest is left open.
        QCOMPARE(dining["labels"][0]["label"].get<std::string>().substr(0, 3), std::string("A-1"));
        QVERIFY(dining["channel"].is_string());
        QVERIFY(dining["load_pct"].get<double>() <= 80.0);
        QVERIFY(dining["length_ft"].get<double>() > 0.0);
        // Both circuits fit on the channels of a single unit.
        QCOMPARE(result["amplifiers"].size(), size_t(1));
        // Without --write the file is untouched.
        QFile unchanged(path);
        QVERIFY(unchanged.open(QIODevice::ReadOnly));
        QCOMPARE(unchanged.readAll(), before);

        const test::CliRun written =
            run_cli({path, "--taps", "--assign", "--amplifiers", "--write"});
        QCOMPARE(written.exit_code, 0);
        // Given by path, the project enters the library under its id.
        const Storage storage;
        const std::optional<ProjectDocument> saved = storage.load_project(Json(1800000000));
        QVERIFY(saved);
        QCOMPARE(saved->value("circuits").size(), size_t(2));
        QCOMPARE(saved->value("amplifiers").size(), size_t(1));
        // A second run reads the stored circuits back.
        const Json again = Json::parse(run_cli({"1800000000"}).out.toStdString());
        // This run asks for no taps and no assignment, so equal entries, tap totals included, mean
        // that the results were stored with the project.
        QCOMPARE(again["circuits"], result["circuits"]);
    }

    void bad_arguments_are_refused_data() {
        QTest::addColumn<QStringList>("args");
        // An empty row still passes the command name itself, so it is the project that is missing.
        QTest::newRow("no project") << QStringList{};
        QTest::newRow("unknown option") << QStringList{"x.json", "--frobnicate"};
        QTest::newRow("missing file") << QStringList{"/no/such/project.json"};
    }
    void bad_arguments_are_refused() {
        QFETCH(QStringList, args);
        const test::CliRun run = run_cli(args);
        // Code 2 stands for input that is refused, including a project file that does not exist.
        QCOMPARE(run.exit_code, 2);
        QVERIFY(run.err.startsWith("divuzez-cli circuits: "));
    }
};

DZ_TEST_MAIN(TestCliCircuits)
#include "tst_cli_circuits.moc"
