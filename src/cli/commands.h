#pragma once

#include <QStringList>

namespace divuzez::cli {

// Exit codes shared by every subcommand.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1; // validation errors or a failed operation
inline constexpr int EXIT_USAGE = 2;  // bad arguments, unknown ids, unreadable files

// Each subcommand receives its own arguments (without the program and command names).
int run_layout(const QStringList& args);
int run_coverage(const QStringList& args);
int run_report(const QStringList& args);
int run_validate(const QStringList& args);

} // namespace divuzez::cli
