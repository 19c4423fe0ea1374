/*
 * Stores speaker records in one JSON tree, zone id to speaker id to record, and reports edits
 * through signals. zone_map() finds a zone's part of the tree, and edits happen there in place.
 * set_speaker_profile() prepares the defaults and properties that add_speaker() copies into new
 * records; speakers already placed keep theirs. Signals go out after the tree has been changed, so
 * a receiver that reads back sees the new state. The export and the statistics cover the current
 * zone and tolerate records with missing fields.
 */
#include "core/plotter/speaker_data_manager.h"

#include "core/acoustics/speaker_profile.h"
#include "core/plotter/json_fields.h"
#include "core/plotter/speaker_layout.h"
#include "core/support/logger.h"

#include <QUuid>
#include <algorithm>

namespace divuzez {

namespace {

const Logger& logger() {
    static const Logger log = get_logger("speaker_data_manager");
    return log;
}

std::string key_of(const QString& text) {
    return text.toStdString();
}

const Json& empty_object() {
    static const Json empty = Json::object();
    return empty;
}

} // namespace

SpeakerDataManager::SpeakerDataManager(QObject* parent)
    : QObject(parent), default_speaker_type_(speaker_layout::TYPE_IN_CEILING) {}

SpeakerDataManager::~SpeakerDataManager() = default;

double SpeakerDataManager::default_dispersion_angle() const {
    // The default is kept as JSON so that new records receive it unconverted. Here it is read as a
    // number, numeric text included, and 90 degrees is used when it cannot be read.
    return json_fields::as_number(default_dispersion_angle_).value_or(90.0);
}

// Does not create anything: an empty id or an unknown zone gives null, and the caller decides
// whether to add an entry.
Json* SpeakerDataManager::zone_map(const QString& zone_id) {
    if (zone_id.isEmpty())
        return nullptr;
    const auto it = layout_data_.find(key_of(zone_id));
    return it == layout_data_.end() ? nullptr : &*it;
}

const Json* SpeakerDataManager::zone_map(const QString& zone_id) const {
    if (zone_id.isEmpty())
        return nullptr;
    const auto it = layout_data_.find(key_of(zone_id));
    return it == layout_data_.end() ? nullptr : &*it;
}

// Taking a const map lets get_speaker() and update_speaker() share one lookup. Writing through the
// result is allowed only because the maps passed in are parts of layout_data_, which is not itself
// a const object; a truly const map must not be changed this way.
Json* SpeakerDataManager::find_speaker(const Json& map, const QString& speaker_id) const {
    if (!map.is_object())
        return nullptr;
    // A drag updates the same speaker on every mouse move; remembering where
    // it was found keeps that lookup from scanning the zone's whole map.
    auto& records = const_cast<Json::object_t&>(map.get_ref<const Json::object_t&>());
    // The remembered index is only a hint. Its key is compared before use, so an index left stale
    // by an erase or a zone change costs one ordinary lookup and does not yield another speaker's
    // record.
    const std::string key = key_of(speaker_id);
    if (last_found_ < records.size()) {
        auto& remembered = *(records.begin() + static_cast<std::ptrdiff_t>(last_found_));
        if (remembered.first == key)
            return &remembered.second;
    }
    const auto it = records.find(key);
    if (it == records.end())
        return nullptr;
    // Storing a position instead of a pointer survives reallocation, but it needs random access
    // iterators from the Json object type.
    last_found_ = static_cast<std::size_t>(it - records.begin());
    return &it->second;
}

bool SpeakerDataManager::set_current_zone(const QString& zone_id) {
    if (zone_id == current_zone_id_)
        return false;
    // The working set lives inside the layout, so leaving a zone keeps its
    // speakers there without a copy.
    current_zone_id_ = zone_id;
    // A zone gets its entry as soon as it becomes current, so the layout can contain zones without
    // speakers.
    if (!zone_id.isEmpty() && !zone_map(zone_id))
        layout_data_[key_of(zone_id)] = Json::object();
    LOG_DEBUG(logger(), "Current speaker zone: {}", zone_id.isEmpty() ? QString("none") : zone_id);
    return true;
}

void SpeakerDataManager::set_zone_pendant_height(double height) {
    if (!std::isfinite(height)) {
        LOG_WARNING(logger(), "Ignoring pendant height that is not a number");
        return;
    }
    // Heights that are too small are raised to the minimum, not refused. Pendant speakers already
    // placed keep the height they were given.
    zone_pendant_height_ = std::max(MIN_PENDANT_HEIGHT, height);
}

void SpeakerDataManager::set_speaker_profile(const SpeakerProfile* profile) {
    // Null leaves the present profile in force; it does not clear it.
    if (!profile)
        return;
    // A copy is kept, so the caller may change or destroy its profile afterwards.
    current_profile_ = std::make_unique<SpeakerProfile>(*profile);
    default_speaker_type_ = profile->model_type;
    default_dispersion_angle_ = profile->dispersion_angle_h.to_json();

    Json taps = Json::array();
    for (const ProfileNumber& tap : profile->power_taps)
        taps.push_back(tap.to_json());
    // Starting from an empty object keeps properties of the previous profile from lingering.
    speaker_properties_ = Json::object();
    speaker_properties_["type"] = profile->model_type.toStdString();
    speaker_properties_["dispersion_angle_h"] = profile->dispersion_angle_h.to_json();
    speaker_properties_["dispersion_angle_v"] = profile->dispersion_angle_v.to_json();
    speaker_properties_["sensitivity"] = profile->sensitivity.to_json();
    // The first tap becomes the power of new speakers; a profile without taps gives 15.
    speaker_properties_["power"] =
        profile->power_taps.empty() ? Json(15) : profile->power_taps.front().to_json();
    speaker_properties_["power_taps"] = std::move(taps);
    speaker_properties_["manufacturer"] = profile->manufacturer.toStdString();
    speaker_properties_["name"] = profile->name.toStdString();
    speaker_properties_["diameter"] = profile->diameter.to_json();
    LOG_INFO(logger(), "Speaker profile set: {} {}", profile->manufacturer, profile->name);
}

QString SpeakerDataManager::add_speaker(double x, double y, const QString& zone_id) {
    const QString zone = zone_id.isEmpty() ? current_zone_id_ : zone_id;
    if (zone.isEmpty()) {
        LOG_WARNING(logger(), "Cannot add speaker: No zone specified or current");
        return QString();
    }
    if (!std::isfinite(x) || !std::isfinite(y)) {
        LOG_WARNING(logger(), "Cannot add speaker: position is not a number");
        return QString();
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json record = Json::object();
    record["id"] = key_of(id);
    record["position"] = json_fields::point_array(x, y);
    record["type"] = key_of(default_speaker_type_);
    record["dispersion_angle"] = default_dispersion_angle_;
    // Fields set above win, so the profile's "type" is skipped here. "dispersion_angle_h" is a
    // different key from "dispersion_angle" and is stored beside it.
    for (const auto& [key, value] : speaker_properties_.items()) {
        if (!record.contains(key))
            record[key] = value;
    }
    // The height is copied at placement, so a later set_zone_pendant_height() does not reach this
    // record. A height among the speaker properties takes precedence.
    if (record["type"] == speaker_layout::TYPE_PENDANT && !record.contains("mounting_height"))
        record["mounting_height"] = zone_pendant_height_;
    if (current_profile_)
        record["diameter"] = current_profile_->diameter.to_json();

    Json* map = zone_map(zone);
    // The zone named may never have been current, so its entry is made on demand. It has to be an
    // object, because get_ref() below throws on a null value.
    if (!map)
        map = &(layout_data_[key_of(zone)] = Json::object());
    // The record moves in without a copy, and the map's hash index finds
    // the (fresh) id at once. Receivers get the stored record, which like
    // get_speaker() stays valid until the layout next changes.
    const Json& stored =
        map->get_ref<Json::object_t&>().emplace(key_of(id), std::move(record)).first->second;
    emit speaker_added(id, stored);
    return id;
}

bool SpeakerDataManager::remove_speaker(const QString& speaker_id) {
    // Removal reaches the current zone only; a speaker of another zone gives false and no signal.
    Json* map = zone_map(current_zone_id_);
    if (!map || !map->contains(key_of(speaker_id)))
        return false;
    map->erase(key_of(speaker_id));
    emit speaker_removed(speaker_id);
    return true;
}

bool SpeakerDataManager::update_speaker(const QString& speaker_id, const QString& property_name,
                                        const Json& value) {
    Json* map = zone_map(current_zone_id_);
    if (!map || property_name.isEmpty())
        return false;
    Json* record = find_speaker(*map, speaker_id);
    if (!record)
        return false;
    (*record)[key_of(property_name)] = value;
    // Sent even when the new value equals the old one. The value is stored unchecked, so
    // validation is up to the caller.
    emit speaker_updated(speaker_id, property_name, value);
    return true;
}

const Json* SpeakerDataManager::get_speaker(const QString& speaker_id) const {
    const Json* map = zone_map(current_zone_id_);
    if (!map)
        return nullptr;
    return find_speaker(*map, speaker_id);
}

// Refers to a shared empty object when there is no current zone or entry, which lets callers loop
// without a null test.
const Json& SpeakerDataManager::current_speakers() const {
    const Json* map = zone_map(current_zone_id_);
    return map ? *map : empty_object();
}

Json SpeakerDataManager::get_all_speakers() const {
    return current_speakers();
}

Json SpeakerDataManager::get_zone_speakers(const QString& zone_id) const {
    const Json* map = zone_map(zone_id);
    return map ? *map : Json::object();
}

int SpeakerDataManager::get_speaker_count(const QString& zone_id) const {
    // With neither an id nor a current zone the lookup gets an empty id, finds nothing and the
    // count is 0.
    const Json* map = zone_map(zone_id.isEmpty() ? current_zone_id_ : zone_id);
    return map ? static_cast<int>(map->size()) : 0;
}

bool SpeakerDataManager::has_speakers(const QString& zone_id) const {
    return get_speaker_count(zone_id) > 0;
}

int SpeakerDataManager::clear_speakers(const QString& zone_id) {
    const QString zone = zone_id.isEmpty() ? current_zone_id_ : zone_id;
    if (zone.isEmpty())
        return 0;
    Json* map = zone_map(zone);
    const int count = map ? static_cast<int>(map->size()) : 0;
    // The count is taken first because this replaces the map. A zone without an entry gains an
    // empty one, and speakers_cleared is sent even when the count is 0.
    layout_data_[key_of(zone)] = Json::object();
    emit speakers_cleared();
    LOG_INFO(logger(), "Cleared {} speakers from zone {}", count, zone);
    return count;
}

bool SpeakerDataManager::load_speaker_layout(const Json& layout) {
    Json clean = speaker_layout::sanitized(layout);
    // A layout with nothing usable in it still wipes the present one. No signal is sent in that
    // case, so the caller learns of it only from the return value.
    if (clean.empty()) {
        layout_data_ = Json::object();
        LOG_DEBUG(logger(), "No layout data to load");
        return false;
    }
    // The current zone id stays. If the new layout lacks that zone, it reads as empty until
    // add_speaker() creates its entry again.
    layout_data_ = std::move(clean);
    LOG_INFO(logger(), "Loaded speaker layout with {} zones", layout_data_.size());
    emit layout_loaded(layout_data_);
    return true;
}

Json SpeakerDataManager::get_layout_data() const {
    return layout_data_;
}

void SpeakerDataManager::update_all_speaker_dispersion(double angle,
                                                       const QString& exclude_speaker_id) {
    // JSON cannot represent NaN or infinity, so such an angle is dropped before it reaches a
    // record.
    if (!std::isfinite(angle))
        return;
    Json* map = zone_map(current_zone_id_);
    if (!map)
        return;
    // Every record is changed where it lies before anyone hears of it, so a
    // receiver of the signals cannot disturb the walk over the map.
    const std::string excluded = key_of(exclude_speaker_id);
    QStringList updated;
    for (auto& [id, record] : map->get_ref<Json::object_t&>()) {
        if (id == excluded || !record.is_object())
            continue;
        record["dispersion_angle"] = angle;
        updated.append(QString::fromStdString(id));
    }
    const Json value = angle;
    for (const QString& id : updated)
        emit speaker_updated(id, "dispersion_angle", value);
}

// Receivers get the same signal as after a load, carrying the whole layout and not just the
// difference.
void SpeakerDataManager::announce_layout_changed() {
    emit layout_loaded(layout_data_);
}

std::optional<Json> SpeakerDataManager::export_speaker_data(const Json* zone) const {
    // Nothing is returned only when no zone is current; a zone without speakers exports an empty
    // list.
    if (current_zone_id_.isEmpty())
        return std::nullopt;
    Json speakers = Json::array();
    for (const auto& [id, record] : current_speakers().items()) {
        // Working on a copy keeps position_x and position_y out of the stored record. A speaker
        // whose position cannot be read is still exported, only without those two fields.
        Json copy = record;
        if (const auto position = json_fields::position(record)) {
            copy["position_x"] = position->x();
            copy["position_y"] = position->y();
        } else {
            LOG_WARNING(logger(), "Speaker {} has no readable position", id);
        }
        speakers.push_back(std::move(copy));
    }
    Json result = Json::object();
    // The id comes from the current zone and `zone` supplies only the name, so the caller has to
    // pass the record of that same zone.
    result["zone_id"] = key_of(current_zone_id_);
    result["zone_name"] =
        key_of(zone ? json_fields::text_or(*zone, "name", "Unnamed Zone") : "Unnamed Zone");
    result["speakers"] = std::move(speakers);
    return result;
}

std::optional<SpeakerStatistics> SpeakerDataManager::get_speaker_statistics() const {
    const Json& speakers = current_speakers();
    // Also guards the division below, since at least one speaker is counted past this point.
    if (speakers.empty())
        return std::nullopt;
    SpeakerStatistics stats;
    double dispersion_sum = 0.0;
    for (const auto& [id, record] : speakers.items()) {
        ++stats.total_count;
        ++stats.by_type[json_fields::text_or(record, "type", "Unknown")];
        // Only real numbers are read here: a power stored as text counts as 0, in the total and in
        // by_power alike.
        const double power = json_fields::number_or(record, "power", 0.0);
        ++stats.by_power[power];
        stats.total_power += power;
        // A missing angle enters the average as 90, so 90, 120 and one missing give 300 / 3 = 100.
        dispersion_sum += json_fields::number_or(record, "dispersion_angle", 90.0);
    }
    stats.avg_dispersion = dispersion_sum / stats.total_count;
    return stats;
}

std::pair<bool, QString> SpeakerDataManager::validate_speaker_data(const Json& record) {
    if (!record.is_object())
        return {false, "Speaker record must be an object"};
    // This check must precede the lookups below, because operator[] on a const record requires the
    // key to exist.
    for (const char* field : {"id", "position", "type"}) {
        if (!record.contains(field))
            return {false, QString("Missing required field: %1").arg(field)};
    }
    const Json& position = record["position"];
    if (!position.is_array() || position.size() != 2)
        return {false, "Position must be a list/tuple of 2 coordinates"};
    // The shape was tested separately to give its own message, so a failure here means a
    // coordinate. Numeric text passes: ["3", "4"] is accepted.
    if (!json_fields::as_point(position))
        return {false, "Position coordinates must be numeric"};
    const Json& type = record["type"];
    // A type that is not text equals neither constant and is rejected here too. The message shows
    // text without JSON quotes and other values as JSON.
    if (type != speaker_layout::TYPE_IN_CEILING && type != speaker_layout::TYPE_PENDANT) {
        const QString text = type.is_string() ? QString::fromStdString(type.get<std::string>())
                                              : QString::fromStdString(json_io::dump(type));
        return {false, QString("Invalid speaker type: %1").arg(text)};
    }
    return {true, QString()};
}

} // namespace divuzez
