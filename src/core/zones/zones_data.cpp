/*
 * Holds the zones section in two parts: fields_ keeps the keys and their order, zones_ the live
 * record handles. from_json() and set() move an incoming list into zones_ and leave an empty array
 * in fields_ as a placeholder; to_json() and write() put the records back at that place. Both ask
 * writes_records() whether to do so, which keeps their results in step. Code that changes the zone
 * list edits zones_ and can leave the placeholder alone.
 */
#include "core/zones/zones_data.h"

#include "core/support/json_writer.h"

namespace divuzez {

namespace {
constexpr const char* ZONES_KEY = "zones";
} // namespace

ZonesData::ZonesData() : ZonesData(DEFAULT_SCALE_FACTOR, std::nullopt, {}) {}

ZonesData::ZonesData(double scale_factor, std::optional<QString> background_path,
                     QList<ZoneRecord> zones, KeyOrder order)
    : fields_(Json::object()), zones_(std::move(zones)) {
    // Assigning a key for the first time fixes its position, so the empty array goes in before or
    // after the other two keys; the records themselves are held only in zones_.
    if (order == KeyOrder::ZonesFirst)
        fields_[ZONES_KEY] = Json::array();
    fields_["scale_factor"] = scale_factor;
    set_background_path(background_path);
    if (order == KeyOrder::ScaleFirst)
        fields_[ZONES_KEY] = Json::array();
}

std::optional<ZonesData> ZonesData::from_json(const Json& section) {
    if (!section.is_object())
        return std::nullopt;
    ZonesData data;
    // Drops the keys set by the default constructor, so a section read without scale_factor or
    // background_path is not written back with them.
    data.fields_ = Json::object();
    for (const auto& [key, value] : section.items()) {
        if (key == ZONES_KEY && value.is_array()) {
            data.fields_[key] = Json::array();
            for (const Json& record : value)
                data.zones_.append(ZoneRecord(record));
        } else {
            data.fields_[key] = value;
        }
    }
    return data;
}

bool ZonesData::writes_records() const {
    // A stored value that is not a list is kept as it was read while there
    // are no records to write in its place; without the key an empty list
    // is not added.
    return !zones_.isEmpty() || (fields_.contains(ZONES_KEY) && fields_[ZONES_KEY].is_array());
}

Json ZonesData::to_json() const {
    Json out = fields_;
    if (!writes_records())
        return out;
    Json array = Json::array();
    for (const ZoneRecord& record : zones_)
        array.push_back(record.json());
    out[ZONES_KEY] = std::move(array);
    return out;
}

void ZonesData::write(JsonWriter& writer) const {
    const bool records = writes_records();
    const auto write_records = [&] {
        writer.begin_array();
        for (const ZoneRecord& record : zones_)
            writer.value(record.json());
        writer.end_array();
    };
    writer.begin_object();
    for (const auto& [key, value] : fields_.get_ref<const Json::object_t&>()) {
        writer.key(key);
        if (key == ZONES_KEY && records)
            write_records();
        else
            writer.value(value);
    }
    // Reached when the section was read without the key and zones were added later; the list then
    // goes last, as out[ZONES_KEY] places it in to_json().
    if (records && !fields_.contains(ZONES_KEY)) {
        writer.key(ZONES_KEY);
        write_records();
    }
    writer.end_object();
}

double ZonesData::scale_factor_or(double fallback) const {
    const auto it = fields_.find("scale_factor");
    return it != fields_.end() && it->is_number() ? it->get<double>() : fallback;
}

void ZonesData::set_scale_factor(double scale_factor) {
    fields_["scale_factor"] = scale_factor;
}

std::optional<QString> ZonesData::background_path() const {
    const auto it = fields_.find("background_path");
    if (it == fields_.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

void ZonesData::set_background_path(const std::optional<QString>& path) {
    fields_["background_path"] = path ? Json(path->toStdString()) : Json();
}

std::optional<ZoneRecord> ZonesData::find_zone(const QString& id_text) const {
    if (id_text.isEmpty())
        return std::nullopt;
    for (const ZoneRecord& record : zones_) {
        if (record.id_text() == id_text)
            return record;
    }
    return std::nullopt;
}

ZonesData ZonesData::detached_copy() const {
    ZonesData copy = *this;
    for (ZoneRecord& record : copy.zones_)
        record = record.detached_copy();
    return copy;
}

Json ZonesData::value(std::string_view key) const {
    // Goes through to_json() because fields_ may hold just the placeholder. A missing key gives
    // null: operator[] adds it to the temporary, not to this section.
    if (key == ZONES_KEY)
        return to_json()[ZONES_KEY];
    const auto it = fields_.find(key);
    return it == fields_.end() ? Json() : *it;
}

void ZonesData::set(std::string_view key, Json value) {
    if (key == ZONES_KEY) {
        zones_.clear();
        if (value.is_array()) {
            for (const Json& record : value)
                zones_.append(ZoneRecord(record));
            // Leaves only the placeholder for a list. A value that is not an array is stored as
            // given, and with zones_ already empty writes_records() keeps it.
            value = Json::array();
        }
    }
    fields_[std::string(key)] = std::move(value);
}

} // namespace divuzez
