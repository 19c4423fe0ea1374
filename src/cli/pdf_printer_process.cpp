/*
 * Turns an HTML page into a PDF by running a helper program and waiting for it, so the call blocks
 * until the helper ends or is killed. The factory wraps that function in a PDF formatter built on
 * top of a given HTML formatter.
 */
#include "cli/pdf_printer_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace divuzez::cli {

namespace {

// Starting the web engine and printing a long report takes seconds; a helper
// that has not finished by then is stuck.
constexpr int HELPER_TIMEOUT_MS = 120000;

// Needs an existing application object to find the helper's folder, and a non-null error, which is
// written on failure and left alone on success.
bool print(const QString& html_path, const QString& pdf_path, const QPageLayout& layout,
           QString* error) {
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    QProcess helper;
    helper.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath("divuzez-cli-pdf"));
    helper.setArguments({html_path, pdf_path, QString::number(margins.left()),
                         QString::number(margins.top()), QString::number(margins.right()),
                         QString::number(margins.bottom())});
    // Output passes through to our stdout, while stderr stays captured because it carries the
    // failure reason read below.
    helper.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    helper.start();
    if (!helper.waitForStarted()) {
        *error = QString("cannot start the PDF printer %1: %2")
                     .arg(helper.program(), helper.errorString());
        return false;
    }
    if (!helper.waitForFinished(HELPER_TIMEOUT_MS)) {
        // The second wait lets the killed process end before its QProcess is destroyed.
        helper.kill();
        helper.waitForFinished();
        *error = QStringLiteral("the PDF printer did not finish");
        return false;
    }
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

} // namespace divuzez::cli
