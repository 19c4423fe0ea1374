#pragma once

#include "core/reports/report_generation_result.h"

#include <QString>
#include <utility>
#include <vector>

namespace divuzez {

// The outcome of a batch of reports, one result per requested report type.
class BatchReportResult {
public:
    int total_requested = 0;
    int successful = 0;
    int failed = 0;

    // Results by report type in the order first generated; a type requested
    // twice keeps its place and its last result (both runs are counted).
    const std::vector<std::pair<QString, ReportGenerationResult>>& results() const {
        return results_;
    }
    const ReportGenerationResult* result(const QString& report_type) const;
    // Stores the result under its type and counts it as a success or failure.
    void record(const QString& report_type, const ReportGenerationResult& result);

    // successful / total_requested in percent; 0.0 when nothing was requested.
    double success_rate() const;
    bool is_complete_success() const { return successful == total_requested; }
    bool is_partial_success() const { return successful > 0 && successful < total_requested; }

private:
    std::vector<std::pair<QString, ReportGenerationResult>> results_;
};

} // namespace divuzez
