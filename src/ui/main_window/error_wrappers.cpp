/*
 * Reports a failed operation in up to four places: standard output, the log, the window's status
 * label and an error dialog. The kind of error decides whether the user sees anything, while the
 * first two are attempted for every kind. No exception leaves the report.
 */
#include "ui/main_window/error_wrappers.h"

#include "core/support/logger.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/main_window/messages.h"
#include "ui/main_window/ui_constants.h"
#include "ui/styles/main_window_styling.h"

#include <QLabel>
#include <QWidget>
#include <cstdio>

namespace divuzez::error_wrappers {

namespace {

// Does nothing without a window or without a child label of that name; the caller goes on to its
// dialog either way.
void set_status_text(QWidget* window, const QString& text) {
    if (window == nullptr) {
        return;
    }
    if (auto* label = window->findChild<QLabel*>(QStringLiteral("status_label"))) {
        label->setText(text);
        // The style is refreshed after the text is set, so that it can follow the new text.
        refresh_status_label_style(label);
    }
}

} // namespace

// Turns an identifier into a title: "save_project" becomes "Save Project". Empty parts are
// skipped, so doubled underscores do no harm and word[0] below always exists.
QString operation_title(const char* operation_name) {
    QStringList words =
        QString::fromUtf8(operation_name).split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (QString& word : words) {
        word = word.toLower();
        word[0] = word[0].toUpper();
    }
    return words.join(QLatin1Char(' '));
}

void report_failure(ErrorKind kind, QWidget* window, const char* operation_name,
                    const QString& error) noexcept {
    // Logging has its own try block so that a failure in it does not keep the user from being
    // told. The function is noexcept, and an exception that escaped would end the program.
    try {
        const QByteArray line = QStringLiteral("Error in %1: %2\n")
                                    .arg(QString::fromUtf8(operation_name), error)
                                    .toUtf8();
        std::fputs(line.constData(), stdout);
        // Flushed at once, so the line is not lost in the buffer if the program ends soon after.
        std::fflush(stdout);
        LOG_ERROR(get_logger(AppInfo::LOG_NAME_MAIN_WINDOW), "Error in {}: {}", operation_name,
                  error);
    } catch (...) {
    }
    try {
        const QString message = QStringLiteral("An error occurred: %1").arg(error);
        switch (kind) {
        case ErrorKind::Project:
            set_status_text(window, operation_title(operation_name) + QStringLiteral(" failed"));
            AlertDialog::show_error(nullptr, QStringLiteral("Project Error"), message);
            break;
        case ErrorKind::Save:
            set_status_text(window, QString::fromUtf8(Messages::SAVE_FAILED));
            AlertDialog::show_error(nullptr, QStringLiteral("Save Error"), message);
            break;
        // Interface errors are only printed and logged; the status text stays as it was and no
        // dialog interrupts the user.
        case ErrorKind::Interface:
            break;
        }
    } catch (...) {
        // A failure while reporting a failure is deliberately dropped.
    }
}

} // namespace divuzez::error_wrappers
