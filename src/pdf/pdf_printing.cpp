/*
 * Wraps HtmlToPdfConverter in a callable that keeps its own logger and builds a new converter with
 * the default time limit for each call.
 */
#include "pdf/pdf_printing.h"

#include "pdf/html_to_pdf_converter.h"

namespace divuzez {

HtmlToPdf print_with_web_engine(Logger logger) {
    return [logger = logger ? std::move(logger) : get_logger("PDFReportFormatter")](
               const QStringList& html_paths, const QString& pdf_path, const QPageLayout& layout,
               QString* error) {
        return HtmlToPdfConverter(logger).convert(html_paths, pdf_path, layout, error);
    };
}

} // namespace divuzez
