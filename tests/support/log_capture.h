#pragma once

// Records the messages of every log line written while it lives, so tests can
// check that a failure was reported.

#include "core/support/logger.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <spdlog/sinks/ringbuffer_sink.h>

namespace divuzez::test {

class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)) {
        sink_->set_pattern("%v");
        root_sink()->add_sink(sink_);
    }
    ~LogCapture() { root_sink()->remove_sink(sink_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList messages() const {
        QStringList result;
        for (const std::string& line : sink_->last_formatted())
            result << QString::fromStdString(line).trimmed();
        return result;
    }

    // True when some message contains `text`.
    bool contains(const QString& text) const {
        return messages().filter(text, Qt::CaseSensitive).size() > 0;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

} // namespace divuzez::test
