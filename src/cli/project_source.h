#pragma once

#include "core/persistence/project_document.h"

#include <QString>
#include <optional>

namespace divuzez {
class Storage;
}

namespace divuzez::cli {

// A project named on the command line, and where it was read from.
struct ProjectSource {
    ProjectDocument document;
    QString file_path;
    bool in_library = false; // named by its id rather than by a path
};

// Reads PROJECT: the path of an existing project file, or else the id of a
// project in the library's projects folder. On failure returns nothing and
// puts a one-line reason in `error`.
std::optional<ProjectSource> open_project(const Storage& storage, const QString& project,
                                          QString* error);

// The scale (pixels per foot) the editor works at for a project: the zones
// section's `scale_factor` when it is a positive number, else the
// `scale_data` section's, else 12.0.
double project_scale_factor(const ProjectDocument& document);

} // namespace divuzez::cli
