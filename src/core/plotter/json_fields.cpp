/*
 * Turns loosely typed JSON into plain numbers, text and points, answering with nothing or a
 * fallback where a value does not fit. position() builds on as_point(), which in turn builds on
 * as_number(), so a coordinate that fails makes the whole point fail. sanitized_zone_layout()
 * judges structure alone: it copies objects two levels deep and leaves the values inside for the
 * readers to check on use.
 */
#include "core/plotter/json_fields.h"

#include <cmath>

namespace divuzez::json_fields {

std::optional<double> as_number(const Json& value) {
    if (!value.is_string())
        return json_number::finite(value);
    bool ok = false;
    const double result = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(result))
        return std::nullopt;
    return result;
}

std::optional<double> number(const Json& object, std::string_view key) {
    return json_number::field(object, key);
}

double number_or(const Json& object, std::string_view key, double fallback) {
    return json_number::field_or(object, key, fallback);
}

QString text_or(const Json& object, std::string_view key, const QString& fallback) {
    if (!object.is_object())
        return fallback;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return fallback;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<QPointF> as_point(const Json& value) {
    if (!value.is_array() || value.size() != 2)
        return std::nullopt;
    const auto x = as_number(value[0]);
    const auto y = as_number(value[1]);
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

std::optional<QPointF> position(const Json& record) {
    if (!record.is_object())
        return std::nullopt;
    const auto it = record.find("position");
    if (it == record.end())
        return std::nullopt;
    return as_point(*it);
}

Json point_array(double x, double y) {
    return Json::array({x, y});
}

Json sanitized_zone_layout(const Json& layout, const Logger& log) {
    Json result = Json::object();
    if (!layout.is_object()) {
        // Null counts as nothing stored and passes quietly; other non-objects are reported.
        if (!layout.is_null())
            LOG_WARNING(log, "Ignoring layout that is not an object");
        return result;
    }
    for (const auto& [zone_id, items] : layout.items()) {
        if (!items.is_object()) {
            LOG_WARNING(log, "Ignoring entries of zone {}: not an object", zone_id);
            continue;
        }
        Json zone = Json::object();
        for (const auto& [item_id, record] : items.items()) {
            if (!record.is_object()) {
                LOG_WARNING(log, "Ignoring entry {} of zone {}: not an object", item_id, zone_id);
                continue;
            }
            zone[item_id] = record;
        }
        // A zone whose records were all dropped still gets its entry, so the result can hold empty
        // zones.
        result[zone_id] = std::move(zone);
    }
    return result;
}

} // namespace divuzez::json_fields
