/*
 * Applies a document's scale in two passes, the section first and the zones' factor second, so a
 * usable factor overwrites whatever the section has just set.
 */
#include "core/persistence/project_scale.h"

#include "core/geometry/scale_manager.h"

#include <cmath>

namespace divuzez {

void load_project_scale(const ProjectDocument& document, ScaleManager& scale) {
    const Json scale_data = document.scale_data();
    scale.load_scale_data(scale_data.is_null() ? Json::object() : scale_data);
    const ZonesData* zones = document.zones_data();
    const double drawn = zones ? zones->scale_factor_or(0.0) : 0.0;
    if (std::isfinite(drawn) && drawn > 0.0)
        scale.set_scale_factor_without_callback(drawn);
}

} // namespace divuzez
