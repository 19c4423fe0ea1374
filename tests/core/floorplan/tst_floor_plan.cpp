/*
 * Checks that plan files load as PNG or PDF, paint correctly through BackgroundManager and fail
 * with a telling message. Fixture files supply the good cases, while the helpers build broken PNGs
 * byte by byte, so that the announced size can differ from what the file holds. Loading returns
 * either a plan or an error text, and the tests check one or the other. The order of the slots
 * matters, since a library once mapped into the process affects later checks.
 */
#include "support/test_env.h"

#include "core/floorplan/background_manager.h"
#include "core/floorplan/floor_plan.h"

#include <QDataStream>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

using namespace divuzez;

namespace {

QString fixture_plan(const QString& name) {
    return test::fixtures_dir() + QStringLiteral("/floorplans/") + name;
}

// Bitwise CRC-32 as PNG wants it, low bit first. The subtraction gives a mask of all ones when the
// low bit is set and zero otherwise, so the polynomial is applied without a branch.
quint32 png_crc(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// The length field counts the data alone, while the checksum covers type and data together.
// QDataStream writes big-endian by default, which PNG requires.
void append_chunk(QByteArray& png, const char* type, const QByteArray& data) {
    QByteArray body(type, 4);
    body += data;
    QDataStream out(&png, QIODevice::Append);
    out << quint32(data.size());
    // Raw writing matters here: streaming the QByteArray with << would put an extra length in
    // front.
    out.writeRawData(body.constData(), int(body.size()));
    out << png_crc(body);
}

// A PNG whose header announces `width` × `height` pixels but holds no image.
QByteArray png_header(quint32 width, quint32 height) {
    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    stream << width << height << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", QByteArray());
    append_chunk(png, "IEND", QByteArray());
    return png;
}

// Whether a library whose file name contains `name` is mapped into this process.
bool library_loaded(const QByteArray& name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    // A map that can't be opened counts as not loaded.
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

} // namespace

class TestFloorPlan : public QObject {
    Q_OBJECT

private slots:
    // Must stay the first slot. Qt Test runs slots in declaration order, and a PDF read earlier
    // would already have mapped the library.
    void pdf_renderer_loads_with_the_first_pdf();
    void loads_and_paints_data();
    void loads_and_paints();
    void bad_files_say_why_data();
    void bad_files_say_why();
    void reduced_copy_follows_the_zoom();
};

// Qt Pdf and the libraries it brings are loaded when a PDF is first read,
// not by whatever merely links the floor plan reader.
void TestFloorPlan::pdf_renderer_loads_with_the_first_pdf() {
    QVERIFY(!library_loaded("libQt6Pdf"));
    QVERIFY(FloorPlan::load(fixture_plan(QStringLiteral("restaurant.png"))).plan);
    QVERIFY(!library_loaded("libQt6Pdf"));
    const FloorPlan::Loaded loaded =
        FloorPlan::load(fixture_plan(QStringLiteral("restaurant.pdf")));
    QVERIFY2(loaded.plan, qPrintable(loaded.error));
    QVERIFY(library_loaded("libQt6Pdf"));
}

void TestFloorPlan::loads_and_paints_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png") << "restaurant.png" << QSize(1680, 1140);
    // A page of 792 × 612 points, doubled.
    QTest::newRow("pdf at twice the page size") << "restaurant.pdf" << QSize(1584, 1224);
}

void TestFloorPlan::loads_and_paints() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    const FloorPlan::Loaded loaded = FloorPlan::load(fixture_plan(file));
    QVERIFY2(loaded.plan, qPrintable(loaded.error));
    QCOMPARE(loaded.plan->size(), size);
    QCOMPARE(loaded.plan->source_path(), fixture_plan(file));
    // Every view paints the one decoded plan at the origin, one plan pixel
    // per world unit.
    BackgroundManager background;
    background.set_floor_plan(loaded.plan);
    QImage frame(size, QImage::Format_ARGB32);
    // Red shows through wherever the plan isn't painted, so the white pixel near the top proves
    // that drawing took place.
    frame.fill(Qt::red);
    QPainter painter(&frame);
    background.draw(painter);
    painter.end();
    QCOMPARE(frame.pixelColor(size.width() / 2, 5), QColor(Qt::white));
    QCOMPARE(frame.pixelColor(size.width() - 1, size.height() - 1).red(),
             loaded.plan->image().pixelColor(size.width() - 1, size.height() - 1).red());
}

void TestFloorPlan::bad_files_say_why_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // An empty name marks the row for which no file is written.
    QTest::newRow("missing") << "" << QByteArray() << "does not exist";
    QTest::newRow("text named png") << "notes.png" << QByteArray("hello") << "not a readable image";
    QTest::newRow("truncated png") << "cut.png" << png_header(400, 300) << "not a readable image";
    // This has no pixel data either, just like the 400 × 300 row, yet it must be refused for its
    // 900 million announced pixels. The size therefore has to be judged before decoding.
    QTest::newRow("huge png") << "huge.png" << png_header(30000, 30000) << "too large";
    QTest::newRow("broken pdf") << "broken.pdf" << QByteArray("%PDF-1.4\ngarbage") << "PDF";
    // With no bytes to inspect, only the file name can reveal that this was meant as a PDF.
    QTest::newRow("empty pdf") << "empty.pdf" << QByteArray() << "PDF";
}

void TestFloorPlan::bad_files_say_why() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(name.isEmpty() ? QStringLiteral("gone.png") : name);
    if (!name.isEmpty()) {
        // The file object lives only in this block, so it is flushed and closed before the plan is
        // loaded.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const FloorPlan::Loaded loaded = FloorPlan::load(path);
    QVERIFY(!loaded.plan);
    QVERIFY2(loaded.error.contains(reason), qPrintable(loaded.error));
}

void TestFloorPlan::reduced_copy_follows_the_zoom() {
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    int repaints = 0;
    BackgroundManager background([&repaints] { ++repaints; });
    background.set_floor_plan(FloorPlan::from_image(picture));
    QCOMPARE(repaints, 1);
    QCOMPARE(background.get_background_size(), QSize(200, 100));
    // At 0.5 the plan covers 100 × 50 pixels, so (99, 49) is blue and (101, 0) stays white; at
    // 0.25 the edge moves to 50 × 25. One manager draws both, so nothing kept from the first zoom
    // may spoil the second.
    for (const double zoom : {0.5, 0.25}) {
        QImage frame(200, 100, QImage::Format_RGB32);
        frame.fill(Qt::white);
        QPainter painter(&frame);
        painter.scale(zoom, zoom);
        background.draw(painter);
        painter.end();
        // The plan covers exactly its reduced extent.
        QCOMPARE(frame.pixelColor(int(200 * zoom) - 1, int(100 * zoom) - 1), QColor(Qt::blue));
        QCOMPARE(frame.pixelColor(int(200 * zoom) + 1, 0), QColor(Qt::white));
    }
    background.set_floor_plan(nullptr);
    QVERIFY(!background.has_background());
    // One call for setting the plan and one for clearing it; the two draws in between must not
    // request a repaint.
    QCOMPARE(repaints, 2);
}

DZ_TEST_MAIN(TestFloorPlan)
#include "tst_floor_plan.moc"
