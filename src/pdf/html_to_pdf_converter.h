#pragma once

#include "core/support/logger.h"

#include <QPageLayout>
#include <QString>

namespace divuzez {

// Prints a local HTML file to a PDF file with the embedded web engine. The
// engine is started only here, on the first conversion, never at program
// start. Needs a QGuiApplication (or QApplication) and runs a local event loop
// until the printing has finished, failed or timed out.
class HtmlToPdfConverter {
public:
    // Longest wait for loading and printing together.
    static constexpr int DEFAULT_TIMEOUT_MS = 30000;

    explicit HtmlToPdfConverter(Logger logger, int timeout_ms = DEFAULT_TIMEOUT_MS);

    // Prints into memory and writes `pdf_path` with the atomic file writer, so
    // a failed conversion or a full disk leaves an existing file untouched.
    // True only when a non-empty PDF file was written; otherwise `error` says
    // why ("the disk is full (…/report.pdf)").
    bool convert(const QString& html_path, const QString& pdf_path, const QPageLayout& layout,
                 QString* error) const;

private:
    Logger log_;
    int timeout_ms_;
};

} // namespace divuzez
