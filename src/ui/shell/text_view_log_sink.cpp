/*
 * Formats each record on the logging thread and hands the finished text to the view.
 */
#include "ui/shell/text_view_log_sink.h"

#include <QMetaObject>

namespace divuzez {

TextViewLogSink::TextViewLogSink(QTextEdit* view) : view_(view) {}

void TextViewLogSink::sink_it_(const spdlog::details::log_msg& msg) {
    if (!view_)
        return;
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    QString text = QString::fromUtf8(formatted.data(), static_cast<qsizetype>(formatted.size()));
    // append() starts a paragraph itself, so a kept line end would show as a blank line.
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    // Runs at once on the view's thread and is queued from another, so the view is checked again
    // when the call runs.
    QMetaObject::invokeMethod(
        view_.data(),
        [view = view_, text] {
            if (view)
                view->append(text);
        },
        Qt::AutoConnection);
}

} // namespace divuzez
