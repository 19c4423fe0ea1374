/*
 * Builds the zones section that reports read, one output record per live zone in the same order.
 * Areas are recomputed here so that the report follows the scale it was asked for, not the area a
 * record last stored.
 */
#include "core/reports/report_zones_data.h"

#include "core/geometry/geometry_utils.h"
#include "core/support/formatting.h"

#include <span>

namespace divuzez {

Json zones_data_for_report(const ZonesData& zones, double scale_factor) {
    Json records = Json::array();
    int position = 0;
    for (const ZoneRecord& live : zones.zones()) {
        ++position;
        ZoneRecord record = live.detached_copy();
        if (record.is_object()) {
            const QPolygonF outline = record.points();
            if (!outline.isEmpty()) {
                const double square_pixels = calculate_polygon_area(
                    std::span<const QPointF>(outline.constData(), outline.size()));
                record.set_area(format::round_decimals(
                    convert_area_to_square_feet(square_pixels, scale_factor), 2));
            }
            // The position counts every record, named ones too: an unnamed record after two others
            // becomes "Zone 3".
            if (!record.contains("name"))
                record.set("name", QStringLiteral("Zone %1").arg(position).toStdString());
        }
        records.push_back(record.json());
    }
    const std::optional<QString> background = zones.background_path();
    Json copy = Json::object();
    copy["scale_factor"] = scale_factor;
    // Without a background the key stays, with a null value.
    copy["background_path"] = background ? Json(background->toStdString()) : Json();
    copy["zones"] = std::move(records);
    return copy;
}

} // namespace divuzez
