#include "core/reports/pdf_printer_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <algorithm>

namespace divuzez {

namespace {

// Starting the web engine takes a few seconds and every part of a report
// (bounded in size, see PDFReportFormatter::ROWS_PER_PART) a few more; a
// helper that has not finished within this allowance per part is stuck.
constexpr int HELPER_START_MS = 60000;
constexpr int HELPER_MS_PER_PART = 60000;

// The helper's reason for a failure: the last line it wrote to its error
// output (the web engine may write its own notes before it).
QString last_line(const QByteArray& output) {
    const QStringList lines =
        QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString line = lines[i].trimmed();
        if (!line.isEmpty())
            return line;
    }
    return {};
}

// Runs the helper to its end inside a local event loop. False when it could
// not start or did not finish in time (it is then killed).
bool run_to_end(QProcess& helper, int timeout_ms, QString* error) {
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
        deadline.start(timeout_ms);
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
        *error =
            QStringLiteral("the PDF printer did not finish within %1 s").arg(timeout_ms / 1000);
        return false;
    }
    return true;
}

bool print(const QStringList& html_paths, const QString& pdf_path, const QPageLayout& layout,
           QString* error) {
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    QProcess helper;
    helper.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(PDF_PRINTER_PROGRAM));
    // Absolute paths only: the web engine reads its own switches from the
    // command line, and a path given as "--name.pdf" must not become one.
    QStringList paths;
    for (const QString& path : html_paths + QStringList{pdf_path})
        paths << QFileInfo(path).absoluteFilePath();
    helper.setArguments(
        paths + QStringList{QString::number(margins.left()), QString::number(margins.top()),
                            QString::number(margins.right()), QString::number(margins.bottom())});
    // The printer never shows a window, whatever screen this program uses.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    const int timeout_ms =
        HELPER_START_MS +
        HELPER_MS_PER_PART * static_cast<int>(std::max<qsizetype>(html_paths.size(), 1));
    if (!run_to_end(helper, timeout_ms, error))
        return false;
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) {
        const QString reason = last_line(helper.readAllStandardError());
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
