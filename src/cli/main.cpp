#include "cli/commands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

const char* const USAGE =
    "Usage: divuzez-cli COMMAND [OPTIONS]\n"
    "\n"
    "Batch work on Divuzez projects without opening a window.\n"
    "\n"
    "Commands:\n"
    "  layout    lay out the speakers of one zone automatically\n"
    "  coverage  predict the sound level across one zone and how even it is\n"
    "  report    write a project, speaker or material report\n"
    "  validate  check a project's report data and list errors and warnings\n"
    "  sample    describe the sample project, or add it to your library (--write)\n"
    "  circuits  assign speaker lines, set taps, choose amplifiers, print line figures\n"
    "  plan      set a project's floor plan, scale and zones from a CAD drawing\n"
    "\n"
    "PROJECT is a project id of your library (~/.Zariduvi/projects) or the path\n"
    "of a project file. Run 'divuzez-cli COMMAND --help' for a command's options.\n";

// The commands that draw pictures (report images, the coverage map) need the
// graphical application object for fonts; no command creates widgets.
std::unique_ptr<QCoreApplication> application_for(const char* command, int& argc, char** argv) {
    const QByteArray name(command ? command : "");
    if (name != "report" && name != "coverage")
        return std::make_unique<QCoreApplication>(argc, argv);
    // The tool never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    const auto app = application_for(argc > 1 ? argv[1] : nullptr, argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h") {
        std::fputs(USAGE, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? divuzez::cli::EXIT_USAGE : divuzez::cli::EXIT_OK;
    }
    const QString command = args.takeFirst();
    if (command == "layout")
        return divuzez::cli::run_layout(args);
    if (command == "coverage")
        return divuzez::cli::run_coverage(args);
    if (command == "report")
        return divuzez::cli::run_report(args);
    if (command == "validate")
        return divuzez::cli::run_validate(args);
    if (command == "sample")
        return divuzez::cli::run_sample(args);
    if (command == "circuits")
        return divuzez::cli::run_circuits(args);
    if (command == "plan")
        return divuzez::cli::run_plan(args);
    std::fprintf(stderr, "divuzez-cli: unknown command '%s'\n", command.toLocal8Bit().constData());
    return divuzez::cli::EXIT_USAGE;
}
