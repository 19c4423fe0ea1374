/*
 * Hands out named spdlog loggers that share one distributing sink and one level, so an output
 * added later also reaches loggers created earlier.
 */
#include "core/support/logger.h"

#include <mutex>
#include <spdlog/sinks/stdout_sinks.h>

namespace divuzez {

namespace {

struct Root {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sink;
    spdlog::level::level_enum level = spdlog::level::info;
    std::mutex mutex;

    Root() : sink(std::make_shared<spdlog::sinks::dist_sink_mt>()) {
        auto console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        // Filters independently of the loggers' own level.
        console->set_level(spdlog::level::warn);
        console->set_pattern("%l - %v");
        sink->add_sink(console);
    }
};

Root& root() {
    static Root instance;
    return instance;
}

} // namespace

Logger get_logger(const std::string& name) {
    Root& r = root();
    // Lookup and registration stay under one lock: register_logger() throws on a name already
    // present, which two threads could otherwise cause.
    std::lock_guard lock(r.mutex);
    if (auto existing = spdlog::get(name))
        return existing;
    auto logger = std::make_shared<spdlog::logger>(name, r.sink);
    logger->set_level(r.level);
    spdlog::register_logger(logger);
    return logger;
}

std::shared_ptr<spdlog::sinks::dist_sink_mt> root_sink() {
    return root().sink;
}

void set_root_level(spdlog::level::level_enum level) {
    Root& r = root();
    std::lock_guard lock(r.mutex);
    // Kept for loggers created later; apply_all() reaches only the registered ones.
    r.level = level;
    spdlog::apply_all([level](const Logger& l) { l->set_level(level); });
}

spdlog::level::level_enum root_level() {
    return root().level;
}

} // namespace divuzez
