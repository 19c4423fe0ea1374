/*
 * Finds a free spot for a rectangle of a given size and an unused id, both by trying candidates
 * against the existing zones.
 */
#include "core/zones/zone_placement.h"

#include "core/support/logger.h"

#include <QRectF>
#include <QSet>
#include <algorithm>
#include <vector>

namespace divuzez {

namespace {

struct Box {
    double left, top, right, bottom;
};

// Touching boxes count as overlapping.
bool apart(const Box& a, const Box& b) {
    return a.right < b.left || a.left > b.right || a.bottom < b.top || a.top > b.bottom;
}

} // namespace

QPointF find_empty_space(const QList<ZoneRecord>& zones, double width, double height,
                         int plan_width) {
    constexpr double MARGIN = 30;
    constexpr int ATTEMPTS = 100;
    const double start_x = plan_width > 0 ? plan_width + MARGIN : 50.0;
    const double start_y = 50.0;

    std::vector<Box> occupied;
    for (const ZoneRecord& zone : zones) {
        const QPolygonF points = zone.points();
        if (points.isEmpty()) {
            continue;
        }
        // Only the bounding box counts, so the gaps in a concave outline are treated as occupied.
        const QRectF bounds = points.boundingRect();
        occupied.push_back({bounds.left(), bounds.top(), bounds.right(), bounds.bottom()});
    }

    double x = start_x;
    double y = start_y;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const Box candidate{x, y, x + width, y + height};
        const bool free = std::all_of(occupied.begin(), occupied.end(),
                                      [&](const Box& box) { return apart(candidate, box); });
        if (free) {
            return {x, y};
        }
        // Four steps repeat: right, next row, half a column in, half a row down. With start (830,
        // 50), width 100 and height 80 the candidates run (830, 50), (960, 50), (830, 160), (895,
        // 160), (895, 215).
        switch (attempt % 4) {
        case 0:
            x += width + MARGIN;
            break;
        case 1:
            x = start_x;
            y += height + MARGIN;
            break;
        case 2:
            x = start_x + (width + MARGIN) / 2;
            break;
        default:
            y += (height + MARGIN) / 2;
            break;
        }
    }
    LOG_WARNING(get_logger("zones_view"), "Could not find non-overlapping position, using default");
    // This is the first candidate again, already found occupied, so the result overlaps or touches
    // a zone's box.
    return {start_x, start_y};
}

qint64 unused_zone_id(const QList<ZoneRecord>& zones, qint64 now_seconds) {
    QSet<QString> taken;
    for (const ZoneRecord& zone : zones) {
        // Ids are compared as text: with 100 and 101 taken and a start of 100 the result is 102.
        taken.insert(zone.id_text());
    }
    qint64 id = now_seconds;
    while (taken.contains(QString::number(id))) {
        ++id;
    }
    return id;
}

} // namespace divuzez
