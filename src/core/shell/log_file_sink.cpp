/*
 * Formats each record and appends it to the opened file, with base_sink holding its mutex around
 * both overrides.
 */
#include "core/shell/log_file_sink.h"

namespace divuzez {

LogFileSink::LogFileSink(const std::string& path) {
    file_.open(path, /*truncate=*/false);
}

void LogFileSink::sink_it_(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t text;
    formatter_->format(msg, text);
    file_.write(text);
    file_.flush();
}

void LogFileSink::flush_() {
    file_.flush();
}

} // namespace divuzez
