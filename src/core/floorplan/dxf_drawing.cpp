/*
 * Paints a converted drawing through QPainter and answers small lookups on its units and layers.
 * The paint step first works out which layers are shown, which part of the plan is visible and how
 * far the view is zoomed, and these three choices decide which tiles and labels are drawn. Lines
 * go down first and labels after them, so text lies on top. Tiles and labels name their layer by
 * its position in the layer list, so the two must stay in step.
 */
#include "core/floorplan/dxf_drawing.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace divuzez {

std::optional<double> feet_per_unit(DrawingUnit unit) {
    switch (unit) {
    case DrawingUnit::Inches:
        return 1.0 / 12.0;
    case DrawingUnit::Feet:
        return 1.0;
    case DrawingUnit::Millimetres:
        return 1.0 / 304.8;
    case DrawingUnit::Centimetres:
        return 1.0 / 30.48;
    case DrawingUnit::Metres:
        return 1.0 / 0.3048;
    case DrawingUnit::Unknown:
        break;
    }
    return std::nullopt;
}

QString unit_name(DrawingUnit unit) {
    switch (unit) {
    case DrawingUnit::Inches:
        return QStringLiteral("inches");
    case DrawingUnit::Feet:
        return QStringLiteral("feet");
    case DrawingUnit::Millimetres:
        return QStringLiteral("millimetres");
    case DrawingUnit::Centimetres:
        return QStringLiteral("centimetres");
    case DrawingUnit::Metres:
        return QStringLiteral("metres");
    case DrawingUnit::Unknown:
        break;
    }
    return {};
}

// The match is exact, including case, and the first layer of that name wins.
int DxfDrawing::layer_index(const QString& name) const {
    for (std::size_t index = 0; index < layers.size(); ++index) {
        if (layers[index].name == name)
            return int(index);
    }
    return -1;
}

void DxfDrawing::paint(QPainter& painter, const QSet<QString>& hidden) const {
    std::vector<bool> shown(layers.size());
    for (std::size_t index = 0; index < layers.size(); ++index)
        shown[index] = !hidden.contains(layers[index].name);

    // Only the tiles inside the painted area are drawn: a view zoomed into
    // one room skips the rest of the building.
    QRectF visible(QPointF(0, 0), size);
    // If the transform can't be inverted and no clip is set, the whole drawing counts as visible.
    bool invertible = false;
    const QTransform to_plan = painter.worldTransform().inverted(&invertible);
    if (painter.hasClipping())
        visible = painter.clipBoundingRect();
    else if (invertible && painter.device() != nullptr)
        visible =
            to_plan.mapRect(QRectF(0, 0, painter.device()->width(), painter.device()->height()));

    // The determinant is the factor by which areas grow, so its root is the scale of lengths,
    // whatever the rotation.
    const double zoom = std::sqrt(std::abs(painter.worldTransform().determinant()));
    int level = -1; // full detail
    // The tolerances ascend, so the last one that passes is the coarsest. At zoom 0.1 the errors
    // are 0.1, 0.3 and 0.9 screen pixels, so level 1 (3 plan pixels) is used.
    for (std::size_t i = 0; i < DETAIL_TOLERANCES.size(); ++i) {
        if (DETAIL_TOLERANCES[i] * zoom <= 0.5)
            level = int(i);
    }

    painter.save();
    painter.setBrush(Qt::NoBrush);
    QPen pen(Qt::black, 0); // cosmetic: one device pixel at every zoom
    pen.setCosmetic(true);
    for (const Tile& tile : tiles) {
        if (!shown[std::size_t(tile.layer)] || !tile.bounds.intersects(visible))
            continue;
        const std::vector<QLineF>& lines =
            level < 0 ? tile.lines : tile.reduced[std::size_t(level)];
        if (lines.empty())
            continue;
        pen.setColor(tile.color);
        painter.setPen(pen);
        painter.drawLines(lines.data(), int(lines.size()));
    }

    // Text too small to read at this zoom is left out; it would only blur.
    constexpr double FONT_PIXELS = 100.0;
    QFont font;
    font.setPixelSize(int(FONT_PIXELS));
    painter.setFont(font);
    for (const Label& label : labels) {
        // A generous guess at the text's length. It widens the view on every side because the text
        // may run in any direction from its position.
        const double reach = label.height * double(label.text.size() + 1);
        if (!shown[std::size_t(label.layer)] || label.height * zoom < 3.0 ||
            !visible.adjusted(-reach, -reach, reach, reach).contains(label.position))
            continue;
        painter.save();
        painter.translate(label.position);
        // QPainter turns clockwise for positive angles, while labels store counter-clockwise ones.
        painter.rotate(-label.angle);
        painter.scale(label.height / FONT_PIXELS * 1.4, label.height / FONT_PIXELS * 1.4);
        painter.setPen(label.color);
        // Measured in the unscaled font, as the painter is already scaled: an advance of 200 with
        // anchor 0.5 moves the text back by 100.
        const double shift =
            label.anchor == 0 ? 0.0
                              : label.anchor * painter.fontMetrics().horizontalAdvance(label.text);
        painter.drawText(QPointF(-shift, 0), label.text);
        painter.restore();
    }
    painter.restore();
}

} // namespace divuzez
