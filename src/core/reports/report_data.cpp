#include "core/reports/report_data.h"

#include "core/reports/report_fields.h"

#include <QSet>

namespace divuzez {

namespace {

// The entries of a zone-keyed layout whose key is the id of a zone of the
// section, in their stored order; anything but a map is returned as it is.
Json entries_of_zones(const Json& layout, const QSet<QString>& zone_ids) {
    if (!layout.is_object())
        return layout;
    Json kept = Json::object();
    for (const auto& [zone_id, entry] : layout.items()) {
        if (zone_ids.contains(QString::fromStdString(zone_id)))
            kept[zone_id] = entry;
    }
    return kept;
}

} // namespace

ReportData ReportData::design_only() const {
    const QSet<QString> zone_ids = report_fields::zone_layout_keys(zones_data);
    ReportData kept = *this;
    kept.speaker_layout = entries_of_zones(speaker_layout, zone_ids);
    kept.obstruction_layout = entries_of_zones(obstruction_layout, zone_ids);
    return kept;
}

} // namespace divuzez
