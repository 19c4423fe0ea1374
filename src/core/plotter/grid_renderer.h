#pragma once

#include <QColor>
#include <QRectF>
#include <optional>

class QPainter;

namespace divuzez {

class GridSnapper;

// Draws the acoustic grid as dotted lines with a "Grid: 7'-8"" label, on a
// painter set up in world coordinates. Hidden until made visible.
class GridRenderer {
public:
    explicit GridRenderer(const GridSnapper* grid_snapper);

    void set_visible(bool visible) { visible_ = visible; }
    bool is_visible() const { return visible_; }
    void clear() { visible_ = false; }
    void set_grid_color(const QColor& color) { grid_color_ = color; }
    void set_label_color(const QColor& color) { label_color_ = color; }
    QColor grid_color() const { return grid_color_; }
    QColor label_color() const { return label_color_; }

    // Draws the lines within `visible_world` (the viewport's visible world
    // rectangle), narrowed to `zone_bounds` when given.
    void draw_grid(QPainter& painter, const QRectF& visible_world,
                   const std::optional<QRectF>& zone_bounds = std::nullopt) const;

private:
    const GridSnapper* grid_snapper_;
    bool visible_ = false;
    QColor grid_color_{180, 180, 180, 100};
    QColor label_color_{100, 100, 100, 180};
};

} // namespace divuzez
