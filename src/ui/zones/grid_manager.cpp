/*
 * Holds the grid's settings, rounds points to its intersections and paints its lines. Changes to
 * visibility or spacing schedule a repaint of the view, while snapping and drawing read the
 * settings without altering them. Visibility and snapping are independent flags here: hiding the
 * grid does not stop snap_to_grid, so a caller that wants them linked must do that itself.
 */
#include "ui/zones/grid_manager.h"

#include "core/support/formatting.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace divuzez {

GridManager::GridManager(QWidget* view) : view_(view), log_(get_logger("grid_manager")) {}

void GridManager::repaint() const {
    if (view_ != nullptr) {
        view_->update();
    }
}

bool GridManager::set_visible(bool visible) {
    if (visible_ == visible) {
        return false;
    }
    visible_ = visible;
    repaint();
    return true;
}

bool GridManager::set_snap_enabled(bool enabled) {
    if (snap_enabled_ == enabled) {
        return false;
    }
    // No repaint, since snapping does not affect how the grid looks.
    snap_enabled_ = enabled;
    return true;
}

// Returns the new state, unlike set_visible, which returns whether anything changed.
bool GridManager::toggle_grid() {
    set_visible(!visible_);
    return visible_;
}

bool GridManager::toggle_snap() {
    set_snap_enabled(!snap_enabled_);
    return snap_enabled_;
}

bool GridManager::set_grid_size(int size) {
    if (size <= 0) {
        LOG_WARNING(log_, "Invalid grid size: {}", size);
        return false;
    }
    if (size == grid_size_) {
        return false;
    }
    grid_size_ = size;
    repaint();
    return true;
}

// Divides by the spacing, rounds and multiplies back. With size 10, x = 14 gives 1.4 and lands on
// 10, while 25 gives 2.5 and goes to the even 2, so 20. Infinite and NaN coordinates come back
// unchanged.
QPointF GridManager::snap_to_grid(QPointF point) const {
    if (!snap_enabled_ || !std::isfinite(point.x()) || !std::isfinite(point.y())) {
        return point;
    }
    const double size = grid_size_;
    return {format::round_half_even(point.x() / size) * size,
            format::round_half_even(point.y() / size) * size};
}

void GridManager::draw(QPainter& painter, std::optional<QRectF> visible_area) const {
    if (!visible_) {
        return;
    }
    QRectF area = visible_area.value_or(QRectF());
    // The view's size stands in when no area was passed. An empty area that was passed is not
    // replaced, and nothing is drawn for it.
    if (!visible_area && view_ != nullptr) {
        area = QRectF(QPointF(0, 0), QSizeF(view_->size()));
    }
    if (area.isEmpty()) {
        return;
    }
    const double size = grid_size_;
    QPen minor(grid_color_, 1, Qt::DotLine);
    QPen major(major_grid_color_, 1, Qt::SolidLine);
    // Cosmetic pens keep their one-pixel width when the painter is scaled.
    minor.setCosmetic(true);
    major.setCosmetic(true);

    painter.save();
    // Major lines are counted from the canvas origin, not from the visible
    // edge, so they stay put while the view scrolls (a scroll repaints only
    // the uncovered strip, which must match what was already on screen).
    const auto is_major = [](long long line) { return line % MAJOR_GRID_LINES == 0; };
    // Truncation can start one line before the area, and the extra column covers the far side. For
    // x = 25, width 100 and size 10 the loop tries 20 to 130; the range check drops 20 and 130,
    // leaving 30 to 120.
    const long long first_column = static_cast<long long>(std::trunc(area.x() / size));
    const long long columns = static_cast<long long>(area.width() / size) + 1;
    for (long long i = 0; i <= columns; ++i) {
        const double x = static_cast<double>(first_column + i) * size;
        if (x < area.left() || x > area.right()) {
            continue;
        }
        // The test uses the line's absolute number, so with size 10 the major lines fall on 0, 50
        // and 100, and also on -50, as -5 % 5 is 0.
        painter.setPen(is_major(first_column + i) ? major : minor);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    const long long first_row = static_cast<long long>(std::trunc(area.y() / size));
    const long long rows = static_cast<long long>(area.height() / size) + 1;
    for (long long i = 0; i <= rows; ++i) {
        const double y = static_cast<double>(first_row + i) * size;
        if (y < area.top() || y > area.bottom()) {
            continue;
        }
        painter.setPen(is_major(first_row + i) ? major : minor);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    painter.restore();
}

} // namespace divuzez
