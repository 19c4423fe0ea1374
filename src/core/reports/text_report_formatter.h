#pragma once

#include "core/reports/base_report_formatter.h"

namespace divuzez {

// The plain-text report (".txt"), also the generator's fallback format. One
// layout serves every report kind, in a speaker form and a zones form.
class TextReportFormatter : public BaseReportFormatter {
public:
    explicit TextReportFormatter(Logger logger = nullptr);

    ReportGenerationResult generate(const ReportData& data, const QString& file_path,
                                    const std::optional<ReportConfig>& config = {}) override;

    QString file_extension() const override { return QStringLiteral(".txt"); }
    QString file_filter() const override { return QStringLiteral("Text Files (*.txt)"); }
    QString format_name() const override { return QStringLiteral("Text Report"); }

    // The whole report text, every line ending with a line feed.
    QString render(const ReportData& data) const;
};

} // namespace divuzez
