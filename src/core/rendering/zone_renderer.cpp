/*
 * Paints a zone through the painter the caller supplies and reports its extent, middle and size.
 * Points come from zone_outline, so non-finite ones are gone before anything is averaged, measured
 * or drawn. The full drawing and the snapshot share draw_outline and differ in line width and in
 * the box. draw_outline changes pen and brush without restoring them, so its callers wrap it in
 * save and restore.
 */
#include "core/rendering/zone_renderer.h"

#include "core/rendering/paint_coordinates.h"
#include "core/rendering/zone_outline.h"
#include "core/support/formatting.h"

#include <QPolygon>
#include <cmath>

namespace divuzez {

namespace {

// A stored number or text as shown in the box; `fallback` when it is absent,
// null, not finite or of another kind.
QString shown_value(const ZoneRecord& zone, std::string_view key, const QString& fallback) {
    const Json value = zone.value(key);
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // The finite check needs the value as a double, but value_text gets the original JSON value. A
    // stored NaN therefore shows the fallback instead of a number.
    if (value.is_number() && std::isfinite(value.get<double>()))
        return format::value_text(value);
    return fallback;
}

} // namespace

void ZoneRenderer::draw_zone(QPainter& painter, const ZoneRecord& zone) const {
    const std::vector<QPointF> outline = zone_outline(zone);
    if (outline.empty())
        return;
    painter.save();
    draw_outline(painter, zone, OUTLINE_WIDTH);

    // The box sits at the mean of the points, not at the middle of the bounds that get_zone_center
    // returns. For (0,0), (10,0), (10,10), (0,10), (0,5) the mean is x = 20 / 5 = 4, while the
    // bounds give x = 5.
    QPointF center(0, 0);
    for (const QPointF& p : outline)
        center += p;
    center /= static_cast<double>(outline.size());
    const QRectF box(center.x() - INFO_BOX_WIDTH / 2, center.y() - INFO_BOX_HEIGHT / 2,
                     INFO_BOX_WIDTH, INFO_BOX_HEIGHT);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 180));
    painter.drawRect(box);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    // The pen was switched off so that the box has no border; text is drawn with the pen, so it
    // has to be set again.
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, info_text(zone));
    painter.restore();
}

void ZoneRenderer::draw_zone_for_snapshot(QPainter& painter, const ZoneRecord& zone) const {
    painter.save();
    draw_outline(painter, zone, SNAPSHOT_OUTLINE_WIDTH);
    painter.restore();
}

void ZoneRenderer::draw_no_zone_message(QPainter& painter, const QRect& widget_rect) const {
    painter.save();
    painter.setPen(Qt::gray);
    painter.drawText(widget_rect, Qt::AlignCenter, QStringLiteral("No zone selected"));
    painter.restore();
}

std::optional<BoundingBox> ZoneRenderer::calculate_zone_bounds(const ZoneRecord& zone) {
    return outline_bounds(zone_outline(zone));
}

std::optional<QPointF> ZoneRenderer::get_zone_center(const ZoneRecord& zone) {
    const std::optional<BoundingBox> b = calculate_zone_bounds(zone);
    if (!b)
        return std::nullopt;
    return QPointF((b->min_x + b->max_x) / 2.0, (b->min_y + b->max_y) / 2.0);
}

QSizeF ZoneRenderer::get_zone_dimensions(const ZoneRecord& zone) {
    const std::optional<BoundingBox> b = calculate_zone_bounds(zone);
    if (!b)
        return {0.0, 0.0};
    return {b->max_x - b->min_x, b->max_y - b->min_y};
}

QString ZoneRenderer::info_text(const ZoneRecord& zone) {
    const QString unknown = QStringLiteral("unknown");
    // One arg call with three values fills the places in a single pass, so a zone name that itself
    // contains "%2" is shown as it is.
    return QStringLiteral("%1\nCeiling: %2 ft\nTarget SPL: %3 dB")
        .arg(shown_value(zone, "name", QStringLiteral("Unnamed Zone")),
             shown_value(zone, "ceiling_height", unknown),
             shown_value(zone, "target_spl", unknown));
}

// Closed outline through the points, truncated to whole units, unfilled.
void ZoneRenderer::draw_outline(QPainter& painter, const ZoneRecord& zone, int width) {
    const std::vector<QPointF> outline = zone_outline(zone);
    if (outline.empty())
        return;
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(outline.size()));
    for (const QPointF& p : outline)
        polygon.append(QPoint(truncate_coordinate(p.x()), truncate_coordinate(p.y())));
    painter.setPen(QPen(OUTLINE_COLOR, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(polygon);
}

} // namespace divuzez
