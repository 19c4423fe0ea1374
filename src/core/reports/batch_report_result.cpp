/*
 * Counts runs and keeps one result per type. A linear search over a vector, rather than a sorted
 * map, preserves the order in which types first arrived.
 */
#include "core/reports/batch_report_result.h"

namespace divuzez {

// The pointer refers into results_, so a later record that appends a new type can invalidate it.
const ReportGenerationResult* BatchReportResult::result(const QString& report_type) const {
    for (const auto& [type, result] : results_) {
        if (type == report_type)
            return &result;
    }
    return nullptr;
}

void BatchReportResult::record(const QString& report_type, const ReportGenerationResult& result) {
    if (result.success)
        ++successful;
    else
        ++failed;
    for (auto& [type, stored] : results_) {
        if (type == report_type) {
            stored = result;
            return;
        }
    }
    results_.emplace_back(report_type, result);
}

double BatchReportResult::success_rate() const {
    if (total_requested == 0)
        return 0.0;
    return static_cast<double>(successful) / total_requested * 100.0;
}

} // namespace divuzez
