/*
 * Reduces a zone record to its finite points, in order, and measures their extent. The emptiness
 * check comes before get_bounding_box, so a zone without usable points yields no box.
 */
#include "core/rendering/zone_outline.h"

#include <cmath>

namespace divuzez {

std::vector<QPointF> zone_outline(const ZoneRecord& zone) {
    const QPolygonF points = zone.points();
    std::vector<QPointF> outline;
    outline.reserve(static_cast<size_t>(points.size()));
    for (const QPointF& p : points) {
        if (std::isfinite(p.x()) && std::isfinite(p.y()))
            outline.push_back(p);
    }
    return outline;
}

std::optional<BoundingBox> outline_bounds(const std::vector<QPointF>& outline) {
    if (outline.empty())
        return std::nullopt;
    return get_bounding_box(outline);
}

} // namespace divuzez
