/*
 * Turns the web engine's signals into one blocking call. convert() prints each HTML file to a
 * numbered partial file beside the target, joins them when there is more than one, reads the
 * result into memory and hands the bytes to the atomic writer. print_part() runs a local event
 * loop until an outcome is set; the parts share one profile but not a page. The first part that
 * fails ends the conversion. Callers must pass a valid error pointer, since failures are written
 * through it without a null test.
 */
#include "pdf/html_to_pdf_converter.h"

#include "core/support/atomic_file.h"
#include "pdf/pdf_joiner.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace divuzez {

namespace {

// How one conversion ended.
enum class Outcome { Waiting, Printed, PrintFailed, LoadFailed, TimedOut };

} // namespace

HtmlToPdfConverter::HtmlToPdfConverter(Logger logger, int timeout_ms)
    : log_(std::move(logger)), timeout_ms_(timeout_ms) {}

bool HtmlToPdfConverter::convert(const QStringList& html_paths, const QString& pdf_path,
                                 const QPageLayout& layout, QString* error) const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        *error = QStringLiteral("PDF printing needs a graphical application object");
        return false;
    }
    if (html_paths.isEmpty()) {
        *error = QStringLiteral("there is no page to print");
        return false;
    }
    // An off-the-record profile keeps no cache or cookies on disk.
    QWebEngineProfile profile;
    QStringList printed;
    const auto remove_printed = [&printed] {
        for (const QString& path : printed)
            QFile::remove(path);
    };
    for (qsizetype i = 0; i < html_paths.size(); ++i) {
        const QString partial = pdf_path + QStringLiteral(".partial-%1.pdf").arg(i + 1);
        // A partial file left from an earlier run could otherwise pass the size check at the end
        // of print_part() although nothing was printed now.
        QFile::remove(partial);
        printed << partial;
        if (!print_part(profile, html_paths[i], partial, layout, error)) {
            // The inner message is inserted last, so a percent sign followed by a digit in it is
            // not taken for a placeholder by a later arg().
            if (html_paths.size() > 1)
                *error = QStringLiteral("part %1 of %2: %3")
                             .arg(i + 1)
                             .arg(html_paths.size())
                             .arg(*error);
            remove_printed();
            LOG_ERROR(log_, "Error converting HTML to PDF: {}", *error);
            return false;
        }
    }
    QString result = printed.first();
    if (printed.size() > 1) {
        result = pdf_path + QStringLiteral(".partial.pdf");
        // Appended for the clean-up only; mid() leaves it out of the join input. With three parts
        // the list has four names and the first three are joined.
        printed << result;
        if (!join_pdf_files(printed.mid(0, printed.size() - 1), result, error)) {
            remove_printed();
            LOG_ERROR(log_, "Error converting HTML to PDF: {}", *error);
            return false;
        }
    }
    // The finished PDF goes into place through the atomic file writer, so a
    // full disk leaves an existing report untouched and says so.
    QFile finished(result);
    QByteArray bytes;
    if (finished.open(QIODevice::ReadOnly))
        bytes = finished.readAll();
    remove_printed();
    if (bytes.isEmpty()) {
        *error = QStringLiteral("no PDF file was written");
        LOG_ERROR(log_, "Error converting HTML to PDF: {}", *error);
        return false;
    }
    const FileWriteResult written = atomic_file::write(pdf_path, bytes);
    if (!written) {
        LOG_ERROR(log_, "PDF not written: {}", written.detail());
        *error = written.message();
        return false;
    }
    return true;
}

bool HtmlToPdfConverter::print_part(QWebEngineProfile& profile, const QString& html_path,
                                    const QString& partial, const QPageLayout& layout,
                                    QString* error) const {
    // A page of its own for every part: its renderer ends with it, so the
    // memory one part took is given back before the next is loaded.
    QWebEnginePage page(&profile);
    // The report is static: no scripts, no remote content.
    page.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page.settings()->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    Outcome outcome = Outcome::Waiting;
    // The loop is the context object of the connections and is declared after the page, so it is
    // destroyed first. That cuts the connections before the page goes, and the handlers cannot run
    // with dangling references.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] {
        outcome = Outcome::TimedOut;
        loop.quit();
    });
    // A successful load does not end the wait: printToPdf() returns at once and its result arrives
    // through pdfPrintingFinished. A load that finishes after a timeout is ignored and starts no
    // printing.
    QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
        if (outcome != Outcome::Waiting)
            return;
        if (!ok) {
            outcome = Outcome::LoadFailed;
            loop.quit();
            return;
        }
        page.printToPdf(partial, layout);
    });
    QObject::connect(&page, &QWebEnginePage::pdfPrintingFinished, &loop,
                     [&](const QString&, bool success) {
                         if (outcome != Outcome::Waiting)
                             return;
                         outcome = success ? Outcome::Printed : Outcome::PrintFailed;
                         loop.quit();
                     });

    timeout.start(timeout_ms_);
    page.load(QUrl::fromLocalFile(QFileInfo(html_path).absoluteFilePath()));
    // A quit() before exec() has no effect, so if load() had already reported a failure, entering
    // the loop would wait for the timer and replace LoadFailed with TimedOut.
    if (outcome == Outcome::Waiting)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    switch (outcome) {
    case Outcome::LoadFailed:
        *error = QStringLiteral("the report page could not be loaded");
        return false;
    case Outcome::TimedOut:
        *error = QStringLiteral("printing did not finish within %1 s").arg(timeout_ms_ / 1000.0);
        return false;
    case Outcome::PrintFailed:
        *error = QStringLiteral("the web engine could not print the page");
        return false;
    case Outcome::Printed:
    case Outcome::Waiting:
        break;
    }
    // A missing file also has size 0 here, so this catches a print reported as successful that
    // left no file.
    if (QFileInfo(partial).size() <= 0) {
        *error = QStringLiteral("no PDF file was written");
        return false;
    }
    return true;
}

} // namespace divuzez
