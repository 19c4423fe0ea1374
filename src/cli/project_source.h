#pragma once

#include "core/persistence/project_document.h"
#include "core/persistence/storage.h"

#include <QString>
#include <memory>

namespace divuzez::cli {

// A project named on the command line, with the library it was opened in.
struct ProjectSource {
    std::unique_ptr<Storage> storage;
    ProjectDocument document;
    // Pixels per foot, by the rule the application opens the project with
    // (load_project_scale).
    double scale_factor = 12.0;
};

// The common start of every project command: silences the library's log
// (its lines would mix with the command's own one-line messages), opens the
// library and reads PROJECT, the path of an existing project file or else the
// id of a project in the library. Throws CommandError(EXIT_USAGE) with a
// one-line reason when either fails.
ProjectSource open_project(const QString& project);

} // namespace divuzez::cli
