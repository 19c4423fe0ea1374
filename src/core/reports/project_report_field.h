#pragma once

#include "core/support/json_io.h"

#include <QString>
#include <string_view>

// The project fields of the text and HTML reports: one table of keys, labels
// and defaults that both formats read, each in its own layout.
namespace divuzez::report_fields {

// How a report reads a project field's value.
enum class FieldKind {
    Text, // the stored value as it is (text_or), `fallback` when absent
    Date, // a date (date_text), "Not specified" when absent or empty
    List, // items (list_items), "None specified" when absent or empty
};

struct ProjectReportField {
    std::string_view key;
    const char* label;
    FieldKind kind = FieldKind::Text;
    const char* fallback = "";
};

inline constexpr ProjectReportField PROJECT_NAME{"name", "Project Name", FieldKind::Text,
                                                 "Unnamed Project"};
inline constexpr ProjectReportField PROJECT_STATUS{"project_status", "Project Status",
                                                   FieldKind::Text, "Planning"};

// The overview after the name and status, in report order.
inline constexpr ProjectReportField OVERVIEW_FIELDS[]{
    {"project_type", "Project Type", FieldKind::Text, "Background Music"},
    {"facility_type", "Facility Type", FieldKind::Text, "Not specified"},
    {"budget_range", "Budget Range", FieldKind::Text, "Not specified"},
    {"installation_type", "Installation Type", FieldKind::Text, "Not specified"},
    {"target_completion_date", "Target Completion", FieldKind::Date},
};

// When the project was made and last changed.
inline constexpr ProjectReportField RECORD_DATE_FIELDS[]{
    {"created_at", "Created", FieldKind::Date},
    {"last_modified", "Last Modified", FieldKind::Date},
};

inline constexpr ProjectReportField PROJECT_DESCRIPTION{"description", "Project Description",
                                                        FieldKind::Text, "No description provided"};

inline constexpr ProjectReportField CLIENT_FIELDS[]{
    {"client_name", "Client Name", FieldKind::Text, "Not specified"},
    {"project_contact", "Project Contact", FieldKind::Text, "Not specified"},
    {"contact_phone", "Contact Phone", FieldKind::Text, "Not specified"},
    {"project_location", "Project Location", FieldKind::Text, "Not specified"},
};

// The system requirements before the power requirement lines.
inline constexpr ProjectReportField REQUIREMENT_FIELDS[]{
    {"primary_audio_sources", "Audio Sources", FieldKind::List},
    {"control_system_type", "Control Methods", FieldKind::List},
    {"network_infrastructure", "Network Infrastructure", FieldKind::Text, "Not specified"},
    {"environmental_factors", "Environmental Considerations", FieldKind::List},
};

// Free-text notes. Only the HTML report writes them when they are empty, with
// the fallback; the text report then leaves them out.
inline constexpr ProjectReportField PROJECT_NOTES{"project_notes", "Project Notes", FieldKind::Text,
                                                  "No additional notes"};

// The value of a Text or Date field of `project` as the reports write it.
QString field_text(const Json& project, const ProjectReportField& field);

} // namespace divuzez::report_fields
