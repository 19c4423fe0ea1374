// Every command reads its arguments with the same rules: a mistake is
// refused before any project is opened, in one line worded alike for every
// command, and asking for help wins over any mistake beside it.

#include "support/cli_run.h"
#include "support/test_env.h"

namespace {

// No such file: a refused argument must stop the command before it is read.
const QString PROJECT = QStringLiteral("no-such-project.json");

} // namespace

// Both tests are driven by tables, and the first entry of each argument list is the command's
// name. Adding a case takes only a new row.
class TestCliOptions : public QObject {
    Q_OBJECT
private slots:
    // The message column holds the text after the "divuzez-cli COMMAND: " prefix, which the test
    // builds from the first argument.
    void mistakes_are_refused_alike_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option")
            << QStringList{"circuits", PROJECT, "--fast"} << "Unknown option 'fast'.";
        QTest::newRow("missing value")
            << QStringList{"coverage", PROJECT, "--zone"} << "Missing value after '--zone'.";
        QTest::newRow("value for a flag") << QStringList{"plan", PROJECT, "plan.dxf", "--write=yes"}
                                          << "Unexpected value after '--write'.";
        QTest::newRow("missing argument")
            << QStringList{"plan", PROJECT} << "missing FILE.dxf (see --help)";
        QTest::newRow("no project") << QStringList{"layout"} << "missing PROJECT (see --help)";
        QTest::newRow("extra argument")
            << QStringList{"validate", PROJECT, "two", "--type", "project"}
            << "unexpected argument 'two' (see --help)";
        QTest::newRow("argument where none is taken")
            << QStringList{"sample", "1767225600"}
            << "unexpected argument '1767225600' (see --help)";
        // The equals sign does supply a value, though an empty one, so this is not the "Missing
        // value" case above; the command itself has to treat an empty zone as none.
        QTest::newRow("required value")
            << QStringList{"coverage", PROJECT, "--zone="} << "--zone ID is required";
        // One step past the upper limit; 100 itself is within the range the message names.
        QTest::newRow("number out of range")
            << QStringList{"layout", PROJECT, "--zone", "1", "--profile", "k", "--overlap", "101"}
            << "--overlap must be a number from -100 to 100";
        // The value starts with a number, so a reader that stops at the first odd character would
        // accept it as 1. The whole text has to be a number.
        QTest::newRow("not a number")
            << QStringList{"coverage", PROJECT, "--zone", "1", "--resolution", "1 ft"}
            << "--resolution must be a positive number of feet";
        QTest::newRow("not a choice")
            << QStringList{"layout", PROJECT, "--zone", "1", "--profile", "k", "--method", "auto"}
            << "--method must be bbox or centroid";
        QTest::newRow("flag without its partner")
            << QStringList{"layout", PROJECT, "--zone", "1", "--profile", "k", "--new-id"}
            << "--new-id only goes with --write";
    }
    void mistakes_are_refused_alike() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const divuzez::test::CliRun run = divuzez::test::run_cli(args);
        QCOMPARE(run.exit_code, 2);
        // Compares the entire error output, so a second line, a usage text or a missing line feed
        // fails the test.
        QCOMPARE(run.err, QStringLiteral("divuzez-cli %1: %2\n").arg(args.first(), message));
        QCOMPARE(run.out, QString());
    }

    // The unknown option stands before --help, so a parser that stops at the first mistake would
    // never get to the request for help.
    void help_wins_over_a_mistake_data() {
        QTest::addColumn<QStringList>("args");
        for (const char* command :
             {"layout", "coverage", "report", "validate", "sample", "circuits", "plan"})
            QTest::newRow(command) << QStringList{command, "--bogus", "--help"};
        // Read as single letters this would be h, e, l and p; it has to be taken as a request for
        // help.
        QTest::newRow("one-hyphen word") << QStringList{"sample", "-help"};
        QTest::newRow("short") << QStringList{"report", "a", "b", "-h"};
    }
    void help_wins_over_a_mistake() {
        QFETCH(QStringList, args);
        const divuzez::test::CliRun run = divuzez::test::run_cli(args);
        // Help that was asked for is a success: exit code 0, text on standard output and nothing
        // on standard error.
        QCOMPARE(run.exit_code, 0);
        QCOMPARE(run.err, QString());
        QVERIFY2(run.out.startsWith("Usage: divuzez-cli ") && run.out.contains("\n  -h, --help "),
                 qPrintable(run.out));
    }
};

DZ_TEST_MAIN(TestCliOptions)
#include "tst_cli_options.moc"
