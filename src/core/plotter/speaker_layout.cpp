/*
 * Builds new layouts for loading and for saving; the layout passed in is never changed.
 */
#include "core/plotter/speaker_layout.h"

#include "core/plotter/json_fields.h"
#include "core/support/logger.h"

namespace divuzez::speaker_layout {

Json sanitized(const Json& layout) {
    static const Logger log = get_logger("speaker_data_manager");
    return json_fields::sanitized_zone_layout(layout, log);
}

Json for_document(const Json& layout) {
    Json result = Json::object();
    if (!layout.is_object())
        return result;
    for (const auto& [zone_id, speakers] : layout.items()) {
        // A layout {"a": {}, "b": {"1": {}}} comes out with only b: the test looks at the zone,
        // not at its records.
        if (speakers.is_object() && !speakers.empty())
            result[zone_id] = speakers;
    }
    return result;
}

} // namespace divuzez::speaker_layout
