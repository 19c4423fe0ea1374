#pragma once

#include <QString>

namespace divuzez {

// Turns the fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) into
// crash reports: `<crash_dir>/crash_<YYYYmmdd_HHMMSS>.log` in the format of
// crash_report_text, with "SIG<NAME>: <description>" and the call stack as
// the failure, plus one line on standard error naming the report. The
// process then ends with the same signal under its default action, so
// whoever waits for it (a shell, a core dump, a debugger) sees the real cause.
//
// A signal handler may only make async-signal-safe calls, so everything
// that does not depend on the moment of the crash is prepared here; the
// local time is taken from the clock with the offset from UTC of the
// moment of installing. Installing again replaces the folder. Returns false
// (with the reason) when the handlers cannot be installed.
bool install_fatal_signal_handlers(const QString& crash_dir, QString* error = nullptr);

} // namespace divuzez
