#pragma once

#include "core/zones/zone_record.h"

#include <QList>
#include <QPointF>

namespace divuzez {

// Where a new rectangular zone of `width` × `height` canvas pixels goes:
// the first candidate position whose box does not touch the bounding box of
// any existing zone. Candidates start at (50, 50), or just right of the floor
// plan when there is one (`plan_width` > 0), and walk right and down in steps
// of the zone's size plus a margin. After 100 tries the start is used.
QPointF find_empty_space(const QList<ZoneRecord>& zones, double width, double height,
                         int plan_width);

// A whole-second id (`now_seconds`) that no zone in `zones` uses yet, taking
// the next free second when zones were created within the same second.
qint64 unused_zone_id(const QList<ZoneRecord>& zones, qint64 now_seconds);

} // namespace divuzez
