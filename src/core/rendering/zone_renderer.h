#pragma once

#include "core/geometry/geometry_utils.h"
#include "core/zones/zone_record.h"

#include <QPainter>
#include <QRect>
#include <QSizeF>
#include <optional>

namespace divuzez {

// Draws the current zone of the speaker view in world coordinates: its
// outline and a box at its middle with its name, ceiling height and target
// level; the outline alone for snapshots; and the message shown when no zone
// is selected.
class ZoneRenderer {
public:
    static constexpr QColor OUTLINE_COLOR{0, 100, 0};
    static constexpr int OUTLINE_WIDTH = 3;
    static constexpr int SNAPSHOT_OUTLINE_WIDTH = 4;
    static constexpr double INFO_BOX_WIDTH = 200.0;
    static constexpr double INFO_BOX_HEIGHT = 80.0;

    // Nothing for a zone without usable points.
    void draw_zone(QPainter& painter, const ZoneRecord& zone) const;
    void draw_zone_for_snapshot(QPainter& painter, const ZoneRecord& zone) const;
    // "No zone selected" in gray, centred in the widget.
    void draw_no_zone_message(QPainter& painter, const QRect& widget_rect) const;

    static std::optional<BoundingBox> calculate_zone_bounds(const ZoneRecord& zone);
    static std::optional<QPointF> get_zone_center(const ZoneRecord& zone);
    // Width and height of the bounds; (0, 0) for a zone without usable points.
    static QSizeF get_zone_dimensions(const ZoneRecord& zone);

    // The three lines of the information box.
    static QString info_text(const ZoneRecord& zone);

private:
    static void draw_outline(QPainter& painter, const ZoneRecord& zone, int width);
};

} // namespace divuzez
