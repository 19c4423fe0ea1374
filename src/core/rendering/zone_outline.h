#pragma once

#include "core/geometry/geometry_utils.h"
#include "core/zones/zone_record.h"

#include <QPointF>
#include <optional>
#include <vector>

namespace divuzez {

// The outline of a zone as the plotter's painters use it: the record's
// [x, y] points in order, leaving out any point that is not a pair of finite
// numbers (a hand-edited file may carry NaN or infinities).
std::vector<QPointF> zone_outline(const ZoneRecord& zone);

// Extent of the outline's points; nothing for a zone without usable points.
std::optional<BoundingBox> outline_bounds(const std::vector<QPointF>& outline);

} // namespace divuzez
