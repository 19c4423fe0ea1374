/*
 * Makes a PDF in two stages: the HTML formatter renders the report in parts, each part is written
 * to a temporary file beside the target, and the injected print function turns the files into one
 * PDF. Part order is page order, so the path list is built and passed on in sequence. Failures and
 * standard exceptions after validation come back as failure results that keep the validation
 * warnings.
 */
#include "core/reports/pdf_report_formatter.h"

#include "core/support/atomic_file.h"

#include <QFile>
#include <QMarginsF>
#include <QPageSize>
#include <algorithm>
#include <exception>

namespace divuzez {

namespace {

// Margins that leave no printable area are refused by the web engine; keep
// them between none and a little under half the A4 width.
constexpr int MAX_MARGIN_MM = 100;

} // namespace

// The pointer is tested before it is moved from, so html_formatter_ is set in either case.
PDFReportFormatter::PDFReportFormatter(HtmlToPdf print,
                                       std::shared_ptr<HTMLReportFormatter> html_formatter,
                                       Logger logger)
    : BaseReportFormatter(std::move(logger), "PDFReportFormatter"), print_(std::move(print)),
      html_formatter_(html_formatter ? std::move(html_formatter)
                                     : std::make_shared<HTMLReportFormatter>()) {}

ReportGenerationResult PDFReportFormatter::generate(const ReportData& data,
                                                    const QString& file_path,
                                                    const std::optional<ReportConfig>& config) {
    const ReportConfig settings = config_or_defaults(config);
    const QStringList warnings = validate_data(data);
    QStringList html_paths;
    // Captures the list by reference, so each call removes exactly the files written up to that
    // moment.
    const auto remove_html = [&html_paths] {
        for (const QString& path : html_paths)
            QFile::remove(path);
    };
    try {
        const QStringList parts = html_formatter_->render_parts(data, settings, ROWS_PER_PART);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // For x.pdf the first part is x.pdf.temp.html and the second x.pdf.temp-2.html, as the
            // number is i + 1.
            const QString path = i == 0 ? file_path + QStringLiteral(".temp.html")
                                        : file_path + QStringLiteral(".temp-%1.html").arg(i + 1);
            const FileWriteResult written = atomic_file::write(path, parts[i].toUtf8());
            if (!written) {
                remove_html();
                return failure_result(
                    QStringLiteral("Failed to generate HTML for PDF conversion: %1")
                        .arg(written.message()),
                    warnings);
            }
            // Listed only after a successful write, so a failed part is neither printed nor
            // removed here.
            html_paths << path;
        }
        QString error;
        const bool converted = convert_html_to_pdf(html_paths, file_path, settings, &error);
        // Runs before the result is checked, so the temporary files go whether or not printing
        // worked. The list itself keeps its paths for the part count in the log.
        remove_html();
        if (!converted)
            return failure_result(QStringLiteral("Failed to convert HTML to PDF: %1").arg(error),
                                  warnings);
        LOG_INFO(logger(), "PDF report generated: {} ({} parts)", file_path, html_paths.size());
        return success_result(file_path, warnings);
    } catch (const std::exception& e) {
        remove_html();
        const QString message = QStringLiteral("Error generating PDF report: %1").arg(e.what());
        LOG_ERROR(logger(), "{}", message);
        return failure_result(message, warnings);
    }
}

bool PDFReportFormatter::convert_html_to_pdf(const QStringList& html_paths, const QString& pdf_path,
                                             const ReportConfig& config, QString* error) const {
    // A setting of 150 becomes 100, which leaves 210 - 2 x 100 = 10 mm of printable width on A4;
    // -5 becomes 0.
    const int margin = std::clamp(config.page_margins, 0, MAX_MARGIN_MM);
    if (margin != config.page_margins)
        LOG_WARNING(logger(), "Page margins of {} mm are out of range; using {} mm",
                    config.page_margins, margin);
    // The web engine writes vector PDF in colour; the dpi setting has no
    // bearing on it.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                             QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
    QString reason;
    if (print_(html_paths, pdf_path, layout, &reason))
        return true;
    // Gives the log and the caller a non-empty reason even when the printer set none.
    if (reason.isEmpty())
        reason = QStringLiteral("the PDF printer gave no reason");
    LOG_ERROR(logger(), "PDF printing failed: {}", reason);
    if (error)
        *error = reason;
    return false;
}

} // namespace divuzez
