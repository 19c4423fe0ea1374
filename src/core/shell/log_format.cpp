/*
 * Builds spdlog formatters in which the flag `%*` prints the names from level_name instead of
 * spdlog's own lower-case ones.
 */
#include "core/shell/log_format.h"

#include <spdlog/pattern_formatter.h>

namespace divuzez::log_format {

namespace {

class UpperLevelFlag : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&,
                spdlog::memory_buf_t& dest) override {
        const std::string_view name = level_name(msg.level);
        dest.append(name.data(), name.data() + name.size());
    }
    // The pattern formatter clones its custom flags when it is cloned itself; this flag has no
    // state, so a fresh object is equivalent.
    std::unique_ptr<custom_flag_formatter> clone() const override {
        return std::make_unique<UpperLevelFlag>();
    }
};

} // namespace

std::string_view level_name(spdlog::level::level_enum level) {
    switch (level) {
    case spdlog::level::trace:
        return "TRACE";
    case spdlog::level::debug:
        return "DEBUG";
    case spdlog::level::info:
        return "INFO";
    case spdlog::level::warn:
        return "WARNING";
    case spdlog::level::err:
        return "ERROR";
    case spdlog::level::critical:
        return "CRITICAL";
    // Reached by values that are not record severities, such as `off`.
    default:
        return "NOTSET";
    }
}

std::unique_ptr<spdlog::formatter> make_formatter(const std::string& pattern) {
    auto formatter = std::make_unique<spdlog::pattern_formatter>();
    // The flag must be registered before set_pattern, which compiles the pattern at once and would
    // not recognise `%*` otherwise.
    formatter->add_flag<UpperLevelFlag>('*').set_pattern(pattern);
    return formatter;
}

} // namespace divuzez::log_format
