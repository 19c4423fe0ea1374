#pragma once

#include <QString>
#include <optional>

namespace divuzez {

// The three reports of a project. The command line (`--type`) and the batch
// results know them by the names "project", "speaker" and "material".
enum class ReportType { Project, Speaker, Material };

QString report_type_name(ReportType type);
// The type a name stands for; nothing for any other text.
std::optional<ReportType> report_type_from_name(const QString& name);

} // namespace divuzez
