#pragma once

#include "core/support/logger.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <optional>

class QPainter;
class QWidget;

namespace divuzez {

// The drawing grid of the zones canvas: visibility, snapping, spacing, the
// snapping arithmetic and the grid lines. Sizes are canvas pixels.
class GridManager {
public:
    static constexpr int DEFAULT_GRID_SIZE = 10;
    static constexpr int MAJOR_GRID_LINES = 5;

    // `view` is repainted when the grid's appearance changes; may be null.
    explicit GridManager(QWidget* view);

    // Each setter returns true when the state changed.
    bool set_visible(bool visible);
    bool is_visible() const { return visible_; }
    bool set_snap_enabled(bool enabled);
    bool is_snap_enabled() const { return snap_enabled_; }
    bool toggle_grid();
    bool toggle_snap();
    // Refuses sizes of 0 or less (and the current size).
    bool set_grid_size(int size);
    int get_grid_size() const { return grid_size_; }

    // The nearest grid intersection (halves to the even neighbour) when
    // snapping is on; the point itself otherwise.
    QPointF snap_to_grid(QPointF point) const;

    // Paints the grid over `visible_area` (canvas pixels), or over the view's
    // whole size when none is given.
    void draw(QPainter& painter, std::optional<QRectF> visible_area = std::nullopt) const;

    QColor grid_color() const { return grid_color_; }
    QColor major_grid_color() const { return major_grid_color_; }

private:
    void repaint() const;

    QWidget* view_;
    bool visible_ = true;
    bool snap_enabled_ = true;
    int grid_size_ = DEFAULT_GRID_SIZE;
    QColor grid_color_{100, 100, 100, 100};
    QColor major_grid_color_{80, 80, 80, 150};
    Logger log_;
};

} // namespace divuzez
