#pragma once

#include "cli/command_options.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace divuzez::cli {

// Exit codes shared by every subcommand.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1; // validation errors or a failed operation
inline constexpr int EXIT_USAGE = 2;  // bad arguments, unknown ids, unreadable files

// A failure reported to the user as one line; the project is left untouched.
struct CommandError {
    int code;
    QString message;
};

// Runs a subcommand: reads `args` against `syntax`, prints the help when it is
// asked for and otherwise runs `body` with the options read. A CommandError
// (a refused argument included) or any other failure is printed as
// "divuzez-cli COMMAND: message" and its exit code returned.
int run_command(const char* command, const CommandSyntax& syntax, const QStringList& args,
                const std::function<int(const CommandOptions&)>& body);

// Each subcommand receives its own arguments (without the program and command names).
int run_layout(const QStringList& args);
int run_coverage(const QStringList& args);
int run_report(const QStringList& args);
int run_validate(const QStringList& args);
int run_sample(const QStringList& args);
int run_circuits(const QStringList& args);
int run_plan(const QStringList& args);

} // namespace divuzez::cli
