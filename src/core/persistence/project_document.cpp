/*
 * Keeps a project as JSON members plus, when the zones section could be built, a separate live
 * copy of that section. Loading, setting and merging go through `set`, which moves the section
 * into `zones_` and leaves a null under its key in `fields_`. `to_json`, `dump_text` and `value`
 * put the live section back on the way out, so code that reads `fields_` directly must allow for
 * that null.
 */
#include "core/persistence/project_document.h"

#include "core/persistence/project_summary.h"
#include "core/support/json_writer.h"
#include "core/zones/record_id.h"

namespace divuzez {

namespace {
constexpr std::string_view ZONES_DATA_KEY = "zones_data";
} // namespace

ProjectDocument::ProjectDocument() : fields_(Json::object()) {}

std::optional<ProjectDocument> ProjectDocument::from_json(Json value) {
    if (!value.is_object())
        return std::nullopt;
    // The members move in: a parsed file is taken over, not copied.
    ProjectDocument document;
    for (auto& [key, item] : value.get_ref<Json::object_t&>())
        document.set(key, std::move(item));
    return document;
}

Json ProjectDocument::to_json() const {
    Json out = fields_;
    // The key already stands in `fields_` as a null, so this assignment fills it in place and the
    // key order is kept.
    if (zones_)
        out[std::string(ZONES_DATA_KEY)] = zones_->to_json();
    return out;
}

std::string ProjectDocument::dump_text() const {
    std::string out;
    JsonWriter writer(out, json_io::TextMode::AsciiEscaped);
    writer.begin_object();
    for (const auto& [key, item] : fields_.get_ref<const Json::object_t&>()) {
        writer.key(key);
        if (zones_ && key == ZONES_DATA_KEY)
            zones_->write(writer);
        else
            writer.value(item);
    }
    writer.end_object();
    return out;
}

bool ProjectDocument::contains(std::string_view key) const {
    return fields_.contains(key);
}

Json ProjectDocument::value(std::string_view key) const {
    if (key == ZONES_DATA_KEY && zones_)
        return zones_->to_json();
    // `zones_data` gets this far only when `zones_` is empty; the raw value stored for it is then
    // returned.
    const auto it = fields_.find(key);
    return it == fields_.end() ? Json() : *it;
}

void ProjectDocument::set(std::string_view key, Json value) {
    if (key == ZONES_DATA_KEY) {
        // A value that gives no section empties `zones_`, dropping an earlier section, and is then
        // stored below as it came.
        zones_ = ZonesData::from_json(value);
        if (zones_)
            value = Json(); // the live section is written in its place
    }
    fields_[std::string(key)] = std::move(value);
}

void ProjectDocument::erase(std::string_view key) {
    // Without this, `value` and `to_json` would still bring the section back after its key is
    // gone.
    if (key == ZONES_DATA_KEY)
        zones_.reset();
    fields_.erase(std::string(key));
}

void ProjectDocument::merge(const Json& object) {
    if (!object.is_object())
        return;
    // Whole values are replaced: a nested object takes the place of the old one and is not merged
    // into it. Keys missing from `object` stay.
    for (const auto& [key, item] : object.items())
        set(key, item);
}

std::vector<std::string> ProjectDocument::keys() const {
    std::vector<std::string> names;
    names.reserve(fields_.size());
    for (const auto& [key, item] : fields_.items())
        names.push_back(key);
    return names;
}

Json ProjectDocument::id() const {
    return value("id");
}

QString ProjectDocument::id_text() const {
    return record_id_text(id());
}

QString ProjectDocument::name() const {
    return text_or("name");
}

QString ProjectDocument::text_or(std::string_view key, const QString& fallback) const {
    const auto it = fields_.find(key);
    return it != fields_.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                  : fallback;
}

Json ProjectDocument::scale_data() const {
    return value("scale_data");
}

const ZonesData* ProjectDocument::zones_data() const {
    return zones_ ? &*zones_ : nullptr;
}

ZonesData* ProjectDocument::zones_data() {
    return zones_ ? &*zones_ : nullptr;
}

void ProjectDocument::set_zones_data(ZonesData zones) {
    zones_ = std::move(zones);
    // The null is needed even for a new key, because `dump_text` writes the section when it meets
    // this key in `fields_`.
    fields_[std::string(ZONES_DATA_KEY)] = Json();
}

Json ProjectDocument::card_fields() const {
    Json fields = Json::object();
    for (const auto& [key, item] : fields_.get_ref<const Json::object_t&>()) {
        if (!(zones_ && key == ZONES_DATA_KEY) && is_card_field(item))
            fields[key] = item;
    }
    return fields;
}

std::optional<QString> ProjectDocument::preview_thumbnail() const {
    const auto it = fields_.find("preview_thumbnail");
    if (it == fields_.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace divuzez
