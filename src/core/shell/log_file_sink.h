#pragma once

#include <mutex>
#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>
#include <string>

namespace divuzez {

// Appends records to one file and flushes after each, so the log is complete
// on disk even when the process ends abruptly. The constructor throws
// spdlog::spdlog_ex when the file cannot be opened.
class LogFileSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit LogFileSink(const std::string& path);

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;

private:
    spdlog::details::file_helper file_;
};

} // namespace divuzez
