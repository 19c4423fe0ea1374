/*
 * Turns one field description into report text: dates through date_text, any other kind through
 * text_or with its fallback.
 */
#include "core/reports/project_report_field.h"

#include "core/reports/report_fields.h"

namespace divuzez::report_fields {

QString field_text(const Json& project, const ProjectReportField& field) {
    if (field.kind == FieldKind::Date)
        return date_text(project, field.key);
    return text_or(project, field.key, QString::fromUtf8(field.fallback));
}

} // namespace divuzez::report_fields
