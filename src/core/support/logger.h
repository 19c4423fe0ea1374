#pragma once

// Named loggers for every component. All loggers write to one shared root
// sink whose outputs (daily file, console, debug console) are configured once
// at start-up; until then warnings and worse go to standard error.

#include <QString>
#include <fmt/format.h>
#include <memory>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/spdlog.h>
#include <string>

template <> struct fmt::formatter<QString> : fmt::formatter<std::string_view> {
    template <typename FormatContext> auto format(const QString& s, FormatContext& ctx) const {
        const QByteArray utf8 = s.toUtf8();
        return fmt::formatter<std::string_view>::format(
            std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), ctx);
    }
};

namespace divuzez {

using Logger = std::shared_ptr<spdlog::logger>;

// The logger called `name` (created on first use, shared afterwards).
Logger get_logger(const std::string& name);

// The sink every logger writes to; its children are the configured outputs.
std::shared_ptr<spdlog::sinks::dist_sink_mt> root_sink();

// Level below which records are dropped before they reach any output.
void set_root_level(spdlog::level::level_enum level);
spdlog::level::level_enum root_level();

} // namespace divuzez

// Logging macros that record the source location (shown by the detailed format).
#define LOG_DEBUG(logger, ...) SPDLOG_LOGGER_CALL(logger, spdlog::level::debug, __VA_ARGS__)
#define LOG_INFO(logger, ...) SPDLOG_LOGGER_CALL(logger, spdlog::level::info, __VA_ARGS__)
#define LOG_WARNING(logger, ...) SPDLOG_LOGGER_CALL(logger, spdlog::level::warn, __VA_ARGS__)
#define LOG_ERROR(logger, ...) SPDLOG_LOGGER_CALL(logger, spdlog::level::err, __VA_ARGS__)
#define LOG_CRITICAL(logger, ...) SPDLOG_LOGGER_CALL(logger, spdlog::level::critical, __VA_ARGS__)
