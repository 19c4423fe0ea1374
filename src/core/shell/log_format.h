#pragma once

#include <memory>
#include <spdlog/formatter.h>
#include <string>
#include <string_view>

namespace divuzez::log_format {

// Patterns of the log outputs. `%*` is the level name in upper case
// (DEBUG, INFO, WARNING, ERROR, CRITICAL).
inline constexpr char FILE_PATTERN[] = "%Y-%m-%d %H:%M:%S - %* - %n - %v";
inline constexpr char CONSOLE_PATTERN[] = "%* - %v";
// Developer mode: milliseconds after a comma and the source place of the call.
inline constexpr char DETAILED_PATTERN[] = "%Y-%m-%d %H:%M:%S,%e - %n - %* - [%s:%#] - %v";

// Upper-case name of a level as written in every log line.
std::string_view level_name(spdlog::level::level_enum level);

// A formatter for `pattern` that understands the `%*` level flag.
std::unique_ptr<spdlog::formatter> make_formatter(const std::string& pattern);

} // namespace divuzez::log_format
