#pragma once

#include "core/persistence/project_document.h"

namespace divuzez {

class ScaleManager;

// Sets `scale` to the scale (canvas pixels per foot) a project is edited and
// reported at, the one rule for the window and the command line, without
// calling the change callback: first the `scale_data` section as
// ScaleManager::load_scale_data reads it (a missing, empty or unusable
// section keeps the current scale), then the zones section's `scale_factor`
// when it is a positive finite number, which wins because the zones were
// drawn at it.
void load_project_scale(const ProjectDocument& document, ScaleManager& scale);

} // namespace divuzez
