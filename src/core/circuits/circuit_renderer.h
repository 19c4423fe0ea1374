#pragma once

#include "core/circuits/circuit_figures.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

class QPainter;

namespace divuzez {

// Draws speaker lines over a floor plan: each circuit's cable route from
// the head end through its speakers in the circuit's colour, every speaker
// labelled with its circuit position and tap ("A-3 · 5 W"), and the head
// end's marker. A highlighted circuit is drawn bolder and the others
// faded. Paints in world coordinates (floor-plan pixels) on any painter.
class CircuitRenderer {
public:
    struct Line {
        CircuitFigures figures;
        QColor color;
    };

    // The colour of the n-th circuit of a design.
    static QColor circuit_color(int index);

    void set_lines(std::vector<Line> lines, std::optional<QPointF> head_end);
    const std::vector<Line>& lines() const { return lines_; }
    // Empty for none.
    void set_highlighted(const QString& circuit);
    const QString& highlighted() const { return highlighted_; }

    // `scale`: screen pixels per world pixel, so that lines and labels keep
    // their size on screen at any zoom.
    void draw(QPainter& painter, double scale) const;

private:
    void draw_line(QPainter& painter, const Line& line, double scale) const;
    void draw_head_end(QPainter& painter, QPointF at, double scale) const;

    std::vector<Line> lines_;
    std::optional<QPointF> head_end_;
    QString highlighted_;
};

} // namespace divuzez
