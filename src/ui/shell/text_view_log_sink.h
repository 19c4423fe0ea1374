#pragma once

#include <QPointer>
#include <QTextEdit>
#include <mutex>
#include <spdlog/sinks/base_sink.h>

namespace divuzez {

// Log output that appends each formatted record to a text view as a new
// paragraph. Records logged after the view is gone are dropped; records from
// another thread are delivered on the view's thread.
class TextViewLogSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit TextViewLogSink(QTextEdit* view);

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}

private:
    QPointer<QTextEdit> view_;
};

} // namespace divuzez
