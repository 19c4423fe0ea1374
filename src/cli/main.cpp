/*
 * Dispatches the command line: the first argument picks a row of one static table, and that row's
 * function runs with the remaining arguments and supplies the exit code. The lookup comes before
 * the Qt application object exists, because the row decides which kind of application is created.
 * The same table feeds the usage text, which is printed for --help, -h or an empty command line.
 */
#include "cli/commands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

// The commands, in the order the usage lists them.
struct Command {
    const char* name;
    const char* summary;
    int (*run)(const QStringList& args);
    // Report images and the coverage map need the graphical application
    // object for fonts; no command creates widgets.
    bool draws_pictures = false;
};

// Lookup and usage both walk this table, so a new row is enough to make a command runnable and
// listed. A row that leaves out the last value gets the plain core application.
const Command COMMANDS[] = {
    {"layout", "lay out the speakers of one zone automatically", divuzez::cli::run_layout},
    {"coverage", "predict the sound level across one zone and how even it is",
     divuzez::cli::run_coverage, true},
    {"report", "write a project, speaker or material report", divuzez::cli::run_report, true},
    {"validate", "check a project's report data and list errors and warnings",
     divuzez::cli::run_validate},
    {"sample", "describe the sample project, or add it to your library (--write)",
     divuzez::cli::run_sample},
    {"circuits", "assign speaker lines, set taps, choose amplifiers, print line figures",
     divuzez::cli::run_circuits},
    {"plan", "set a project's floor plan, scale and zones from a CAD drawing",
     divuzez::cli::run_plan},
};

const Command* find_command(const QString& name) {
    for (const Command& command : COMMANDS) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

QString usage() {
    QString text = QStringLiteral("Usage: divuzez-cli COMMAND [OPTIONS]\n"
                                  "\n"
                                  "Batch work on Divuzez projects without opening a window.\n"
                                  "\n"
                                  "Commands:\n");
    // Names are padded to ten characters, so "plan" gets six spaces; a name of ten or more would
    // run into its summary.
    for (const Command& command : COMMANDS)
        text += QStringLiteral("  %1%2\n")
                    .arg(QString::fromLatin1(command.name).leftJustified(10), command.summary);
    return text + QStringLiteral(
                      "\n"
                      "PROJECT is a project id of your library (~/.Zariduvi/projects) or the path\n"
                      "of a project file. Run 'divuzez-cli COMMAND --help' for a command's "
                      "options.\n");
}

// argc is taken by reference because Qt keeps referring to it for as long as the application
// object lives; a by-value copy would dangle after the return.
std::unique_ptr<QCoreApplication> application_for(const Command* command, int& argc, char** argv) {
    if (!command || !command->draws_pictures)
        return std::make_unique<QCoreApplication>(argc, argv);
    // The tool never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    const Command* command = argc > 1 ? find_command(QString::fromLocal8Bit(argv[1])) : nullptr;
    const auto app = application_for(command, argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // Help that was asked for goes to stdout with success; an empty command line is a usage error
    // on stderr.
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h") {
        std::fputs(usage().toLocal8Bit().constData(), args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? divuzez::cli::EXIT_USAGE : divuzez::cli::EXIT_OK;
    }
    const QString name = args.takeFirst();
    if (command)
        return command->run(args);
    std::fprintf(stderr, "divuzez-cli: unknown command '%s'\n", name.toLocal8Bit().constData());
    return divuzez::cli::EXIT_USAGE;
}
