#include "cli/project_source.h"

#include "core/geometry/scale_manager.h"
#include "core/persistence/storage.h"
#include "core/support/json_io.h"

#include <QFileInfo>
#include <cmath>

namespace divuzez::cli {

namespace {

std::optional<double> positive_scale(const Json& value) {
    if (!value.is_number())
        return std::nullopt;
    const double scale = value.get<double>();
    if (!std::isfinite(scale) || scale <= 0.0)
        return std::nullopt;
    return scale;
}

std::optional<ProjectDocument> read_document(const QString& path, QString* error) {
    std::string reason;
    const std::optional<Json> data = json_io::read_file(path, &reason);
    if (!data) {
        *error =
            QString("cannot read project file %1: %2").arg(path, QString::fromStdString(reason));
        return std::nullopt;
    }
    std::optional<ProjectDocument> document = ProjectDocument::from_json(*data);
    if (!document)
        *error = QString("project file %1 does not hold a JSON object").arg(path);
    return document;
}

} // namespace

std::optional<ProjectSource> open_project(const Storage& storage, const QString& project,
                                          QString* error) {
    QString path;
    bool in_library = false;
    if (QFileInfo(project).isFile()) {
        path = project;
    } else {
        const std::optional<QString> library_path =
            storage.project_file_path(project.toStdString());
        if (!library_path || !QFileInfo(*library_path).isFile()) {
            *error = QString("unknown project '%1': neither a project file nor a project id of "
                             "the library")
                         .arg(project);
            return std::nullopt;
        }
        path = *library_path;
        in_library = true;
    }
    std::optional<ProjectDocument> document = read_document(path, error);
    if (!document)
        return std::nullopt;
    return ProjectSource{std::move(*document), path, in_library};
}

double project_scale_factor(const ProjectDocument& document) {
    if (const ZonesData* zones = document.zones_data()) {
        if (const auto scale = positive_scale(zones->value("scale_factor")))
            return *scale;
    }
    const Json scale_data = document.scale_data();
    if (scale_data.is_object() && scale_data.contains("scale_factor")) {
        if (const auto scale = positive_scale(scale_data["scale_factor"]))
            return *scale;
    }
    return ScaleManager::DEFAULT_SCALE;
}

} // namespace divuzez::cli
