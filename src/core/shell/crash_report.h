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

// File-name stamp of a crash: YYYYmmdd_HHMMSS in local time.
QString crash_stamp(const QDateTime& time);

// The text of a crash report written at `time` for `description`.
QString crash_report_text(const QDateTime& time, const QString& description);

// Short operating-system name: linux, darwin, win32, or the kernel's own name.
QString platform_name();

} // namespace divuzez
