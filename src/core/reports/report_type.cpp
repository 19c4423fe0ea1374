/*
 * Converts report types to names and back, the way back by comparing with the way out, so each
 * name is spelled once.
 */
#include "core/reports/report_type.h"

namespace divuzez {

QString report_type_name(ReportType type) {
    switch (type) {
    case ReportType::Project:
        return QStringLiteral("project");
    case ReportType::Speaker:
        return QStringLiteral("speaker");
    case ReportType::Material:
        return QStringLiteral("material");
    }
    return {};
}

std::optional<ReportType> report_type_from_name(const QString& name) {
    // A new enumerator must join this list as well as the switch above, or its name is not
    // recognised. Case matters: "Project" finds nothing.
    for (const ReportType type : {ReportType::Project, ReportType::Speaker, ReportType::Material}) {
        if (name == report_type_name(type))
            return type;
    }
    return std::nullopt;
}

} // namespace divuzez
