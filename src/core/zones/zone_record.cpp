/*
 * Gives typed access to one zone stored as a JSON object behind a shared pointer; nothing is
 * cached, so a getter sees what another handle last wrote. Reads go through find() or a
 * json_number helper, fall back when the value is unusable and leave the record as it is. Writes
 * through set() and merge() call object() first, while set_point() edits the stored outline in
 * place. The area is stored separately: changing the outline does not update it, so
 * recalculate_area() has to follow an outline edit when the stored figure should match.
 */
#include "core/zones/zone_record.h"

#include "core/geometry/geometry_utils.h"
#include "core/support/json_number.h"
#include "core/zones/record_id.h"

#include <QUuid>
#include <cmath>
#include <limits>
#include <span>

namespace divuzez {

namespace {

// The overload picks the JSON number type: QPointF(3, 4) is stored as two reals, QPoint(3, 4) as
// two integers.
Json point_to_json(const QPointF& point) {
    return Json::array({point.x(), point.y()});
}

Json point_to_json(const QPoint& point) {
    return Json::array({point.x(), point.y()});
}

} // namespace

ZoneRecord::ZoneRecord() : record_(std::make_shared<Json>(Json::object())) {}

ZoneRecord::ZoneRecord(Json object) : record_(std::make_shared<Json>(std::move(object))) {}

ZoneRecord ZoneRecord::detached_copy() const {
    return ZoneRecord(*record_);
}

// A stored null is found like any other value, so contains() is true for it, while value() gives
// null both for it and for a missing key. The pointer leads into the record itself and must not be
// kept across a write.
const Json* ZoneRecord::find(std::string_view key) const {
    if (!record_->is_object())
        return nullptr;
    const auto it = record_->find(key);
    return it == record_->end() ? nullptr : &*it;
}

Json& ZoneRecord::object() {
    // Writing to a record that is not an object (a malformed entry of a zones
    // list) turns it into one; reading never changes it.
    if (!record_->is_object())
        *record_ = Json::object();
    return *record_;
}

bool ZoneRecord::contains(std::string_view key) const {
    return find(key) != nullptr;
}

Json ZoneRecord::value(std::string_view key) const {
    const Json* found = find(key);
    return found ? *found : Json();
}

void ZoneRecord::set(std::string_view key, Json value) {
    object()[std::string(key)] = std::move(value);
}

void ZoneRecord::erase(std::string_view key) {
    if (record_->is_object())
        record_->erase(std::string(key));
}

void ZoneRecord::merge(const Json& object_value) {
    // Tested before object() is called, so a non-object argument cannot turn a malformed record
    // into an empty object.
    if (!object_value.is_object())
        return;
    Json& target = object();
    for (const auto& [key, value] : object_value.items())
        target[key] = value;
}

Json ZoneRecord::id() const {
    return value("id");
}

QString ZoneRecord::id_text() const {
    return record_id_text(id());
}

void ZoneRecord::set_id(Json id) {
    set("id", std::move(id));
}

QString ZoneRecord::ensure_text_id() {
    QString text = id_text();
    if (text.isEmpty())
        text = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Written even when an id was present, because this is the step that turns a numeric id into
    // text; other handles to the record see the new id at once.
    set_id(text.toStdString());
    return text;
}

double ZoneRecord::number_or(std::string_view key, double fallback) const {
    return json_number::field_or(*record_, key, fallback);
}

QString ZoneRecord::text_or(std::string_view key, const QString& fallback) const {
    const Json* found = find(key);
    return found && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                       : fallback;
}

QString ZoneRecord::name_or(const QString& fallback) const {
    return text_or("name", fallback);
}

void ZoneRecord::set_name(const QString& name) {
    set("name", name.toStdString());
}

QString ZoneRecord::room_name() const {
    return text_or("room_name", QString());
}

QString ZoneRecord::environment_type_or(const QString& fallback) const {
    return text_or("environment_type", fallback);
}

bool ZoneRecord::is_outdoor() const {
    return environment_type_or("enclosed") == QLatin1String("outdoor");
}

QString ZoneRecord::ceiling_type_or(const QString& fallback) const {
    return text_or("ceiling_type", fallback);
}

QString ZoneRecord::notes() const {
    return text_or("notes", QString());
}

double ZoneRecord::target_spl_or(double fallback) const {
    return number_or("target_spl", fallback);
}

double ZoneRecord::ceiling_height() const {
    return number_or("ceiling_height", DEFAULT_CEILING_HEIGHT_FT);
}

double ZoneRecord::listener_height_or(double fallback) const {
    return number_or("listener_height", fallback);
}

double ZoneRecord::ambient_noise_or(double fallback) const {
    return number_or("ambient_noise", fallback);
}

double ZoneRecord::pendant_height_or(double fallback) const {
    return number_or("pendant_height", fallback);
}

double ZoneRecord::target_overlap_or(double fallback) const {
    return number_or("target_overlap", fallback);
}

double ZoneRecord::length_or(double fallback) const {
    return number_or("length", fallback);
}

double ZoneRecord::width_or(double fallback) const {
    return number_or("width", fallback);
}

int ZoneRecord::color_index_or(int fallback) const {
    const Json* found = find("color_index");
    if (!found || !found->is_number())
        return fallback;
    const double value = found->get<double>();
    // Converting a value outside the range of int is undefined; such a file
    // gets the fallback like any other unusable value.
    constexpr double lowest = std::numeric_limits<int>::min();
    // With a 32-bit int this is 2147483648, which a double holds exactly; negating the int itself
    // would overflow. The test with >= lets 2147483647.5 through, and the cast below cuts it to
    // 2147483647. Fractions are cut toward zero, so 2.9 gives 2.
    constexpr double beyond_highest = -lowest;
    if (!std::isfinite(value) || value < lowest || value >= beyond_highest)
        return fallback;
    return static_cast<int>(value);
}

QPolygonF ZoneRecord::points() const {
    QPolygonF outline;
    const Json* found = find("points");
    if (!found || !found->is_array())
        return outline;
    outline.reserve(static_cast<qsizetype>(found->size()));
    for (const Json& pair : *found) {
        if (const auto point = point_from_json(pair))
            outline.append(*point);
    }
    return outline;
}

qsizetype ZoneRecord::point_count() const {
    return points().size();
}

void ZoneRecord::set_points(const QPolygonF& points) {
    Json array = Json::array();
    for (const QPointF& point : points)
        array.push_back(point_to_json(point));
    set("points", std::move(array));
}

void ZoneRecord::set_points(const QList<QPoint>& points) {
    Json array = Json::array();
    for (const QPoint& point : points)
        array.push_back(point_to_json(point));
    set("points", std::move(array));
}

Json* ZoneRecord::points_array() {
    if (!record_->is_object())
        return nullptr;
    const auto it = record_->find("points");
    return it != record_->end() && it->is_array() ? &*it : nullptr;
}

// The index counts entries of the stored array, not vertices from points(). With [[0, 0], null,
// [5, 5]] stored, points() has two vertices and [5, 5] is vertex 1 there, but entry 2 here.
bool ZoneRecord::set_point(qsizetype index, const QPointF& point) {
    Json* array = points_array();
    if (!array || index < 0 || static_cast<size_t>(index) >= array->size())
        return false;
    (*array)[static_cast<size_t>(index)] = point_to_json(point);
    return true;
}

bool ZoneRecord::set_point(qsizetype index, const QPoint& point) {
    Json* array = points_array();
    if (!array || index < 0 || static_cast<size_t>(index) >= array->size())
        return false;
    (*array)[static_cast<size_t>(index)] = point_to_json(point);
    return true;
}

std::optional<double> ZoneRecord::area() const {
    const Json* found = find("area");
    if (!found || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}

std::optional<double> ZoneRecord::area_at_scale(double scale_factor) const {
    const QPolygonF outline = points();
    // The negated comparison also rejects a NaN scale, which a test for scale_factor <= 0.0 would
    // let through.
    if (outline.size() < 3 || !(scale_factor > 0.0))
        return std::nullopt;
    const double square_pixels =
        calculate_polygon_area(std::span<const QPointF>(outline.constData(), outline.size()));
    // The scale is in pixels per foot of length, so an area needs its square: 120 by 60 pixels at
    // 12 gives 7200 / 144 = 50 square feet.
    return square_pixels / (scale_factor * scale_factor);
}

std::optional<double> ZoneRecord::area_or_computed(std::optional<double> calibrated_scale) const {
    // Tests for presence, not for a non-zero value: a stored area of 0 is returned and the outline
    // is not consulted.
    if (const std::optional<double> stored = area())
        return stored;
    return calibrated_scale ? area_at_scale(*calibrated_scale) : std::nullopt;
}

bool ZoneRecord::recalculate_area(double scale_factor) {
    const std::optional<double> square_feet = area_at_scale(scale_factor);
    if (!square_feet)
        return false;
    set_area(square_feet);
    return true;
}

// Null keeps the key in the record, so contains("area") stays true while area() gives nullopt.
void ZoneRecord::set_area(std::optional<double> square_feet) {
    set("area", square_feet ? Json(*square_feet) : Json());
}

// The result is a copy; a changed list has to be written back, for example with set().
Json ZoneRecord::materials() const {
    const Json* found = find("materials");
    return found && found->is_array() ? *found : Json::array();
}

Json ZoneRecord::controllers() const {
    const Json* found = find("controllers");
    return found && found->is_array() ? *found : Json::array();
}

} // namespace divuzez
