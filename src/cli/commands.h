#pragma once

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

// Runs a subcommand's body, printing a CommandError (or any other failure)
// as "divuzez-cli COMMAND: message" and returning its exit code.
int run_command(const char* command, const std::function<int()>& body);

// Prints `help` and returns true when the arguments ask for it.
bool print_help_if_asked(const QStringList& args, const char* help);

// Each subcommand receives its own arguments (without the program and command names).
int run_layout(const QStringList& args);
int run_coverage(const QStringList& args);
int run_report(const QStringList& args);
int run_validate(const QStringList& args);
int run_sample(const QStringList& args);
int run_circuits(const QStringList& args);
int run_plan(const QStringList& args);

} // namespace divuzez::cli
