#include "pdf/html_to_pdf_converter.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <cstdio>
#include <sys/stat.h>

namespace divuzez {

namespace {

// How one conversion ended.
enum class Outcome { Waiting, Printed, PrintFailed, LoadFailed, TimedOut };

// A new PDF replaces the old one in one step. The web engine creates its file
// readable by the owner only; the report gets the permissions of any other
// file the user creates.
bool replace_file(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(source.constData(), 0666 & ~mask);
    return std::rename(source.constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

HtmlToPdfConverter::HtmlToPdfConverter(Logger logger, int timeout_ms)
    : log_(std::move(logger)), timeout_ms_(timeout_ms) {}

bool HtmlToPdfConverter::convert(const QString& html_path, const QString& pdf_path,
                                 const QPageLayout& layout, QString* error) const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        *error = QStringLiteral("PDF printing needs a graphical application object");
        return false;
    }
    const QString partial = pdf_path + QStringLiteral(".partial.pdf");
    QFile::remove(partial);

    // An off-the-record profile keeps no cache or cookies on disk; the page
    // is declared after it so that it is destroyed first.
    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    // The report is static: no scripts, no remote content.
    page.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page.settings()->setAttribute(QWebEngineSettings::AutoLoadImages, true);

    Outcome outcome = Outcome::Waiting;
    QEventLoop loop;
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
        if (QFileInfo(partial).size() <= 0)
            *error = QStringLiteral("no PDF file was written");
        else if (!replace_file(partial, pdf_path))
            *error = QStringLiteral("cannot write %1").arg(pdf_path);
        else
            return true;
    }
    QFile::remove(partial);
    LOG_ERROR(log_, "Error converting HTML to PDF: {}", *error);
    return false;
}

} // namespace divuzez
