/*
 * Turns outlines found in a drawing into zone records and adds them to the document. Both entry
 * points build the record with the same helper, which reads the document's current zone count and
 * scale, then hand it to the document. Several rooms are wrapped in one undo macro, so a single
 * undo takes them all back.
 */
#include "core/document/room_zones.h"

#include "core/document/design_document.h"
#include "core/geometry/scale_manager.h"
#include "core/zones/zone_record.h"

#include <QUuid>

namespace divuzez {

namespace {

// The zone count drives both the fallback name and the colour: with 7 zones present, an unlabelled
// room becomes "Zone 8" with colour index 7 % 6 = 1.
ZoneRecord zone_for(const DesignDocument& document, const DrawingRoom& room) {
    const int before = int(document.zones().size());
    ZoneRecord zone;
    zone.set("id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    const QString name =
        room.name.isEmpty() ? QStringLiteral("Zone %1").arg(before + 1) : room.name;
    zone.set("name", name.toStdString());
    zone.set("room_name", "");
    zone.set_points(room.outline);
    zone.set("target_spl", 85.0);
    zone.set("ceiling_height", ZoneRecord::DEFAULT_CEILING_HEIGHT_FT);
    zone.set("color_index", before % 6);
    const ScaleManager& scale = document.scale();
    // Comes after the outline is set, since the area is worked out from the record. Without a
    // calibrated scale the area is passed as absent rather than as a number in drawing units.
    zone.set_area(scale.is_calibrated() ? zone.area_at_scale(scale.get_scale_factor())
                                        : std::nullopt);
    return zone;
}

} // namespace

int RoomZones::add_room(DesignDocument& document, const DrawingRoom& room) {
    ZoneRecord zone = zone_for(document, room);
    const QString text =
        QStringLiteral("Zone from Outline '%1'").arg(zone.name_or(QStringLiteral("Zone")));
    document.add_zone(zone, text);
    return int(document.zones().size()) - 1;
}

int RoomZones::add_rooms(DesignDocument& document, const std::vector<DrawingRoom>& rooms,
                         const QString& text) {
    // Leaving before the macro opens keeps an empty step off the undo stack.
    if (rooms.empty())
        return 0;
    document.undo_stack().beginMacro(text);
    for (const DrawingRoom& room : rooms) {
        // Built inside the loop, not beforehand, so each record sees the zone count as it stands
        // after the previous addition.
        ZoneRecord zone = zone_for(document, room);
        document.add_zone(zone, QStringLiteral("Add Zone '%1'").arg(zone.name_or("Zone")));
    }
    document.undo_stack().endMacro();
    return int(rooms.size());
}

} // namespace divuzez
