#include "ui/reports/report_progress.h"

#include "core/reports/report_generator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QWindow>

namespace divuzez {

ReportProgress::ReportProgress(QWidget* parent, ReportGenerator& generator, int file_count)
    : generator_(generator), dialog_(parent), file_count_(file_count) {
    dialog_.setWindowTitle(QStringLiteral("Generating Reports"));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setMinimumDuration(0);
    dialog_.setMinimumWidth(420);
    if (file_count_ > 1) {
        dialog_.setRange(0, file_count_);
        dialog_.setCancelButtonText(QStringLiteral("Cancel"));
    } else {
        // One file: a busy bar, nothing to cancel between files.
        dialog_.setRange(0, 0);
        dialog_.setCancelButton(nullptr);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    generator_.set_progress_hook([this] { keep_alive(); });
}

ReportProgress::~ReportProgress() {
    generator_.set_progress_hook({});
    QApplication::restoreOverrideCursor();
    dialog_.close();
}

bool ReportProgress::begin_file(const QString& report_name, const QString& file_path) {
    keep_alive();
    if (cancelled())
        return false;
    ++files_begun_;
    const QString file_name = QFileInfo(file_path).fileName();
    dialog_.setLabelText(file_count_ > 1
                             ? QStringLiteral("Writing %1 (%2 of %3)\u2026\n%4")
                                   .arg(report_name)
                                   .arg(files_begun_)
                                   .arg(file_count_)
                                   .arg(file_name)
                             : QStringLiteral("Writing %1\u2026\n%2").arg(report_name, file_name));
    if (file_count_ > 1)
        dialog_.setValue(files_begun_ - 1);
    show_now();
    keep_alive();
    return true;
}

void ReportProgress::show_now() {
    if (dialog_.isVisible())
        return;
    dialog_.show();
    // A new window can only paint once the window system has mapped it; wait
    // for that briefly, so that a report written right away does not leave
    // an empty frame on screen until it is done.
    QElapsedTimer waited;
    waited.start();
    while (!(dialog_.windowHandle() && dialog_.windowHandle()->isExposed()) &&
           waited.elapsed() < EXPOSE_WAIT_MS)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    dialog_.repaint();
}

void ReportProgress::keep_alive() const {
    // Only a batch takes input (its Cancel button); a single report's
    // dialog just keeps painting.
    QCoreApplication::processEvents(file_count_ > 1 ? QEventLoop::AllEvents
                                                    : QEventLoop::ExcludeUserInputEvents);
}

} // namespace divuzez
