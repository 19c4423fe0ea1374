#pragma once

#include "core/reports/base_report_formatter.h"

namespace divuzez {

// The consolidated material list (".csv") of a project's zones, for ordering:
// one line per controller and per material, quoted as RFC 4180 asks. Cells
// that a spreadsheet would read as a formula (also after leading whitespace)
// are defused with a leading apostrophe.
class CSVReportFormatter : public BaseReportFormatter {
public:
    explicit CSVReportFormatter(Logger logger = nullptr);

    ReportGenerationResult generate(const ReportData& data, const QString& file_path,
                                    const std::optional<ReportConfig>& config = {}) override;

    QString file_extension() const override { return QStringLiteral(".csv"); }
    QString file_filter() const override { return QStringLiteral("CSV Files (*.csv)"); }
    QString format_name() const override { return QStringLiteral("CSV Material List"); }

    // The base warnings plus "No materials or controllers found in any zones".
    QStringList validate_data(const ReportData& data) const override;

    // The whole file, one record per line ending with a line feed.
    QString render(const ReportData& data) const;

    // One field as written: formula-like text gets a leading apostrophe, and a
    // field holding a comma, double quote or line break is quoted.
    static QString csv_field(const QString& text);
};

} // namespace divuzez
