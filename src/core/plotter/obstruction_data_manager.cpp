/*
 * Keeps obstruction records in one JSON tree, zone id to obstruction id to record, and answers
 * placement and distance questions about the current zone. Editing, selection, drawing and the
 * collision tests look only at that zone, so set_current_zone() has to come before them. Adding,
 * removing and updating send no signal; layout_changed comes only from announce_layout_changed(),
 * which also drops a selection that has lost its record. Inch values pass through
 * inches_to_world() just before use, while positions are stored in world units already.
 */
#include "core/plotter/obstruction_data_manager.h"

#include "core/geometry/scale_manager.h"
#include "core/plotter/json_fields.h"
#include "core/plotter/obstruction_types.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/support/logger.h"

#include <QLineF>
#include <QPainter>
#include <QUuid>
#include <cmath>

namespace divuzez {

namespace {

const Logger& logger() {
    static const Logger log = get_logger("obstruction_manager");
    return log;
}

const Json& empty_object() {
    static const Json empty = Json::object();
    return empty;
}

const QColor SELECTED_COLOR(255, 140, 0);
constexpr int FILL_ALPHA = 180;
// Drawing coordinates are truncated to whole pixels; values beyond this are
// not drawable and are skipped instead of overflowing.
constexpr double MAX_DRAWABLE = 1e9;

// NaN fails this comparison too and is skipped, which matters because converting it to int is
// undefined.
bool drawable(double value) {
    return std::abs(value) < MAX_DRAWABLE;
}

} // namespace

ObstructionDataManager::ObstructionDataManager(const ScaleManager* scale_manager, QObject* parent)
    : QObject(parent), scale_manager_(scale_manager) {}

double ObstructionDataManager::inches_to_world(double inches) const {
    // The factor is world units per foot: 6 inches at a factor of 20 come to 0.5 * 20 = 10 world
    // units. Without a scale manager the default factor is used.
    const double scale =
        scale_manager_ ? scale_manager_->get_scale_factor() : ScaleManager::DEFAULT_SCALE;
    return inches / 12.0 * scale;
}

Json* ObstructionDataManager::current_map(bool create) {
    if (current_zone_id_.isEmpty())
        return nullptr;
    const std::string key = current_zone_id_.toStdString();
    // For a new zone operator[] inserts a null, which becomes an object once add_obstruction()
    // assigns the first record into it.
    if (create)
        return &zone_obstructions_[key];
    const auto it = zone_obstructions_.find(key);
    return it == zone_obstructions_.end() ? nullptr : &*it;
}

// Without a zone or an entry this refers to a shared empty object, so callers can loop over the
// result or call contains() without a null test.
const Json& ObstructionDataManager::obstructions() const {
    if (current_zone_id_.isEmpty())
        return empty_object();
    const auto it = zone_obstructions_.find(current_zone_id_.toStdString());
    return it == zone_obstructions_.end() ? empty_object() : *it;
}

bool ObstructionDataManager::set_current_zone(const QString& zone_id) {
    if (zone_id == current_zone_id_)
        return false;
    // Looking at a zone changes nothing in the layout; its entry appears
    // with its first obstruction.
    current_zone_id_ = zone_id;
    // Ids are looked up in the current zone only, so a selection carried over from the previous
    // zone would name nothing.
    selected_id_.clear();
    return true;
}

QString ObstructionDataManager::add_obstruction(double x, double y, const QString& obstruction_type,
                                                std::optional<double> radius_override) {
    if (current_zone_id_.isEmpty()) {
        LOG_WARNING(logger(), "Cannot add obstruction: No zone selected");
        return QString();
    }
    const ObstructionType* type = find_obstruction_type(obstruction_type);
    if (!type) {
        LOG_WARNING(logger(), "Cannot add obstruction: unknown type {}", obstruction_type);
        return QString();
    }
    if (!std::isfinite(x) || !std::isfinite(y)) {
        LOG_WARNING(logger(), "Cannot add obstruction: position is not a number");
        return QString();
    }
    // Requested only after the checks above, so a refused call leaves no empty zone entry behind.
    Json* map = current_map(true);
    // Infinity passes the > 0 test, so finiteness is checked separately. An unusable override does
    // not fail the call.
    const bool use_override =
        radius_override && std::isfinite(*radius_override) && *radius_override > 0.0;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json record = Json::object();
    // The id is both the record's key and one of its fields, so a record taken out of the map can
    // still be identified.
    record["id"] = id.toStdString();
    record["position"] = json_fields::point_array(x, y);
    record["type"] = type->name.toStdString();
    record["radius"] = use_override ? *radius_override : type->default_radius;
    record["notes"] = "";
    (*map)[id.toStdString()] = std::move(record);
    LOG_INFO(logger(), "Added {} obstruction {} in zone {}", type->name, id, current_zone_id_);
    return id;
}

bool ObstructionDataManager::remove_obstruction(const QString& obstruction_id) {
    Json* map = current_map();
    if (!map || !map->contains(obstruction_id.toStdString()))
        return false;
    map->erase(obstruction_id.toStdString());
    if (selected_id_ == obstruction_id)
        selected_id_.clear();
    return true;
}

bool ObstructionDataManager::select_obstruction(const QString& obstruction_id) {
    if (obstruction_id.isEmpty()) {
        selected_id_.clear();
        return true;
    }
    // An unknown id is refused and the earlier selection stays.
    if (!obstructions().contains(obstruction_id.toStdString()))
        return false;
    selected_id_ = obstruction_id;
    return true;
}

const Json* ObstructionDataManager::get_selected_obstruction() const {
    if (selected_id_.isEmpty())
        return nullptr;
    const Json& map = obstructions();
    const auto it = map.find(selected_id_.toStdString());
    return it == map.end() ? nullptr : &*it;
}

// Stores the value as given, without checking its type or range, and adds the key if the record
// lacks it. Readers deal with odd values later: a radius of -1, for instance, makes
// obstruction_radius_inches() use the type's default. Changing "id" alters only that field, not
// the key the record is found under.
bool ObstructionDataManager::update_obstruction(const QString& obstruction_id, const QString& key,
                                                const Json& value) {
    Json* map = current_map();
    if (!map || key.isEmpty())
        return false;
    const auto it = map->find(obstruction_id.toStdString());
    if (it == map->end())
        return false;
    (*it)[key.toStdString()] = value;
    return true;
}

Json ObstructionDataManager::get_obstructions_for_zone(const QString& zone_id) const {
    const auto it = zone_obstructions_.find(zone_id.toStdString());
    return it == zone_obstructions_.end() ? Json::object() : *it;
}

bool ObstructionDataManager::load_obstructions(const Json& layout) {
    selected_id_.clear();
    // layout_changed is not emitted for a load, so the caller has to refresh whatever shows the
    // obstructions.
    zone_obstructions_ = json_fields::sanitized_zone_layout(layout, logger());
    if (zone_obstructions_.empty()) {
        LOG_DEBUG(logger(), "No obstruction data to load");
        return false;
    }
    LOG_INFO(logger(), "Loaded obstructions for {} zones", zone_obstructions_.size());
    return true;
}

void ObstructionDataManager::announce_layout_changed() {
    // A command may have taken the selected obstruction away.
    if (!selected_id_.isEmpty() && !obstructions().contains(selected_id_.toStdString()))
        selected_id_.clear();
    emit layout_changed();
}

void ObstructionDataManager::draw_obstructions(QPainter& painter, bool selected_only) const {
    painter.save();
    for (const auto& [id, record] : obstructions().items()) {
        if (selected_only && QString::fromStdString(id) != selected_id_)
            continue;
        const auto position = json_fields::position(record);
        const double radius = inches_to_world(obstruction_radius_inches(record));
        if (!position || !drawable(position->x()) || !drawable(position->y()) || !drawable(radius))
            continue;
        // The checks above keep each value below 1e9 in size, so x + r stays under 2e9 and the
        // line ends computed below still fit a 32-bit int.
        const int x = static_cast<int>(position->x());
        const int y = static_cast<int>(position->y());
        const int r = static_cast<int>(radius);

        const QString type_name = json_fields::text_or(record, "type", {});
        const ObstructionType* type = find_obstruction_type(type_name);
        QColor color = type ? type->color : QColor(Qt::black);
        if (QString::fromStdString(id) == selected_id_)
            color = SELECTED_COLOR;
        QColor fill = color;
        // The outline keeps the alpha of its colour, while the fill gets one fixed translucency,
        // so even the opaque Column colour lets the plan show through.
        fill.setAlpha(FILL_ALPHA);
        painter.setPen(QPen(color, 1));
        painter.setBrush(fill);
        painter.drawEllipse(QPoint(x, y), r, r);

        // Symbol sizes follow the radius: with r = 12, h is 6 and t is 4, so the HVAC mark is a
        // bar 12 wide with end strokes 8 high.
        const double h = r / 2.0;
        const double t = r / 3.0;
        const auto line = [&](double x1, double y1, double x2, double y2) {
            painter.drawLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                             static_cast<int>(y2));
        };
        // These names must match the table in obstruction_types() exactly. Types without a branch,
        // such as Light, and unknown names get the diagonal cross.
        if (type_name == "Column") {
            line(x - h, y, x + h, y);
            line(x, y - h, x, y + h);
        } else if (type_name == "HVAC") {
            line(x - h, y - t, x - h, y + t);
            line(x - h, y, x + h, y);
            line(x + h, y - t, x + h, y + t);
        } else if (type_name == "Beam") {
            line(x - r, y, x + r, y);
        } else {
            line(x - h, y - h, x + h, y + h);
            line(x - h, y + h, x + h, y - h);
        }
    }
    painter.restore();
}

