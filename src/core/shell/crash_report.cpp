/*
 * Turns an escaped exception into report text. describe_exception pairs the exception's type and
 * message with the calling thread's stack, format_failure joins these into lines, and
 * crash_report_text puts title, timestamp and environment above a description. Title and
 * environment have functions of their own so that the fatal signal handler can copy them into
 * fixed buffers ahead of a crash; these functions allocate, so they must not run inside a signal
 * handler.
 */
#include "core/shell/crash_report.h"

#include "core/shell/version.h"

#include <QSysInfo>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>
#include <typeinfo>

namespace divuzez {

namespace {

QString demangle(const char* name) {
    if (!name)
        return QStringLiteral("unknown");
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence std::free as the deleter; when it fails, the
    // raw name is returned instead.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

} // namespace

QStringList capture_stack_trace() {
    constexpr int max_frames = 64;
    void* frames[max_frames];
    const int count = backtrace(frames, max_frames);
    // One malloc'ed block holds both the pointers and the strings, so only the array itself is
    // freed.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                         &std::free);
    QStringList trace;
    if (!symbols)
        return trace;
    // Frame 0 is this function itself.
    for (int i = 1; i < count; ++i)
        trace << QString::fromLocal8Bit(symbols.get()[i]);
    return trace;
}

FailureInfo describe_exception(std::exception_ptr failure) {
    FailureInfo info;
    info.trace = capture_stack_trace();
    if (!failure) {
        info.kind = QStringLiteral("std::terminate");
        info.message = QStringLiteral("terminate called without an active exception");
        return info;
    }
    try {
        // An exception_ptr cannot be inspected directly; rethrowing it lets the handlers below
        // recover its type and message.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        info.kind = demangle(typeid(e).name());
        info.message = QString::fromUtf8(e.what());
    } catch (...) {
        // Covers thrown values not derived from std::exception: `throw 42` gives the kind "int".
        // The current type is available only while the handler runs.
        const std::type_info* type = abi::__cxa_current_exception_type();
        info.kind = demangle(type ? type->name() : nullptr);
        info.message = QStringLiteral("unknown failure of type ") + info.kind;
    }
    return info;
}

QString format_failure(const FailureInfo& failure) {
    QStringList lines{failure.kind + ": " + failure.message};
    if (!failure.trace.isEmpty()) {
        lines << QString::fromLatin1(CALL_STACK_HEADING);
        for (const QString& frame : failure.trace)
            lines << QString::fromLatin1(CALL_STACK_INDENT) + frame;
    }
    return lines.join('\n');
}

QString crash_stamp(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QString platform_name() {
    const QString kernel = QSysInfo::kernelType();
    if (kernel == QLatin1String("winnt"))
        return QStringLiteral("win32");
    return kernel;
}

QString crash_report_title() {
    return QString::fromLatin1(APP_NAME) + " Crash Report";
}

QString crash_report_environment() {
    return QStringLiteral("Qt Version: ") + QString::fromLatin1(qVersion()) + '\n' +
           "Platform: " + platform_name() + '\n' + QString(50, QLatin1Char('=')) + '\n';
}

QString crash_report_text(const QDateTime& time, const QString& description) {
    // QDateTime stops at milliseconds, so a literal 000 fills the fraction to six digits, as in
    // 14:07:09.123000, matching the signal handler's microseconds.
    const QString timestamp = time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'000'"));
    return crash_report_title() + '\n' + QString::fromLatin1(CRASH_TIMESTAMP_LABEL) + timestamp +
           '\n' + crash_report_environment() + description + '\n';
}

} // namespace divuzez
