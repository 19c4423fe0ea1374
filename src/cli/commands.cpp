/*
 * Reads a subcommand's arguments, prints its help or runs its body, and turns exceptions into one
 * line on stderr and an exit code.
 */
#include "cli/commands.h"

#include <cstdio>
#include <exception>

namespace divuzez::cli {

int run_command(const char* command, const CommandSyntax& syntax, const QStringList& args,
                const std::function<int(const CommandOptions&)>& body) {
    const auto fail = [command](const QString& message, int code) {
        std::fprintf(stderr, "divuzez-cli %s: %s\n", command, message.toLocal8Bit().constData());
        return code;
    };
    try {
        // Built inside the try because the constructor throws on refused arguments.
        const CommandOptions options(syntax, args);
        if (options.help_asked()) {
            std::fputs(help_text(syntax).toLocal8Bit().constData(), stdout);
            return EXIT_OK;
        }
        return body(options);
    } catch (const CommandError& error) {
        // CommandError does not derive from std::exception, so it needs its own handler.
        return fail(error.message, error.code);
    } catch (const std::exception& e) {
        return fail(QString("unexpected failure: %1").arg(e.what()), EXIT_FAILED);
    }
}

} // namespace divuzez::cli
