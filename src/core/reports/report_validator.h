#pragma once

#include "core/support/json_io.h"
#include "core/support/logger.h"

#include <QStringList>

namespace divuzez {

// Problems found in the data of a report: errors stop the report, warnings
// are shown for the user to decide.
struct ReportValidation {
    QStringList errors;
    QStringList warnings;

    bool has_errors() const { return !errors.isEmpty(); }
};

// The checks the report commands run before generating a report.
class ReportValidator {
public:
    explicit ReportValidator(Logger logger = nullptr);

    ReportValidation validate_project_report_data(const Json& project_data,
                                                  const Json& zones_data) const;
    ReportValidation validate_speaker_report_data(const Json& project_data, const Json& zones_data,
                                                  const Json& speaker_layout) const;
    ReportValidation validate_material_list_data(const Json& zones_data) const;

private:
    // The zones checks shared by every report kind; false when they had to
    // stop early (no zones section or no zones).
    bool check_zones(const Json& zones_data, ReportValidation& result) const;
    void check_project(const Json& project_data, ReportValidation& result) const;
    void log_result(const char* kind, const ReportValidation& result) const;

    Logger logger_;
};

} // namespace divuzez
