/*
 * Runs the sample subcommand through test::run_cli() and checks its exit code, its output and what
 * it leaves in the project library. The tests start from a removed settings folder and a new
 * Storage, which serves to look at the projects directory from outside the command. The write test
 * passes the printed id on to layout, coverage and validate, so those commands depend on the
 * project that the first one stored.
 */
#include "core/persistence/storage.h"
#include "core/support/json_io.h"
#include "support/cli_run.h"
#include "support/test_env.h"

#include <QDir>
#include <QRegularExpression>

using namespace divuzez;

namespace {

// The dining room of the sample, as the README's examples name it.
const char* const DINING_ROOM = "1767225601";

QStringList library_files(const Storage& storage) {
    return QDir(storage.projects_dir()).entryList({"*.json"}, QDir::Files);
}

} // namespace

class TestCliSample : public QObject {
    Q_OBJECT

    std::unique_ptr<Storage> storage;

private slots:
    void init() {
        // Removed before Storage is built, so projects left by an earlier test cannot show up in
        // library_files().
        QDir(QDir::homePath() + "/.Zariduvi").removeRecursively();
        storage = std::make_unique<Storage>();
    }
    void cleanup() { storage.reset(); }

    void without_write_describes_and_adds_nothing() {
        const test::CliRun run = test::run_cli({"sample"});
        QCOMPARE(run.exit_code, 0);
        const std::optional<Json> out = json_io::parse(run.out.toStdString());
        QVERIFY2(out, qPrintable(run.out));
        QCOMPARE(out->at("name"), Json("The Copper Table"));
        QStringList names;
        for (const Json& zone : out->at("zones")) {
            names << QString::fromStdString(zone.at("name").get<std::string>());
            QVERIFY(zone.at("speakers").get<int>() > 0);
        }
        QCOMPARE(names, QStringList({"Dining Room", "Bar", "Lobby"}));
        // Compared as a JSON number: an id printed as a string would not be equal.
        QCOMPARE(out->at("zones").at(0).at("id"), Json(std::stoll(DINING_ROOM)));
        QVERIFY(library_files(*storage).isEmpty());
    }

    // What the README does on a fresh machine: add the sample, then work on
    // it by the printed id.
    void write_prints_an_id_the_other_commands_take() {
        const test::CliRun added = test::run_cli({"sample", "--write"});
        QCOMPARE(added.exit_code, 0);
        // The output has to begin with the digits themselves, so a label in front of the id fails
        // here.
        QVERIFY2(QRegularExpression("^\\d+\\n$").match(added.out).hasMatch(),
                 qPrintable(added.out));
        const QString id = added.out.trimmed();
        QCOMPARE(library_files(*storage), QStringList({id + ".json"}));

        const QList<QStringList> commands = {
            {"layout", id, "--zone", DINING_ROOM, "--profile", "Generic_Ceiling 4", "--pattern",
             "hex", "--write"},
            {"coverage", id, "--zone", DINING_ROOM, "--resolution", "1"},
            {"validate", id, "--type", "speaker"},
        };
        // The order counts: layout runs with --write before coverage and validate look at the same
        // project.
        for (const QStringList& command : commands) {
            const test::CliRun run = test::run_cli(command);
            QVERIFY2(run.exit_code == 0, qPrintable(command.join(' ') + ": " + run.err));
        }
        // Adding the sample again must give a second project with its own id, not reuse the first
        // one.
        QVERIFY(test::run_cli({"sample", "--write"}).out.trimmed() != id);
    }

    void bad_arguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("a project") << QStringList{"sample", "1767225600"};
        QTest::newRow("unknown option") << QStringList{"sample", "--zone", "1"};
    }
    void bad_arguments() {
        QFETCH(QStringList, args);
        const test::CliRun run = test::run_cli(args);
        QCOMPARE(run.exit_code, 2);
        QVERIFY(run.err.startsWith("divuzez-cli sample: "));
        QVERIFY(library_files(*storage).isEmpty());
    }
};

DZ_TEST_MAIN(TestCliSample)
#include "tst_cli_sample.moc"
