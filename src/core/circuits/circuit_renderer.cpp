/*
 * Paints the stored lines in floor-plan coordinates while holding their size on screen. draw()
 * paints the plain circuits, then the highlighted one, then the head end marker, so later items
 * cover earlier ones. Sizes are given in screen pixels and divided by `scale` when used. The route
 * begins at the figures' own start, while head_end_ decides the marker and the dashed pen, so both
 * should come from the same plan.
 */
#include "core/circuits/circuit_renderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace divuzez {

namespace {

// Screen sizes: at scale 2 a 2 px line is drawn 1 world unit wide, which the zoom turns back into
// 2 px.
constexpr double LINE_WIDTH_PX = 2.0;
constexpr double HIGHLIGHT_WIDTH_PX = 4.0;
constexpr double LABEL_POINT_PX = 11.0;
constexpr double LABEL_OFFSET_PX = 12.0;
constexpr double HEAD_END_PX = 16.0;
constexpr int FADED_ALPHA = 90;

} // namespace

QColor CircuitRenderer::circuit_color(int index) {
    // Distinct hues that stay readable over a floor plan and a heatmap.
    static const std::array<QColor, 8> COLORS{
        QColor(0, 114, 178), QColor(213, 94, 0),  QColor(0, 158, 115), QColor(204, 121, 167),
        QColor(86, 70, 160), QColor(170, 120, 0), QColor(200, 30, 60), QColor(40, 40, 40)};
    // Colours repeat after eight circuits: index 8 gets the colour of index 0.
    return COLORS[size_t(index) % COLORS.size()];
}

void CircuitRenderer::set_lines(std::vector<Line> lines, std::optional<QPointF> head_end) {
    lines_ = std::move(lines);
    head_end_ = head_end;
}

void CircuitRenderer::set_highlighted(const QString& circuit) {
    // Kept by name rather than index, so the highlight survives a set_lines() that reorders the
    // circuits.
    highlighted_ = circuit;
}

void CircuitRenderer::draw(QPainter& painter, double scale) const {
    // Written as a negation so that NaN is rejected along with zero and negative scales; the sizes
    // below divide by it.
    if (!(scale > 0.0))
        return;
    // The helpers change pen, brush and font freely; restore() gives the caller's painter back as
    // it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The highlighted circuit last, over the others.
    for (const Line& line : lines_) {
        if (line.figures.circuit.name != highlighted_)
            draw_line(painter, line, scale);
    }
    for (const Line& line : lines_) {
        if (line.figures.circuit.name == highlighted_)
            draw_line(painter, line, scale);
    }
    if (head_end_)
        draw_head_end(painter, *head_end_, scale);
    painter.restore();
}

void CircuitRenderer::draw_line(QPainter& painter, const Line& line, double scale) const {
    const CircuitFigures& f = line.figures;
    // Without a placed speaker there is no route, even if a head end is set.
    if (f.positions.empty())
        return;
    const bool highlighted = !highlighted_.isEmpty() && f.circuit.name == highlighted_;
    // Nothing is faded while no circuit is highlighted.
    const bool faded = !highlighted_.isEmpty() && !highlighted;
    QColor color = line.color;
    if (faded)
        color.setAlpha(FADED_ALPHA);
    QPainterPath route(f.start);
    for (const QPointF& point : f.positions)
        route.lineTo(point);
    QPen pen(color, (highlighted ? HIGHLIGHT_WIDTH_PX : LINE_WIDTH_PX) / scale);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (!head_end_)
        pen.setStyle(Qt::DashLine); // no head end yet: the run's start is a guess
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(route);

    QFont font = painter.font();
    font.setPointSizeF(LABEL_POINT_PX / scale);
    // Bold text is wider, so the weight must be set before the metrics that size the label boxes
    // are taken.
    font.setBold(highlighted);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    for (int i = 0; i < f.order.size(); ++i) {
        const QPointF at = f.positions[size_t(i)];
        if (highlighted) {
            painter.setPen(QPen(color, 2.0 / scale));
            painter.drawEllipse(at, 9.0 / scale, 9.0 / scale);
        }
        const QString label = f.speaker_label(f.order[i]);
        // The box starts 12 px right of the speaker and is centred on it vertically. The 4 px of
        // extra width leave 2 px on either side of the text.
        const QRectF box(at + QPointF(LABEL_OFFSET_PX / scale, -metrics.height() / 2.0),
                         metrics.size(Qt::TextSingleLine, label) + QSizeF(4.0 / scale, 0.0));
        QColor back(255, 255, 255, faded ? 120 : 210);
        painter.setPen(Qt::NoPen);
        painter.setBrush(back);
        painter.drawRect(box);
        painter.setPen(color);
        painter.drawText(box, Qt::AlignCenter, label);
    }
}

void CircuitRenderer::draw_head_end(QPainter& painter, QPointF at, double scale) const {
    const double side = HEAD_END_PX / scale;
    const QRectF rack(at - QPointF(side / 2.0, side / 2.0), QSizeF(side, side));
    painter.setPen(QPen(QColor(30, 30, 30), 1.5 / scale));
    painter.setBrush(QColor(255, 214, 0));
    painter.drawRect(rack);
    for (int shelf = 1; shelf <= 3; ++shelf) {
        // Shelves sit at quarters of the height: 4, 8 and 12 px down a 16 px rack.
        const double y = rack.top() + rack.height() * shelf / 4.0;
        painter.drawLine(QPointF(rack.left() + side * 0.2, y),
                         QPointF(rack.right() - side * 0.2, y));
    }
    QFont font = painter.font();
    font.setPointSizeF(LABEL_POINT_PX / scale);
    font.setBold(true);
    painter.setFont(font);
    // The point is the text's baseline, so 13 px puts the 11-point caption below the marker.
    painter.drawText(rack.bottomLeft() + QPointF(0.0, 13.0 / scale), QStringLiteral("Head End"));
}

} // namespace divuzez
