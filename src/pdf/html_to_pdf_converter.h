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

    // Writes `pdf_path` through a temporary file beside it, so a failed
    // conversion leaves an existing file untouched. True only when a
    // non-empty PDF file was written; otherwise `error` says why.
    bool convert(const QString& html_path, const QString& pdf_path, const QPageLayout& layout,
                 QString* error) const;

private:
    Logger log_;
    int timeout_ms_;
};

} // namespace divuzez
