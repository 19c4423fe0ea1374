/*
 * Turns uncaught failures into a report file, a log record and a dialog. Two paths lead to
 * handle_exception(): report_escaped_failure(), which returns to its caller, and the terminate
 * handler, which ends in an abort. Both look up the one process-wide handler that
 * setup_error_handling() creates; before that call, a failure goes to the log or to stderr
 * instead. The file is written before the dialog opens, so a dialog that fails cannot cost the
 * report.
 */
#include "ui/shell/crash_handler.h"

#include "core/shell/crash_history.h"
#include "core/shell/fatal_signal_handler.h"
#include "core/shell/version.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace divuzez {

namespace {

// Being a function-local static, the runner exists from its first use whatever the order of static
// initialisation, and the returned reference lets set_dialog_runner() replace it.
CrashHandler::DialogRunner& dialog_runner() {
    static CrashHandler::DialogRunner runner = [](QMessageBox& box) { box.exec(); };
    return runner;
}

std::unique_ptr<CrashHandler>& installed_handler() {
    static std::unique_ptr<CrashHandler> handler;
    return handler;
}

[[noreturn]] void on_terminate() {
    // Reporting can itself end in std::terminate; the flag makes that second pass skip the report
    // and go straight to the flush and the abort.
    static bool entered = false;
    if (!entered) {
        entered = true;
        try {
            const FailureInfo failure = describe_exception(std::current_exception());
            if (CrashHandler* handler = CrashHandler::installed())
                handler->handle_exception(failure);
            else
                std::fprintf(stderr, "%s\n", qPrintable(format_failure(failure)));
        } catch (...) {
        }
    }
    root_sink()->flush();
    // The report of the failure is written: the abort below must not replace
    // it with the bare report of the signal.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

CrashHandler::CrashHandler(const QString& app_dir)
    : crash_dir_(QDir(app_dir).filePath("crashes")), log_(get_logger("crash_handler")) {
    // mkdir() makes a single level, so it fails when `app_dir` itself does not exist. That is only
    // logged: the handler is still built, and the log then carries the descriptions.
    if (!QDir(app_dir).exists("crashes") && !QDir(app_dir).mkdir("crashes"))
        LOG_ERROR(log_, "Cannot create crash report folder: {}", crash_dir_);
}

bool CrashHandler::write_report(const QString& path, const QString& description,
                                QString* error) const {
    QFile file(path);
    const QByteArray text = crash_report_text(QDateTime::currentDateTime(), description).toUtf8();
    // A short write counts as a failure, and flush() brings errors of buffered data to light here,
    // while they can still be returned, rather than in the destructor.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() ||
        !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void CrashHandler::handle_exception(const FailureInfo& failure) {
    const QString crash_file =
        QDir(crash_dir_).filePath("crash_" + crash_stamp(QDateTime::currentDateTime()) + ".log");
    const QString description = format_failure(failure);

    QString error;
    if (write_report(crash_file, description, &error)) {
        LOG_CRITICAL(log_, "Application crashed: {}", description);
    } else {
        LOG_CRITICAL(log_, "Failed to write crash report: {}", error);
        LOG_CRITICAL(log_, "{}", description);
    }
    // Done before the dialog, which blocks until the user answers it.
    root_sink()->flush();

    // The dialog runs its own event loop, so another failure can arrive while it is open. That one
    // is logged by now, and returning here keeps a second dialog from stacking on the first.
    if (handling_)
        return;
    // Restores the flag however the scope is left, so a later failure gets a dialog again.
    const QScopedValueRollback guard(handling_, true);
    show_crash_dialog(crash_file, failure.message);
}

void CrashHandler::show_crash_dialog(const QString& crash_file, const QString& error_summary) {
    // Widgets need a QApplication; with a plain QCoreApplication, or none, Qt would abort on
    // creating the box.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    try {
        QMessageBox box;
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QString::fromLatin1(APP_NAME) + " - Unexpected Error");
        box.setText("The application has encountered an unexpected error and needs to close.");
        box.setInformativeText(QStringList{
            "Error: " + error_summary, QString(), "A crash report has been saved to:", crash_file,
            QString(), "Please consider reporting this issue to help improve the application."}
                                   .join('\n'));
        box.setDetailedText("Crash report location: " + crash_file);
        box.setStandardButtons(QMessageBox::Ok);
        dialog_runner()(box);
    } catch (...) {
        std::printf("CRITICAL ERROR: %s\nCrash report: %s\n", qPrintable(error_summary),
                    qPrintable(crash_file));
        std::fflush(stdout);
    }
}

void CrashHandler::set_dialog_runner(DialogRunner runner) {
    dialog_runner() = std::move(runner);
}

CrashHandler* CrashHandler::installed() {
    return installed_handler().get();
}

CrashHandler* setup_error_handling(const QString& app_dir) {
    // A second call destroys the earlier handler, so pointers obtained from it before must not be
    // kept. The handler is in place before on_terminate is set, which looks it up.
    installed_handler() = std::make_unique<CrashHandler>(app_dir);
    CrashHandler* handler = installed_handler().get();
    std::set_terminate(on_terminate);

    const Logger log = get_logger("crash_handler");
    QString error;
    if (!install_fatal_signal_handlers(handler->crash_dir(), &error))
        LOG_ERROR(log, "Fatal signals will not be reported: {}", error);
    const QString previous_report = crash_report_since_last_start(handler->crash_dir());
    if (!previous_report.isEmpty())
        LOG_WARNING(log, "A crash report was written since the last start: {}", previous_report);
    return handler;
}

void report_escaped_failure(std::exception_ptr failure) {
    const FailureInfo info = describe_exception(failure);
    if (CrashHandler* handler = CrashHandler::installed())
        handler->handle_exception(info);
    else
        LOG_CRITICAL(get_logger("crash_handler"), "Unhandled exception: {}", format_failure(info));
}

} // namespace divuzez
