#pragma once

#include "core/support/logger.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>

class QWebEngineProfile;

namespace divuzez {

// Prints local HTML files into one PDF file with the embedded web engine.
// The engine is started only here, on the first conversion, never at program
// start. Needs a QGuiApplication (or QApplication) and runs a local event loop
// until the printing has finished, failed or timed out.
//
// Each file is printed on its own page object, one after another, so the
// engine holds one part at a time, and the parts are joined; the time limit
// applies to each part, so it grows with the document.
class HtmlToPdfConverter {
public:
    // Longest wait for loading and printing one part.
    static constexpr int DEFAULT_TIMEOUT_MS = 30000;

    explicit HtmlToPdfConverter(Logger logger, int timeout_ms = DEFAULT_TIMEOUT_MS);

    // Prints the parts into temporary files beside `pdf_path`, joins them
    // and writes `pdf_path` with the atomic file writer, so a failed
    // conversion or a full disk leaves an existing file untouched. True only
    // when a non-empty PDF file was written; otherwise `error` says why ("the
    // disk is full (…/report.pdf)").
    bool convert(const QStringList& html_paths, const QString& pdf_path, const QPageLayout& layout,
                 QString* error) const;

private:
    // Prints one file into `partial`.
    bool print_part(QWebEngineProfile& profile, const QString& html_path, const QString& partial,
                    const QPageLayout& layout, QString* error) const;

    Logger log_;
    int timeout_ms_;
};

} // namespace divuzez
