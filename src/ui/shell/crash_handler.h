#pragma once

#include "core/shell/crash_report.h"
#include "core/support/logger.h"

#include <QString>
#include <functional>

class QMessageBox;

namespace divuzez {

// Last resort for failures that escaped every other handler: writes a crash
// report to `<app_dir>/crashes/crash_<YYYYmmdd_HHMMSS>.log`, logs it and tells
// the user with the crash dialog.
class CrashHandler {
public:
    // Runs the prepared crash dialog; the default calls exec(). Tests replace
    // it to inspect the dialog without blocking.
    using DialogRunner = std::function<void(QMessageBox&)>;

    // Creates the `crashes` folder inside `app_dir` (not its parents).
    explicit CrashHandler(const QString& app_dir);

    QString crash_dir() const { return crash_dir_; }

    // Writes the report for `failure` and shows the crash dialog. Re-entry
    // (a failure while the dialog is open) writes the report only.
    void handle_exception(const FailureInfo& failure);

    // The crash dialog naming `crash_file`, with `error_summary` as the error.
    // Shows nothing when there is no widget application.
    void show_crash_dialog(const QString& crash_file, const QString& error_summary);

    static void set_dialog_runner(DialogRunner runner);

    // The handler installed by setup_error_handling, or null.
    static CrashHandler* installed();

private:
    // Writes the report file; false (with the reason) when it cannot be written.
    bool write_report(const QString& path, const QString& description, QString* error) const;

    QString crash_dir_;
    Logger log_;
    bool handling_ = false;
};

// Creates the process-wide crash handler for `app_dir` and installs it as the
// handler of failures nothing else caught (std::terminate, exceptions leaving
// event handling through Application::notify, and fatal signals), and logs a
// warning naming the newest crash report written since the last start.
CrashHandler* setup_error_handling(const QString& app_dir);

// Hands a failure that escaped event handling to the installed crash handler,
// or to the log when none is installed.
void report_escaped_failure(std::exception_ptr failure);

} // namespace divuzez
