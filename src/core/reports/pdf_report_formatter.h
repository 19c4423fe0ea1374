#pragma once

#include "core/reports/base_report_formatter.h"
#include "core/reports/html_report_formatter.h"

#include <QPageLayout>
#include <functional>
#include <memory>

namespace divuzez {

// Prints a local HTML file to a PDF file with the given page layout; false
// with a reason in `error` when no PDF was written. The web engine does it,
// in a helper process (core/reports/pdf_printer_process.h) or, for the helper
// itself, in this process (pdf/pdf_printing.h).
using HtmlToPdf = std::function<bool(const QString& html_path, const QString& pdf_path,
                                     const QPageLayout& layout, QString* error)>;

// The PDF report (".pdf"): the plain HTML report, without zone images,
// printed on A4 portrait pages with the configured margins. The HTML is
// written to "{pdf path}.temp.html" beside the target and always removed.
class PDFReportFormatter : public BaseReportFormatter {
public:
    // Prints the pages of `html_formatter` (the generator's own plain HTML
    // format) with `print`; without a format it makes its own.
    explicit PDFReportFormatter(HtmlToPdf print,
                                std::shared_ptr<HTMLReportFormatter> html_formatter = nullptr,
                                Logger logger = nullptr);

    ReportGenerationResult generate(const ReportData& data, const QString& file_path,
                                    const std::optional<ReportConfig>& config = {}) override;

    QString file_extension() const override { return QStringLiteral(".pdf"); }
    QString file_filter() const override { return QStringLiteral("PDF Files (*.pdf)"); }
    QString format_name() const override { return QStringLiteral("PDF Report"); }

    // Converts an HTML file; true when the PDF file was written, otherwise
    // `error`, when given, says why.
    bool convert_html_to_pdf(const QString& html_path, const QString& pdf_path,
                             const ReportConfig& config, QString* error = nullptr) const;

private:
    HtmlToPdf print_;
    std::shared_ptr<HTMLReportFormatter> html_formatter_;
};

} // namespace divuzez
