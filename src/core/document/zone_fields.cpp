/*
 * Holds chosen keys of a zone with their values, so an edit can be stored and written back later.
 * Capturing goes through the same setter as later changes, which keeps each key once; writing back
 * then sets or erases key by key. A separate lookup supplies the wording for undo steps.
 */
#include "core/document/zone_fields.h"

namespace divuzez {

ZoneFields ZoneFields::capture(const ZoneRecord& zone, const std::vector<std::string>& keys) {
    ZoneFields fields;
    for (const std::string& key : keys) {
        // An absent key is recorded as absent, not skipped, so that undoing an edit which
        // introduced the key erases it again.
        fields.set(key, zone.contains(key) ? std::optional<Json>(zone.value(key)) : std::nullopt);
    }
    return fields;
}

void ZoneFields::set(std::string key, std::optional<Json> value) {
    // A repeated key replaces the value at its first position. That order matters, because
    // equality and the key list both follow it.
    for (auto& [held, old] : fields_) {
        if (held == key) {
            old = std::move(value);
            return;
        }
    }
    fields_.emplace_back(std::move(key), std::move(value));
}

std::vector<std::string> ZoneFields::keys() const {
    std::vector<std::string> result;
    result.reserve(fields_.size());
    for (const auto& field : fields_)
        result.push_back(field.first);
    return result;
}

void ZoneFields::write_to(ZoneRecord& zone) const {
    for (const auto& [key, value] : fields_) {
        if (value)
            zone.set(key, *value);
        else
            zone.erase(key);
    }
}

QString zone_field_label(const std::string& key) {
    static const std::vector<std::pair<std::string, const char*>> LABELS = {
        {"name", "Name"},
        {"room_name", "Room Name"},
        {"ceiling_height", "Ceiling Height"},
        {"listener_height", "Listener Height"},
        {"ceiling_type", "Ceiling Type"},
        {"target_spl", "Target SPL"},
        {"ambient_noise", "Ambient Noise"},
        {"notes", "Notes"},
        {"materials", "Materials"},
        {"controllers", "Controllers"},
        {"pendant_height", "Pendant Height"},
        {"environment_type", "Environment"},
    };
    for (const auto& [known, label] : LABELS) {
        if (known == key)
            return QString::fromLatin1(label);
    }
    // For example, `color_index` is not in the table and is returned unchanged.
    return QString::fromStdString(key);
}

} // namespace divuzez
