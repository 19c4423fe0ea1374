#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>

namespace divuzez {

// A failure that escaped every handler: its kind (the exception's type), its
// message and the call stack where one could be taken.
struct FailureInfo {
    QString kind;
    QString message;
    QStringList trace;
};

// Describes `failure` (null: the failure currently being handled, if any),
// with the call stack of the calling thread at this point.
FailureInfo describe_exception(std::exception_ptr failure = std::current_exception());

// The call stack of the calling thread, innermost frame first.
QStringList capture_stack_trace();

// "{kind}: {message}" followed by the call stack, one frame a line.
QString format_failure(const FailureInfo& failure);

// The line that opens the call stack of a failure's description, and the
// indent of each frame below it.
inline constexpr char CALL_STACK_HEADING[] = "Call stack (innermost first):";
inline constexpr char CALL_STACK_INDENT[] = "  ";

// File-name stamp of a crash: YYYYmmdd_HHMMSS in local time.
QString crash_stamp(const QDateTime& time);

// The text of a crash report written at `time` for `description`.
QString crash_report_text(const QDateTime& time, const QString& description);

// The report's first line, "Divuzez Crash Report".
QString crash_report_title();

// The lines between a report's timestamp and its description: runtime
// version, platform and the separator, each ending in a newline.
QString crash_report_environment();

// The prefix of a report's timestamp line.
inline constexpr char CRASH_TIMESTAMP_LABEL[] = "Timestamp: ";

// Short operating-system name: linux, darwin, win32, or the kernel's own name.
QString platform_name();

} // namespace divuzez
