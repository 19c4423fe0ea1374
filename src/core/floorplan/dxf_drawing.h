#pragma once

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class QPainter;

namespace divuzez {

// The length unit a drawing states in its `$INSUNITS` header variable.
enum class DrawingUnit { Unknown, Inches, Feet, Millimetres, Centimetres, Metres };

// Feet in one `unit`; nullopt for Unknown.
std::optional<double> feet_per_unit(DrawingUnit unit);
// "inches", "millimetres", ...; empty for Unknown.
QString unit_name(DrawingUnit unit);

// A CAD drawing converted once into plan coordinates (pixels, y down, the
// drawing's north up) in the form that paints fastest: per layer and colour,
// straight segments grouped into spatial tiles so a zoomed-in view paints
// only the tiles it shows. Curves are flattened when the drawing is read.
//
// Besides what is painted it keeps what the zone tools need: every closed
// outline (closed polylines, circles, hatch and solid boundaries and loops
// of lines), the labels, and the segment end points for snapping.
class DxfDrawing {
public:
    struct Layer {
        QString name;
        QColor color;
        // Off or frozen in the file.
        bool hidden_in_file = false;
    };
    // Coarser copies of the lines for views zoomed out: each shape
    // simplified so that it strays at most this many plan pixels from its
    // full outline. A view uses the coarsest copy whose error stays under
    // half a screen pixel, so a whole building paints a few segments per
    // chair instead of a hundred.
    static constexpr std::array<double, 5> DETAIL_TOLERANCES = {1.0, 3.0, 9.0, 27.0, 81.0};
    struct Tile {
        int layer = 0;
        QColor color;
        QRectF bounds;
        std::vector<QLineF> lines; // full detail
        std::array<std::vector<QLineF>, DETAIL_TOLERANCES.size()> reduced;
    };
    struct Label {
        int layer = 0;
        QColor color;
        QPointF position;  // baseline start, plan pixels
        double height = 0; // plan pixels
        double angle = 0;  // degrees, counter-clockwise as drawn
        double anchor = 0; // the position's place along the text: 0 start, 1 end
        QString text;
    };
    struct Outline {
        int layer = 0;
        QPolygonF points; // closed, first point not repeated
    };

    std::vector<Layer> layers;
    std::vector<Tile> tiles;
    std::vector<Label> labels;
    std::vector<Outline> outlines;
    std::vector<QPointF> end_points;
    QSizeF size;
    DrawingUnit unit = DrawingUnit::Unknown;
    // Plan pixels per drawing unit.
    double pixels_per_unit = 1.0;
    // Entities left out: of kinds not drawn, or broken.
    int skipped_entities = 0;

    // Index of the layer called `name`; -1 when none.
    int layer_index(const QString& name) const;
    // Paints every layer whose name is not in `hidden`, one plan pixel per
    // unit at the painter's origin, lines one device pixel wide.
    void paint(QPainter& painter, const QSet<QString>& hidden) const;
};

} // namespace divuzez