bool ObstructionDataManager::check_collision(double x, double y, double radius_inches) const {
    const QPointF point(x, y);
    for (const auto& [id, record] : obstructions().items()) {
        const auto position = json_fields::position(record);
        // A record without a readable position cannot be placed, so it blocks nothing.
        if (!position)
            continue;
        // Circles overlap when their centres are closer than the sum of the radii. A 1 inch
        // speaker and a 12 inch column at a factor of 24 give 13 / 12 * 24 = 26 world units;
        // exactly 26 apart they only touch, which is allowed.
        const double limit = inches_to_world(radius_inches + obstruction_radius_inches(record));
        if (QLineF(point, *position).length() < limit)
            return true;
    }
    return false;
}

std::pair<bool, QString>
ObstructionDataManager::check_speaker_placement(double x, double y, double speaker_radius,
                                                std::optional<double> min_speaker_distance) const {
    // Obstructions are tested first, so their reason is the one reported when both apply.
    if (check_collision(x, y, speaker_radius))
        return {false, "Collision with obstruction"};
    // Without a speaker manager the spacing request has no effect. The speakers come from that
    // manager's own current zone, so both managers must be on the same zone for the answer to be
    // meaningful.
    if (min_speaker_distance && speakers_) {
        const double limit = inches_to_world(*min_speaker_distance);
        const QPointF point(x, y);
        for (const auto& [id, record] : speakers_->current_speakers().items()) {
            const auto position = json_fields::position(record);
            if (!position)
                continue;
            // A speaker at the point itself is the one being dragged.
            const double d = QLineF(point, *position).length();
            // The limit applies from centre to centre, without the speaker radius. With a limit of
            // 40, a distance of 39.9 is refused, 40 passes, and 0.1 or less is taken as the same
            // speaker.
            if (d < limit && d > 0.1)
                return {false, "Too close to another speaker"};
        }
    }
    return {true, QString()};
}

QString ObstructionDataManager::get_nearest_obstruction(double x, double y,
                                                        std::optional<double> max_distance) const {
    QString nearest;
    double best = 0.0;
    const QPointF point(x, y);
    for (const auto& [id, record] : obstructions().items()) {
        const auto position = json_fields::position(record);
        if (!position)
            continue;
        const double d = QLineF(point, *position).length();
        // An empty `nearest` marks the first candidate, so `best` needs no large starting value.
        // On a tie the record met first stays.
        if (nearest.isEmpty() || d < best) {
            nearest = QString::fromStdString(id);
            best = d;
        }
    }
    // The range is applied to the winner after the search; a distance equal to it still counts.
    // Distances run to the obstruction's centre, not its edge.
    if (!nearest.isEmpty() && max_distance && best > *max_distance)
        return QString();
    return nearest;
}

} // namespace divuzez
