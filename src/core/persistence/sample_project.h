#pragma once

#include "core/persistence/project_document.h"

#include <QString>
#include <optional>

namespace divuzez {

class Storage;

// The sample project shipped with the program ("The Copper Table": a
// calibrated restaurant plan with its dining room, bar and lobby laid out),
// so that a first start has a design to look at. The shipped copy is data
// beside the program and is never edited: the user works on a copy in the
// library.
namespace sample_project {

// The shipped project file, `data/sample_project/the_copper_table.json` in
// the program's data folder. Its `zones_data.background_path` names the plan
// file beside it.
QString shipped_file();
// The floor-plan file the shipped sample names, beside the shipped file;
// empty when it names none.
QString shipped_plan(const ProjectDocument& sample);

// Copies the shipped sample into the library under a new id (the current
// time in whole seconds, or the next free second), dated now, with its plan
// copied into the new project's assets folder and named there. Returns the
// saved project; nullopt with a one-line reason in `error` when the sample
// is missing or damaged, or the library cannot be written; nothing is left
// in the library then.
std::optional<ProjectDocument> add_to_library(const Storage& storage, QString* error = nullptr);

} // namespace sample_project

} // namespace divuzez
