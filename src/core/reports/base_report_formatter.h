#pragma once

#include "core/reports/quantity_totals.h"
#include "core/reports/report_config.h"
#include "core/reports/report_data.h"
#include "core/reports/report_generation_result.h"
#include "core/support/logger.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

namespace divuzez {

// Controllers and materials of all zones, merged by their text.
struct MaterialSummary {
    QuantityTotals controllers; // by controller type
    QuantityTotals materials;   // by "{type} ({details})", or the type alone
};

// The contract of every report format, with the computations they share.
class BaseReportFormatter {
public:
    virtual ~BaseReportFormatter() = default;
    BaseReportFormatter(const BaseReportFormatter&) = delete;
    BaseReportFormatter& operator=(const BaseReportFormatter&) = delete;

    // Writes the report to `file_path` (its folder is created as needed).
    // Never throws: a failure comes back as a failed result. Without a
    // configuration the defaults of ReportConfig apply.
    virtual ReportGenerationResult generate(const ReportData& data, const QString& file_path,
                                            const std::optional<ReportConfig>& config = {}) = 0;

    virtual QString file_extension() const = 0; // ".txt"
    virtual QString file_filter() const = 0;    // "Text Files (*.txt)"
    virtual QString format_name() const = 0;    // "Text Report"

    // Data warnings, in order: empty project, empty zones section, no zones.
    // Warnings never stop a report; they travel in its result.
    virtual QStringList validate_data(const ReportData& data) const;

    // Drops whatever a format keeps between reports; the formats that keep
    // nothing leave it as it is.
    virtual void clear_cache() {}

    // {"In-Ceiling": n, "Pendant": n} over one zone's speaker map; other and
    // missing types are not counted.
    static Json count_speaker_types(const Json& speakers);
    // Sum of `power` over every speaker of the layout (missing counts 0),
    // whole while every value is whole.
    static Json calculate_total_power(const Json& speaker_layout);
    static MaterialSummary get_material_summary(const Json& zones_data);

protected:
    // `class_name` names the log channel when no logger is given.
    BaseReportFormatter(Logger logger, const std::string& class_name);

    const Logger& logger() const { return logger_; }

    static ReportConfig config_or_defaults(const std::optional<ReportConfig>& config) {
        return config.value_or(ReportConfig());
    }
    static ReportGenerationResult success_result(const QString& file_path,
                                                 const QStringList& warnings) {
        return ReportGenerationResult::succeeded(file_path, warnings);
    }
    static ReportGenerationResult failure_result(const QString& message,
                                                 const QStringList& warnings) {
        return ReportGenerationResult::failed(message, warnings);
    }

    // The frame every text format shares: renders the content, creates the
    // folder, writes the file as UTF-8 in one step, logs "{report_kind}
    // generated: {path}" and returns success with `warnings`; any failure is
    // logged and returned as "Error generating {error_kind}: {error}".
    ReportGenerationResult write_report(const QString& file_path, const QStringList& warnings,
                                        const std::function<QString()>& render,
                                        const QString& report_kind,
                                        const QString& error_kind) const;

private:
    Logger logger_;
};

} // namespace divuzez
