#include "core/plotter/speaker_layout.h"

#include "core/support/logger.h"

namespace divuzez::speaker_layout {

Json sanitized(const Json& layout) {
    static const Logger log = get_logger("speaker_data_manager");
    Json result = Json::object();
    if (!layout.is_object()) {
        if (!layout.is_null())
            LOG_WARNING(log, "Ignoring speaker layout that is not an object");
        return result;
    }
    for (const auto& [zone_id, speakers] : layout.items()) {
        if (!speakers.is_object()) {
            LOG_WARNING(log, "Ignoring speakers of zone {}: not an object", zone_id);
            continue;
        }
        Json zone = Json::object();
        for (const auto& [speaker_id, record] : speakers.items()) {
            if (!record.is_object()) {
                LOG_WARNING(log, "Ignoring speaker {} of zone {}: not an object", speaker_id,
                            zone_id);
                continue;
            }
            zone[speaker_id] = record;
        }
        result[zone_id] = std::move(zone);
    }
    return result;
}

Json for_document(const Json& layout) {
    Json result = Json::object();
    if (!layout.is_object())
        return result;
    for (const auto& [zone_id, speakers] : layout.items()) {
        if (speakers.is_object() && !speakers.empty())
            result[zone_id] = speakers;
    }
    return result;
}

} // namespace divuzez::speaker_layout
