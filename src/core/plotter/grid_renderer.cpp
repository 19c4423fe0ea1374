/*
 * Draws the grid snapper's lines over the visible part of the world, narrowed to the zone's bounds
 * when these are given, and labels the grid at its first crossing. The snapper supplies both the
 * line positions and the label text, so this class holds only visibility and colours.
 */
#include "core/plotter/grid_renderer.h"

#include "core/plotter/grid_snapper.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace divuzez {

GridRenderer::GridRenderer(const GridSnapper* grid_snapper) : grid_snapper_(grid_snapper) {}

void GridRenderer::draw_grid(QPainter& painter, const QRectF& visible_world,
                             const std::optional<QRectF>& zone_bounds) const {
    if (!visible_ || !grid_snapper_)
        return;
    double min_x = visible_world.left();
    double min_y = visible_world.top();
    double max_x = visible_world.right();
    double max_y = visible_world.bottom();
    if (zone_bounds) {
        min_x = std::max(min_x, zone_bounds->left());
        min_y = std::max(min_y, zone_bounds->top());
        max_x = std::min(max_x, zone_bounds->right());
        max_y = std::min(max_y, zone_bounds->bottom());
    }
    // Line ends are truncated to whole pixels; bounds beyond this are not drawable.
    constexpr double MAX_DRAWABLE = 1e9;
    for (const double bound : {min_x, min_y, max_x, max_y}) {
        // The negated test also stops on NaN. The limit keeps the casts below within the range of
        // a 32-bit int; converting a larger double would be undefined.
        if (!(std::abs(bound) < MAX_DRAWABLE))
            return;
    }
    const auto lines = grid_snapper_->get_grid_lines_in_bounds(min_x, min_y, max_x, max_y);
    if (!lines)
        return;

    painter.save();
    QPen pen(grid_color_, 1, Qt::DotLine);
    painter.setPen(pen);
    const int top = static_cast<int>(min_y);
    const int bottom = static_cast<int>(max_y);
    const int left = static_cast<int>(min_x);
    const int right = static_cast<int>(max_x);
    // Casting drops the fraction towards zero, so a line at 7.9 is drawn at 7 and one at −7.9 at
    // −7, up to one unit from the exact grid position.
    for (const double x : lines->vertical)
        painter.drawLine(static_cast<int>(x), top, static_cast<int>(x), bottom);
    for (const double y : lines->horizontal)
        painter.drawLine(left, static_cast<int>(y), right, static_cast<int>(y));

    // Both lists run in ascending order, so their first entries meet at the smallest x and y
    // drawn. With either list empty there is no crossing, and front() must not be called.
    if (!lines->vertical.empty() && !lines->horizontal.empty()) {
        painter.setPen(label_color_);
        painter.setFont(QFont("Arial", 9));
        painter.drawText(QPointF(lines->vertical.front(), lines->horizontal.front()),
                         "Grid: " + grid_snapper_->format_grid_size());
    }
    painter.restore();
}

} // namespace divuzez
