#include "pdf/html_to_pdf_converter.h"

#include "core/support/atomic_file.h"

#include <QEventLoop>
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

bool HtmlToPdfConverter::convert(const QString& html_path, const QString& pdf_path,
                                 const QPageLayout& layout, QString* error) const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        *error = QStringLiteral("PDF printing needs a graphical application object");
        return false;
    }
    // The page calls back a print still pending when it is destroyed, so what
    // the callback touches is declared before it and outlives it.
    Outcome outcome = Outcome::Waiting;
    QByteArray pdf;
    QEventLoop loop;
    // An off-the-record profile keeps no cache or cookies on disk; the page
    // is declared after it so that it is destroyed first.
    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    // The report is static: no scripts, no remote content.
    page.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page.settings()->setAttribute(QWebEngineSettings::AutoLoadImages, true);

    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] {
        outcome = Outcome::TimedOut;
        loop.quit();
    });
    QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
        if (outcome != Outcome::Waiting)
            return;
        if (!ok) {
            outcome = Outcome::LoadFailed;
            loop.quit();
            return;
        }
        // The engine hands the document over in memory; the program's own
        // writer puts it on disk, checking every step.
        page.printToPdf(
            [&](const QByteArray& bytes) {
                if (outcome != Outcome::Waiting)
                    return;
                pdf = bytes;
                outcome = bytes.isEmpty() ? Outcome::PrintFailed : Outcome::Printed;
                loop.quit();
            },
            layout);
    });

    timeout.start(timeout_ms_);
    page.load(QUrl::fromLocalFile(QFileInfo(html_path).absoluteFilePath()));
    if (outcome == Outcome::Waiting)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    switch (outcome) {
    case Outcome::LoadFailed:
        LOG_ERROR(log_, "Failed to load HTML for PDF conversion");
        *error = QStringLiteral("the report page could not be loaded");
        break;
    case Outcome::TimedOut:
        *error = QStringLiteral("printing did not finish within %1 s").arg(timeout_ms_ / 1000.0);
        break;
    case Outcome::PrintFailed:
        *error = QStringLiteral("the web engine could not print the page");
        break;
    case Outcome::Printed:
    case Outcome::Waiting:
        break;
    }
    if (outcome == Outcome::Printed) {
        const FileWriteResult written = atomic_file::write(pdf_path, pdf);
        if (written)
            return true;
        LOG_ERROR(log_, "PDF not written: {}", written.detail());
        *error = written.message();
    }
    LOG_ERROR(log_, "Error converting HTML to PDF: {}", *error);
    return false;
}

} // namespace divuzez
