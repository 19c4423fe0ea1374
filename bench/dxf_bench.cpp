// CAD floor plans: reading a 50,000-entity DXF drawing, and painting it into
// a 1,600 x 1,000 frame, whole and zoomed into one part, against a
// straightforward painter that draws every segment on its own.

#include "core/floorplan/dxf_drawing.h"
#include "core/floorplan/dxf_reader.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace divuzez;

const QSize FRAME(1600, 1000);
// The generator adds whole bays of 100 entities until it reaches this number, so 50,000 gives 500
// bays, the 25 x 20 of the building.
constexpr int ENTITIES = 50'000;

// A building of 25 x 20 bays of 20 x 15 ft in inches: per bay walls (4
// lines), a table (closed polyline), chairs (circles), a door swing (arc), a
// label and a fixture (a block reference), 100 entities a bay.
QByteArray generated_drawing() {
    // DXF text alternates a group code line with a value line, so every string here must keep its
    // newlines in pairs. The FIXTURE block is two 12 inch lines meeting at its origin, placed
    // later by the INSERT of each bay.
    QByteArray text = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n1\n0\nENDSEC\n"
                      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nFIXTURE\n70\n0\n10\n0\n20\n0\n"
                      "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n12\n21\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n"
                      "11\n0\n21\n12\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    // Fixed notation with two decimals keeps large coordinates from turning into exponents.
    auto number = [](double value) { return QByteArray::number(value, 'f', 2); };
    int count = 0;
    for (int bay = 0; count < ENTITIES; ++bay) {
        const double x = (bay % 25) * 240.0;
        const double y = (bay / 25) * 180.0;
        for (int wall = 0; wall < 4; ++wall) {
            // Even walls run horizontally and end at (x2, y1); odd walls run vertically and end at
            // (x1, y2). For the first bay, wall 1 goes from (240, 0) to (240, 180) and wall 2 from
            // (0, 180) to (240, 180).
            const double x1 = x + (wall == 1 ? 240 : 0), y1 = y + (wall == 2 ? 180 : 0);
            const double x2 = x + (wall == 3 ? 0 : 240), y2 = y + (wall == 0 ? 0 : 180);
            text += "0\nLINE\n8\nA-WALL\n10\n" + number(x1) + "\n20\n" + number(y1) + "\n11\n" +
                    number(wall % 2 ? x1 : x2) + "\n21\n" + number(wall % 2 ? y2 : y1) + "\n";
        }
        text += "0\nLWPOLYLINE\n8\nA-FURN\n90\n4\n70\n1\n10\n" + number(x + 60) + "\n20\n" +
                number(y + 60) + "\n10\n" + number(x + 180) + "\n20\n" + number(y + 60) + "\n10\n" +
                number(x + 180) + "\n20\n" + number(y + 120) + "\n10\n" + number(x + 60) +
                "\n20\n" + number(y + 120) + "\n";
        // Six rows of 15 circles with radius 4; the last one, chair 89, is centred at x + 216, y +
        // 145, still inside the 240 x 180 bay.
        for (int chair = 0; chair < 90; ++chair)
            text += "0\nCIRCLE\n8\nA-FURN\n10\n" + number(x + 20 + (chair % 15) * 14) + "\n20\n" +
                    number(y + 20 + (chair / 15) * 25) + "\n40\n4\n";
        text += "0\nARC\n8\nA-DOOR\n10\n" + number(x + 10) + "\n20\n" + number(y) +
                "\n40\n36\n50\n0\n51\n90\n";
        text += "0\nTEXT\n8\nA-ANNO\n10\n" + number(x + 80) + "\n20\n" + number(y + 140) +
                "\n40\n10\n1\nROOM " + QByteArray::number(bay) + "\n";
        text += "0\nINSERT\n8\nA-FIXT\n2\nFIXTURE\n10\n" + number(x + 200) + "\n20\n" +
                number(y + 150) + "\n50\n45\n";
        // This line lies 10 below the bay, so in the first row it reaches y = -10 and the drawing
        // extends below its origin.
        text += "0\nLINE\n8\nA-DIMS\n10\n" + number(x) + "\n20\n" + number(y - 10) + "\n11\n" +
                number(x + 240) + "\n21\n" + number(y - 10) + "\n";
        text += "0\nLINE\n8\nA-GRID\n10\n" + number(x + 120) + "\n20\n" + number(y) + "\n11\n" +
                number(x + 120) + "\n21\n" + number(y + 180) + "\n";
        // Must match what a bay writes: 4 walls, 1 table, 90 chairs, 1 arc, 1 label, 1 insert and
        // 2 more lines.
        count += 100;
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

const QByteArray& drawing_text() {
    static const QByteArray text = generated_drawing();
    return text;
}

const DxfDrawing& drawing() {
    // The static pointer keeps the drawing alive after the reader's result is gone, so the
    // returned reference stays valid for every benchmark.
    static const std::shared_ptr<const DxfDrawing> read =
        DxfReader::read_bytes(drawing_text()).drawing;
    return *read;
}

// Whole drawing in the frame (zoom 0) or zoomed 8x into its middle.
QTransform framing(const DxfDrawing& plan, bool zoomed) {
    // The smaller ratio lets both dimensions fit. A plan of 6,000 x 3,600 would give min(0.267,
    // 0.278) = 0.267, and 2.13 when zoomed, which leaves about 750 x 469 of it in view.
    const double fit =
        std::min(FRAME.width() / plan.size.width(), FRAME.height() / plan.size.height());
    const double zoom = zoomed ? fit * 8 : fit;
    const QPointF middle(plan.size.width() / 2, plan.size.height() / 2);
    // Qt applies the last call to a point first: the plan's middle moves to the origin, is scaled
    // there and then lands on the frame's centre (800, 500). Another order would shift the picture
    // by a scaled amount.
    QTransform transform;
    transform.translate(FRAME.width() / 2.0, FRAME.height() / 2.0);
    transform.scale(zoom, zoom);
    transform.translate(-middle.x(), -middle.y());
    return transform;
}

// The straightforward painter: every segment drawn on its own with its
// colour, nothing left out; labels as the program draws them.
void paint_reference(QPainter& painter, const DxfDrawing& plan) {
    for (const DxfDrawing::Tile& tile : plan.tiles) {
        for (const QLineF& line : tile.lines) {
            // A cosmetic pen keeps its width in pixels whatever the transform, so lines do not
            // grow thicker at 8x.
            QPen pen(tile.color, 0);
            pen.setCosmetic(true);
            painter.setPen(pen);
            painter.drawLine(line);
        }
    }
    // Copied on the first call only and reused afterwards, so the copying does not weigh on each
    // frame. This holds as long as every call passes the same plan, as paint_benchmark does with
    // drawing().
    static const DxfDrawing labels_only = [&plan] {
        DxfDrawing copy = plan;
        copy.tiles.clear();
        return copy;
    }();
    labels_only.paint(painter, {});
}

void BM_DxfLoad(benchmark::State& state) {
    const QByteArray& text = drawing_text();
    for (auto _ : state) {
        const DxfReader::Result result = DxfReader::read_bytes(text);
        benchmark::DoNotOptimize(result.drawing.get());
    }
    state.counters["entities"] = ENTITIES;
    state.counters["MB"] = double(text.size()) / (1024 * 1024);
}
BENCHMARK(BM_DxfLoad)->Unit(benchmark::kMillisecond);

// Both painters share the frame, the transform and the loop, so a difference in time comes from
// the painting itself.
template <bool Reference> void paint_benchmark(benchmark::State& state) {
    // Fetched before the loop, so generating and reading the drawing is not timed.
    const DxfDrawing& plan = drawing();
    const bool zoomed = state.range(0) != 0;
    QImage frame(FRAME, QImage::Format_RGB32);
    for (auto _ : state) {
        // Clears the previous iteration's picture; this fill is part of the time of both painters.
        frame.fill(Qt::white);
        QPainter painter(&frame);
        painter.setWorldTransform(framing(plan, zoomed));
        if (Reference)
            paint_reference(painter, plan);
        else
            plan.paint(painter, {});
        // Ends painting on the image before its pixels are handed to the benchmark.
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel(zoomed ? "zoomed 8x" : "whole drawing");
}

void BM_DxfPaint(benchmark::State& state) {
    paint_benchmark<false>(state);
}
void BM_DxfPaintReference(benchmark::State& state) {
    paint_benchmark<true>(state);
}
BENCHMARK(BM_DxfPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfPaintReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
