#pragma once

#include "core/reports/base_report_formatter.h"
#include "core/reports/html_report_formatter.h"

#include <QPageLayout>
#include <functional>
#include <memory>

namespace divuzez {

// Prints local HTML files, in order, into one PDF file with the given page
// layout (each file starts a new page); false with a reason in `error` when
// no PDF was written. The web engine does it, in a helper process
// (core/reports/pdf_printer_process.h) or, for the helper itself, in this
// process (pdf/pdf_printing.h).
using HtmlToPdf = std::function<bool(const QStringList& html_paths, const QString& pdf_path,
                                     const QPageLayout& layout, QString* error)>;

// The PDF report (".pdf"): the plain HTML report, without zone images,
// printed on A4 portrait pages with the configured margins. A long report is
// printed in parts of at most ROWS_PER_PART speaker rows and joined, so the
// printer's memory and time per part stay bounded whatever the project's
// size. The HTML is written to "{pdf path}.temp.html" (and
// "{pdf path}.temp-<n>.html" for further parts) beside the target and
// always removed.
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

    static constexpr int ROWS_PER_PART = 1500;

    // Prints HTML files into one PDF; true when the PDF file was written,
    // otherwise `error` (when given) says why.
    bool convert_html_to_pdf(const QStringList& html_paths, const QString& pdf_path,
                             const ReportConfig& config, QString* error = nullptr) const;

private:
    HtmlToPdf print_;
    std::shared_ptr<HTMLReportFormatter> html_formatter_;
};

} // namespace divuzez
