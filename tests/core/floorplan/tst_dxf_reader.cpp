/*
 * Feeds DXF text to the reader and checks the drawing that comes out: outlines, labels, units,
 * layers and painted pixels. Small helpers build the text from group code and value pairs, and
 * dxf() wraps their pieces into a whole file for DxfReader::read_bytes, so a row can state one
 * entity or one defect. A restaurant plan from the fixtures goes through FloorPlan and
 * DrawingRooms instead, from file to rooms. Expected positions follow one mapping: plan pixels
 * with y running down, a margin of 20 pixels, and 24 pixels a foot when the unit is known.
 */
#include "support/test_env.h"

#include "core/floorplan/drawing_rooms.h"
#include "core/floorplan/dxf_reader.h"
#include "core/floorplan/floor_plan.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace divuzez;

namespace {

QString restaurant_path() {
    return test::fixtures_dir() + QStringLiteral("/floorplans/restaurant.dxf");
}

QByteArray restaurant_bytes() {
    QFile file(restaurant_path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small ASCII DXF from group pairs, in feet unless told otherwise.
QByteArray dxf(const QByteArray& entities, const QByteArray& blocks = {}, int insunits = 2,
               const QByteArray& layers = {}) {
    // A DXF file alternates a group code line with a value line, so each piece has to end in a
    // newline and hold complete pairs; one line too few would turn the codes after it into values.
    QByteArray text = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n" + QByteArray::number(insunits) +
                      "\n0\nENDSEC\n";
    // Empty parts are left out with their section, so a plain test gets just a header and its
    // entities.
    if (!layers.isEmpty())
        text += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n" + layers + "0\nENDTAB\n0\nENDSEC\n";
    if (!blocks.isEmpty())
        text += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    return text + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

QByteArray line(double x1, double y1, double x2, double y2, const char* layer = "WALLS") {
    return QStringLiteral("0\nLINE\n8\n%1\n10\n%2\n20\n%3\n11\n%4\n21\n%5\n")
        .arg(QLatin1String(layer))
        .arg(x1)
        .arg(y1)
        .arg(x2)
        .arg(y2)
        .toLatin1();
}

// Flag 70 is 1, which closes the polyline and makes it an outline. The corners reuse the
// placeholders: square(0, 0, 10) gives (0, 0), (10, 0), (10, 10) and (0, 10).
QByteArray square(double x, double y, double side, const char* layer = "ROOMS") {
    return QStringLiteral("0\nLWPOLYLINE\n8\n%1\n90\n4\n70\n1\n10\n%2\n20\n%3\n10\n%4\n20\n%3\n"
                          "10\n%4\n20\n%5\n10\n%2\n20\n%5\n")
        .arg(QLatin1String(layer))
        .arg(x)
        .arg(y)
        .arg(x + side)
        .arg(y + side)
        .toLatin1();
}

// Codes 41 and 42 scale x and y, 50 turns in degrees. The reference sits on layer FURN, which the
// block test looks for at its end.
QByteArray insert(const char* block, double x, double y, double sx, double sy, double angle) {
    return QStringLiteral("0\nINSERT\n8\nFURN\n2\n%1\n10\n%2\n20\n%3\n41\n%4\n42\n%5\n50\n%6\n")
        .arg(QLatin1String(block))
        .arg(x)
        .arg(y)
        .arg(sx)
        .arg(sy)
        .arg(angle)
        .toLatin1();
}

QByteArray block(const char* name, const QByteArray& content) {
    return QStringLiteral("0\nBLOCK\n8\n0\n2\n%1\n70\n0\n10\n0\n20\n0\n")
               .arg(QLatin1String(name))
               .toLatin1() +
           content + "0\nENDBLK\n";
}

// The bounding box of all closed outlines, in drawing units (y up).
QRectF outlines_in_units(const DxfDrawing& drawing) {
    // A null rectangle adds nothing to a union, so the box begins with the first outline and
    // doesn't take in the origin.
    QRectF box;
    for (const DxfDrawing::Outline& outline : drawing.outlines)
        box = box.united(outline.points.boundingRect());
    const double ppu = drawing.pixels_per_unit;
    return QRectF(box.left() / ppu, box.top() / ppu, box.width() / ppu, box.height() / ppu);
}

// Shoelace sum over the edges, with the last point joined to the first. The sign depends on the
// direction of travel, hence the absolute value. A square of 48 pixels at 24 pixels a foot gives
// 4608 / 2 / 576 = 4 square feet.
double area_square_feet(const QPolygonF& outline, double pixels_per_foot) {
    double twice = 0;
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[(i + 1) % outline.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2 / (pixels_per_foot * pixels_per_foot);
}

} // namespace

class TestDxfReader : public QObject {
    Q_OBJECT

private slots:
    void reads_the_restaurant();
    void rooms_of_the_restaurant();
    void entities_are_drawn_data();
    void entities_are_drawn();
    void block_references_are_placed_data();
    void block_references_are_placed();
    void units_set_the_pixels_data();
    void units_set_the_pixels();
    void bad_drawings_data();
    void bad_drawings();
    void hidden_layers_are_not_painted();
};

void TestDxfReader::reads_the_restaurant() {
    const FloorPlan::Loaded loaded = FloorPlan::load(restaurant_path());
    QVERIFY2(loaded.plan, qPrintable(loaded.error));
    const DxfDrawing& drawing = *loaded.plan->drawing();
    QCOMPARE(drawing.unit, DrawingUnit::Inches);
    QCOMPARE(drawing.pixels_per_unit, 2.0); // 24 plan pixels a foot
    QCOMPARE(drawing.skipped_entities, 0);
    for (const char* name : {"A-WALL", "A-FURN", "A-ANNO-TEXT", "A-AREA"})
        QVERIFY2(drawing.layer_index(QLatin1String(name)) >= 0, name);
    // Layer colours from the table: A-AREA is ACI 4 (cyan), A-WALL 7 (black on white).
    QCOMPARE(drawing.layers[std::size_t(drawing.layer_index("A-AREA"))].color, QColor(0, 255, 255));
    QCOMPARE(drawing.layers[std::size_t(drawing.layer_index("A-WALL"))].color, QColor(Qt::black));
    QVERIFY(loaded.plan->hidden_layers().isEmpty());
    QCOMPARE(drawing.labels.size(), std::size_t(9));

    // Painted: the south wall, (30, 105)-(630, 105) in, in black; the
    // room outlines in their layer's cyan.
    QImage picture(loaded.plan->size(), QImage::Format_RGB32);
    // Red appears nowhere among the expected colours, so the white pixel checked below proves that
    // paint fills the background itself.
    picture.fill(Qt::red);
    QPainter painter(&picture);
    loaded.plan->paint(painter);
    painter.end();
    // The drawing's left is 30 in and its top 825 in, at 2 pixels an inch plus the margin: x = 270
    // * 2 + 20 = 560, y = 720 * 2 + 20 = 1460. Row 20 is then the top edge, where the room outline
    // runs.
    const QPoint on_wall((300 - 30) * 2 + 20, (825 - 105) * 2 + 20);
    QCOMPARE(picture.pixel(on_wall), QColor(Qt::black).rgb());
    QCOMPARE(picture.pixel(QPoint(on_wall.x(), 20)), QColor(Qt::cyan).rgb());
    QCOMPARE(picture.pixel(on_wall + QPoint(0, 40)), QColor(Qt::white).rgb());
}

void TestDxfReader::rooms_of_the_restaurant() {
    const FloorPlan::Loaded loaded = FloorPlan::load(restaurant_path());
    QVERIFY(loaded.plan);
    const double pixels_per_foot = DxfReader::PIXELS_PER_FOOT;
    // Inside the dining room: drawing (360, 600) in, plan x = (360-30)*2+20.
    const QPointF dining((360 - 30) * 2 + 20, (825 - 600) * 2 + 20);
    const std::optional<DrawingRoom> room = DrawingRooms::room_at(*loaded.plan, dining);
    QVERIFY(room);
    QCOMPARE(room->name, QStringLiteral("Dining Room"));
    QCOMPARE(area_square_feet(room->outline, pixels_per_foot), 2090.0);

    const std::vector<DrawingRoom> rooms = DrawingRooms::rooms_on_layer(*loaded.plan, "A-AREA");
    QCOMPARE(rooms.size(), std::size_t(2));
    QCOMPARE(rooms[0].name, QStringLiteral("Dining Room"));
    QCOMPARE(rooms[1].name, QStringLiteral("Bar"));
    QCOMPARE(area_square_feet(rooms[1].outline, pixels_per_foot), 1125.0);

    // Corners snap to the drawing's end points.
    const std::optional<QPointF> corner =
        DrawingRooms::nearest_end_point(*loaded.plan, QPointF(23, 18), 8);
    // (23, 18) is about 3.6 pixels from the corner, within the reach of 8. The next point, (40,
    // 40), is about 28 pixels away from it and finds nothing.
    QCOMPARE(corner, std::optional<QPointF>(QPointF(20, 20)));
    QVERIFY(!DrawingRooms::nearest_end_point(*loaded.plan, QPointF(40, 40), 8));
}

void TestDxfReader::entities_are_drawn_data() {
    QTest::addColumn<QByteArray>("entities");
    QTest::addColumn<QSizeF>("feet"); // the drawing's extent
    QTest::addColumn<int>("outlines");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("skipped");
    // A quarter circle: the extent must follow the swept part, as the full circle would measure 20
    // by 20.
    QTest::newRow("arc") << QByteArray("0\nARC\n8\nA\n10\n0\n20\n0\n40\n10\n50\n0\n51\n90\n")
                         << QSizeF(10, 10) << 0 << QString() << 0;
    QTest::newRow("circle") << QByteArray("0\nCIRCLE\n8\nA\n10\n0\n20\n0\n40\n5\n")
                            << QSizeF(10, 10) << 1 << QString() << 0;
    // The major axis is given as a half length of 20 and the minor as half of that. The parameters
    // run from 0 to a full turn, so the curve is closed and counts as an outline.
    QTest::newRow("ellipse")
        << QByteArray("0\nELLIPSE\n8\nA\n10\n0\n20\n0\n11\n20\n21\n0\n40\n0.5\n41\n0\n42\n"
                      "6.283185307179586\n")
        << QSizeF(40, 20) << 1 << QString() << 0;
    // A quadratic spline from (0, 0) to (20, 0) peaking at y = 10.
    QTest::newRow("spline")
        << QByteArray("0\nSPLINE\n8\nA\n70\n0\n71\n2\n72\n6\n73\n3\n40\n0\n40\n0\n40\n0\n40\n"
                      "1\n40\n1\n40\n1\n10\n0\n20\n0\n10\n10\n20\n20\n10\n20\n20\n0\n")
        << QSizeF(20, 10) << 0 << QString() << 0;
    // This form keeps its vertices as entities of their own up to SEQEND; they have to be gathered
    // into one closed outline and not be counted as skipped.
    QTest::newRow("polyline with vertices")
        << QByteArray("0\nPOLYLINE\n8\nA\n66\n1\n70\n1\n0\nVERTEX\n8\nA\n10\n0\n20\n0\n0\n"
                      "VERTEX\n8\nA\n10\n10\n20\n0\n0\nVERTEX\n8\nA\n10\n10\n20\n10\n0\nSEQEND\n")
        << QSizeF(10, 10) << 1 << QString() << 0;
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees: a chord of
    // 10 ft with a rise of 5 ft. Flag 70 is 0, so it stays open and gives no outline.
    QTest::newRow("polyline bulge (half circle)")
        << QByteArray("0\nLWPOLYLINE\n8\nA\n90\n2\n70\n0\n10\n0\n20\n0\n42\n1\n10\n10\n20\n0\n")
        << QSizeF(10, 5) << 0 << QString() << 0;
    QTest::newRow("solid")
        << QByteArray(
               "0\nSOLID\n8\nA\n10\n0\n20\n0\n11\n10\n21\n0\n12\n0\n22\n10\n13\n10\n23\n10\n")
        << QSizeF(10, 10) << 1 << QString() << 0;
    QTest::newRow("hatch boundary")
        << QByteArray(
               "0\nHATCH\n8\nA\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n1\n"
               "93\n3\n72\n1\n10\n0\n20\n0\n11\n10\n21\n0\n72\n1\n10\n10\n20\n0\n11\n10\n21\n"
               "10\n72\n1\n10\n10\n20\n10\n11\n0\n21\n0\n97\n0\n75\n0\n76\n1\n98\n0\n")
        << QSizeF(10, 10) << 1 << QString() << 0;
    // The font code is dropped and \P, a paragraph break, becomes a space. Attachment 7 is bottom
    // left, so the text runs right from (0, 0) and reaches past the line's 10 ft.
    QTest::newRow("mtext") << QByteArray("0\nMTEXT\n8\nT\n10\n0\n20\n0\n40\n1\n71\n7\n1\n"
                                         "{\\fArial|b1;DINING}\\PROOM\n") +
                                  line(0, 0, 10, 10)
                           << QSizeF(11, 10) << 0 << "DINING ROOM" << 0; // 11 letters wide
    // Code 67 set to 1 marks paper space. Taken in, this line would stretch the extent to 200 ft;
    // leaving it out doesn't count as a skipped entity.
    QTest::newRow("paper space left out")
        << QByteArray("0\nLINE\n8\nA\n67\n1\n10\n100\n20\n100\n11\n200\n21\n200\n") +
               line(0, 0, 10, 10)
        << QSizeF(10, 10) << 0 << QString() << 0;
    // An entity of a kind the reader doesn't draw is counted, and the line after it is still read.
    QTest::newRow("unknown kind") << QByteArray("0\n3DSOLID\n8\nX\n") + line(0, 0, 10, 10)
                                  << QSizeF(10, 10) << 0 << QString() << 1;
}

void TestDxfReader::entities_are_drawn() {
    QFETCH(QByteArray, entities);
    QFETCH(QSizeF, feet);
    QFETCH(int, outlines);
    QFETCH(QString, label);
    QFETCH(int, skipped);
    const DxfReader::Result result = DxfReader::read_bytes(dxf(entities));
    QVERIFY2(result.drawing, qPrintable(result.error));
    const DxfDrawing& drawing = *result.drawing;
    // Feet at 24 pixels each, with a margin of 20 pixels around.
    const QSizeF drawn((drawing.size.width() - 40) / 24, (drawing.size.height() - 40) / 24);
    QVERIFY2(std::abs(drawn.width() - feet.width()) < 0.05 &&
                 std::abs(drawn.height() - feet.height()) < 0.05,
             qPrintable(QStringLiteral("%1 x %2").arg(drawn.width()).arg(drawn.height())));
    QCOMPARE(int(drawing.outlines.size()), outlines);
    QCOMPARE(drawing.labels.empty() ? QString() : drawing.labels.front().text, label);
    QCOMPARE(drawing.skipped_entities, skipped);
}

void TestDxfReader::block_references_are_placed_data() {
    QTest::addColumn<QByteArray>("entities");
    QTest::addColumn<QRectF>("outline");
    // The block is a 10 ft square from its base point (0, 0); the plan's
    // bounding square runs from a far corner marker at (-100, -100) so
    // positions can be read back in feet relative to it.
    QTest::newRow("plain") << insert("BOX", 50, 50, 1, 1, 0) << QRectF(150, 150, 10, 10);
    QTest::newRow("scaled") << insert("BOX", 50, 50, 2, 3, 0) << QRectF(150, 150, 20, 30);
    // Turned 90 degrees anticlockwise about (50, 50), the square covers x from 40 to 50, so its
    // left is 40 + 100 = 140. Mirroring in x gives the same box.
    QTest::newRow("rotated") << insert("BOX", 50, 50, 1, 1, 90) << QRectF(140, 150, 10, 10);
    QTest::newRow("mirrored") << insert("BOX", 50, 50, -1, 1, 0) << QRectF(140, 150, 10, 10);
    QTest::newRow("nested") << insert("TWO", 50, 50, 1, 1, 0) << QRectF(150, 150, 20, 20);
}

void TestDxfReader::block_references_are_placed() {
    QFETCH(QByteArray, entities);
    QFETCH(QRectF, outline);
    const QByteArray blocks =
        block("BOX", square(0, 0, 10, "0")) + block("TWO", insert("BOX", 0, 0, 2, 2, 0));
    // The two short lines fix the left edge at -100 and the bottom and top at -100 and 100. They
    // are open, so the one outline counted is the block's.
    const DxfReader::Result result = DxfReader::read_bytes(
        dxf(line(-100, -100, -99, -100) + line(-100, 100, -99, 100) + entities, blocks));
    QVERIFY2(result.drawing, qPrintable(result.error));
    QCOMPARE(result.drawing->outlines.size(), std::size_t(1));
    // Plan y runs down from the top (drawing y = 100); read it back as y up.
    const QRectF box = outlines_in_units(*result.drawing);
    const double margin = 20.0 / result.drawing->pixels_per_unit;
    // Example for the plain row: the square spans y = 50 to 60, so without the margin its bottom
    // is 50 ft below the top, and 200 - 50 = 150 above the lower marker.
    const QRectF up(box.left() - margin, 200 - (box.bottom() - margin), box.width(), box.height());
    QCOMPARE(up.left(), outline.left());
    QCOMPARE(up.top(), outline.top());
    QCOMPARE(up.width(), outline.width());
    QCOMPARE(up.height(), outline.height());
    // Layer 0 inside a block takes the layer of the reference.
    const int furniture = result.drawing->layer_index("FURN");
    QCOMPARE(result.drawing->outlines[0].layer, furniture);
}

void TestDxfReader::units_set_the_pixels_data() {
    QTest::addColumn<int>("insunits");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("pixels_per_unit");
    QTest::newRow("inches") << 1 << int(DrawingUnit::Inches) << 2.0;
    QTest::newRow("feet") << 2 << int(DrawingUnit::Feet) << 24.0;
    // A foot is 304.8 mm, so 24 pixels a foot leaves about 0.079 pixels for each millimetre.
    QTest::newRow("millimetres") << 4 << int(DrawingUnit::Millimetres) << 24.0 / 304.8;
    QTest::newRow("metres") << 6 << int(DrawingUnit::Metres) << 24.0 / 0.3048;
    // No unit: a power of ten that makes 50 units a few hundred pixels.
    QTest::newRow("none") << 0 << int(DrawingUnit::Unknown) << 10.0;
}

void TestDxfReader::units_set_the_pixels() {
    QFETCH(int, insunits);
    QFETCH(int, unit);
    QFETCH(double, pixels_per_unit);
    const DxfReader::Result result = DxfReader::read_bytes(dxf(square(0, 0, 50), {}, insunits));
    QVERIFY2(result.drawing, qPrintable(result.error));
    QCOMPARE(int(result.drawing->unit), unit);
    QCOMPARE(result.drawing->pixels_per_unit, pixels_per_unit);
}

void TestDxfReader::bad_drawings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // part of the message; empty: a drawing
    QTest::addColumn<int>("outlines");  // outlines kept when there is a drawing
    const QByteArray restaurant = restaurant_bytes();
    const QByteArray room = square(0, 0, 20);

    // The length is given because the bytes hold zeros, at which a plain string constructor would
    // stop.
    QTest::newRow("binary DXF") << QByteArray("AutoCAD Binary DXF\r\n\x1a\0\0\0", 24)
                                << "save the drawing as ASCII DXF" << 0;
    QTest::newRow("DWG") << QByteArray("AC1027\0\0\0\0\0", 11) << "DWG drawing" << 0;
    QTest::newRow("not a drawing") << QByteArray("hello\nworld\n") << "not a DXF drawing" << 0;
    QTest::newRow("empty") << QByteArray() << "not a DXF drawing" << 0;
    QTest::newRow("nothing to show") << dxf({}) << "nothing to show" << 0;
    // The whole file has 15 outlines, as the next row shows; the cut costs the two rooms and keeps
    // what came before.
    QTest::newRow("truncated") << restaurant.left(restaurant.indexOf("A-AREA\n100")) << QString()
                               << 13; // the tables and the bar, no rooms
    QTest::newRow("garbage after EOF")
        << restaurant + "\x01\x02 garbage\n\n\xff" << QString() << 15;
    // Both polylines carry handle 1F; neither may replace the other.
    QTest::newRow("duplicate handles")
        << dxf("0\nLWPOLYLINE\n5\n1F\n8\nR\n90\n3\n70\n1\n10\n0\n20\n0\n10\n5\n20\n0\n10\n5\n20\n5"
               "\n"
               "0\nLWPOLYLINE\n5\n1F\n8\nR\n90\n3\n70\n1\n10\n9\n20\n0\n10\n15\n20\n0\n10\n15\n20\n"
               "5\n")
        << QString() << 2;
    QTest::newRow("missing block")
        << dxf(room + insert("NOWHERE", 0, 0, 1, 1, 0)) << QString() << 1;
    // The reference inside LOOP has to be dropped, or the expansion would never end; the room is
    // drawn once.
    QTest::newRow("block inserting itself")
        << dxf(insert("LOOP", 0, 0, 1, 1, 0), block("LOOP", room + insert("LOOP", 5, 5, 1, 1, 0)))
        << QString() << 1;
    // The far points must not widen the plan: at 24 pixels a foot, 1e12 ft would need an image no
    // machine could hold.
    QTest::newRow("absurd coordinates")
        << dxf(room + line(0, 0, 1e300, 5) + line(0, 0, 1e12, 1)) << QString() << 1;
    // Lines longer than the parser's buffer once stalled it.
    QTest::newRow("overlong lines")
        << "0\nSECTION\n2\nENTITIES" + QByteArray(3000, 'x') + "\n" + room + "0\nENDSEC\n0\nEOF\n"
        << QString() << 1;
    QTest::newRow("group codes out of range")
        << dxf(room + "0\nLINE\n8\nW\n5000\n1\n-7\n2\n10\n0\n20\n0\n11\n1\n21\n1\n") << QString()
        << 1;
    // The vertices present decide, not the announced count; setting aside memory for two billion
    // could fail.
    QTest::newRow("absurd vertex count")
        << dxf("0\nLWPOLYLINE\n8\nR\n90\n2000000000\n70\n1\n10\n0\n20\n0\n10\n5\n20\n0\n10\n5\n20\n"
               "5\n")
        << QString() << 1;
    // Degree, knots and control points don't fit together and one knot is not a number. The room
    // after it must still come through.
    QTest::newRow("absurd spline")
        << dxf("0\nSPLINE\n8\nS\n70\n0\n71\n99999\n72\n3\n73\n2\n40\n0\n40\n1\n40\nnan\n10\n0\n20\n"
               "0\n10\n5\n20\n5\n" +
               room)
        << QString() << 1;
}

void TestDxfReader::bad_drawings() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(int, outlines);
    const DxfReader::Result result = DxfReader::read_bytes(bytes);
    if (!error.isEmpty()) {
        QVERIFY(!result.drawing);
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        return;
    }
    QVERIFY2(result.drawing, qPrintable(result.error));
    QCOMPARE(int(result.drawing->outlines.size()), outlines);
    QVERIFY(result.drawing->size.width() < 25'000 && result.drawing->size.height() < 25'000);
}

void TestDxfReader::hidden_layers_are_not_painted() {
    // Layer OFF is switched off in the file (negative colour), FROZEN is frozen.
    const QByteArray layers = "0\nLAYER\n2\nOFF\n70\n0\n62\n-1\n0\nLAYER\n2\nFROZEN\n70\n1\n62\n1\n"
                              "0\nLAYER\n2\nSHOWN\n70\n0\n62\n5\n";
    QTemporaryDir dir;
    const QString path = dir.filePath("layers.dxf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(dxf(line(0, 0, 100, 0, "OFF") + line(0, 10, 100, 10, "FROZEN") +
                       line(0, 20, 100, 20, "SHOWN"),
                   {}, 2, layers));
    // Closing writes out what is still buffered; load opens the file by its path.
    file.close();
    const FloorPlan::Loaded loaded = FloorPlan::load(path);
    QVERIFY2(loaded.plan, qPrintable(loaded.error));
    QCOMPARE(loaded.plan->hidden_layers(), QSet<QString>({"OFF", "FROZEN"}));

    // Looks down the middle column, which each line crosses as they all run from 0 to 100 ft. The
    // image isn't filled first, since paint covers the background in white.
    auto painted_rows = [](const FloorPlan& plan) {
        QImage picture(plan.size(), QImage::Format_RGB32);
        QPainter painter(&picture);
        plan.paint(painter);
        painter.end();
        QList<int> rows;
        for (int y = 0; y < picture.height(); ++y) {
            if (picture.pixel(picture.width() / 2, y) != QColor(Qt::white).rgb())
                rows.append(y);
        }
        return rows;
    };
    // y = 20 ft is the top of the drawing: plan row 20 (the margin).
    QCOMPARE(painted_rows(*loaded.plan), QList<int>({20}));
    const std::shared_ptr<const FloorPlan> all = loaded.plan->with_hidden_layers({});
    // The lines are 10 ft or 240 pixels apart: y = 20, 10 and 0 ft lie on rows 20, 260 and 500.
    QCOMPARE(painted_rows(*all), QList<int>({20, 20 + 240, 20 + 480}));
    QCOMPARE(all->drawing(), loaded.plan->drawing()); // shared, not read again
}

QTEST_MAIN(TestDxfReader)
#include "tst_dxf_reader.moc"
