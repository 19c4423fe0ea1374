#include "core/reports/pdf_printer_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace divuzez {

namespace {

// Starting the web engine and printing a long report takes seconds; a helper
// that has not finished by then is stuck.
constexpr int HELPER_TIMEOUT_MS = 120000;

// Runs the helper to its end inside a local event loop. False when it could
// not start or did not finish in time (it is then killed).
bool run_to_end(QProcess& helper, QString* error) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timed_out = false;
    QObject::connect(&helper, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&helper, &QProcess::errorOccurred, &loop,
                     [&loop](QProcess::ProcessError failure) {
                         if (failure == QProcess::FailedToStart)
                             loop.quit();
                     });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timed_out = true;
        loop.quit();
    });
    helper.start();
    if (helper.error() != QProcess::FailedToStart) {
        deadline.start(HELPER_TIMEOUT_MS);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (helper.error() == QProcess::FailedToStart) {
        *error = QString("cannot start the PDF printer %1: %2")
                     .arg(helper.program(), helper.errorString());
        return false;
    }
    if (timed_out) {
        helper.kill();
        helper.waitForFinished();
        *error = QStringLiteral("the PDF printer did not finish");
        return false;
    }
    return true;
}

bool print(const QString& html_path, const QString& pdf_path, const QPageLayout& layout,
           QString* error) {
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    QProcess helper;
    helper.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(PDF_PRINTER_PROGRAM));
    helper.setArguments({html_path, pdf_path, QString::number(margins.left()),
                         QString::number(margins.top()), QString::number(margins.right()),
                         QString::number(margins.bottom())});
    // The printer never shows a window, whatever screen this program uses.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    if (!run_to_end(helper, error))
        return false;
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) {
        const QString reason = QString::fromLocal8Bit(helper.readAllStandardError()).trimmed();
        *error = reason.isEmpty() ? QStringLiteral("the PDF printer failed") : reason;
        return false;
    }
    return true;
}

} // namespace

HtmlToPdf print_in_helper_process() {
    return print;
}

PdfFormatterFactory helper_pdf_formatter_factory() {
    return [](std::shared_ptr<HTMLReportFormatter> html) {
        return std::make_shared<PDFReportFormatter>(print_in_helper_process(), std::move(html));
    };
}

} // namespace divuzez
