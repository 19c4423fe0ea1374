/*
 * Renders zones into small in-memory pictures and checks them by reading single pixels back. The
 * tests drive a real `SnapshotRenderer` over a fresh `ScaleManager`, with zones built from JSON,
 * and look at placement, the title bar, the legend, unusable corners, thumbnails by id and PNG
 * data URLs. Qt Test runs the private slots as tests; a slot with the suffix `_data` fills the
 * rows that its partner fetches by column name.
 */
#include "core/geometry/scale_manager.h"
#include "core/rendering/snapshot_renderer.h"
#include "support/test_env.h"

#include <QImage>

using namespace divuzez;

namespace {

// The id is JSON too, so callers can pass a number or a string, as the thumbnail test does.
ZoneRecord zone_from(const Json& points, const Json& id = 4) {
    return ZoneRecord(Json{{"id", id}, {"name", "Hall"}, {"points", points}});
}

const Json RECTANGLE = Json::array({{0, 0}, {600, 0}, {600, 400}, {0, 400}});

// Leaves a few steps of tolerance per channel: a pixel counts as drawn once one channel is at 250
// or less.
bool is_white(QRgb pixel) {
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}

} // namespace

class TestSnapshotRenderer : public QObject {
    Q_OBJECT

private slots:
    // The 600 x 400 zone shrinks by 180 / 600 = 0.3, which puts the speaker at its middle, (300,
    // 200), on picture column 150.
    void thumbnail_fits_the_zone_under_a_title_bar() {
        ScaleManager scale;
        const SnapshotRenderer renderer(scale);
        const ZoneSnapshotScene scene{
            zone_from(RECTANGLE),
            Json{{"s1", {{"id", "s1"}, {"position", {300, 200}}, {"type", "In-Ceiling"}}}},
            Json::object()};
        const QImage picture = renderer.capture_zone_snapshot(scene, 300, 300, false);
        QCOMPARE(picture.size(), QSize(300, 300));
        // 200 px of room, 90 % of it: the 600 px wide zone spans x 60 ... 240.
        QVERIFY(!is_white(picture.pixel(60, 150)));
        QVERIFY(is_white(picture.pixel(55, 150)));
        QVERIFY(!is_white(picture.pixel(240, 100)));
        QVERIFY(is_white(picture.pixel(246, 100)));
        QCOMPARE(QColor(picture.pixel(5, 5)), QColor(52, 62, 80)); // title bar
        QVERIFY(!is_white(picture.pixel(150, 150)));               // the speaker's coverage
    }

    void title_stays_inside_its_band_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::newRow("thumbnail") << "Dining Room" << 200;
        QTest::newRow("thumbnail, long name")
            << "Main Concourse Departures Level, Gates A1 to A40" << 200;
        QTest::newRow("snapshot") << "Dining Room" << 1098;
    }

    // However narrow the picture, the title's text ends inside the band (an
    // ellipsis if need be) instead of running off both edges.
    void title_stays_inside_its_band() {
        QFETCH(QString, name);
        QFETCH(int, width);
        ScaleManager scale;
        const SnapshotRenderer renderer(scale);
        Json speakers = Json::object();
        for (int i = 0; i < 11; ++i)
            speakers["s" + std::to_string(i)] =
                Json{{"position", {50 * i, 100}}, {"type", "In-Ceiling"}};
        const ZoneSnapshotScene scene{
            ZoneRecord(Json{{"id", 4}, {"name", name.toStdString()}, {"points", RECTANGLE}}),
            speakers, Json{{"o1", {{"position", {10, 10}}}}, {"o2", {{"position", {20, 10}}}}}};
        const QImage picture = renderer.capture_zone_snapshot(scene, width, width, false);
        const QColor band(52, 62, 80);
        int lit = 0;
        for (int y = 0; y < SnapshotRenderer::TITLE_HEIGHT; ++y) {
            for (int x = 0; x < width; ++x) {
                // Three columns on either side must keep the exact band colour, so text touching a
                // border fails here.
                const bool edge = x < 3 || x >= width - 3;
                const bool background = QColor(picture.pixel(x, y)) == band;
                QVERIFY2(!edge || background,
                         qPrintable(QStringLiteral("x %1, y %2").arg(x).arg(y)));
                // The band's red is 52, so a red above 200 marks the lighter title text.
                lit += qRed(picture.pixel(x, y)) > 200 ? 1 : 0;
            }
        }
        // Without this count an empty band would pass the edge checks.
        QVERIFY(lit > 50); // the text is there
    }

    void snapshot_with_legend_keeps_room_for_it() {
        ScaleManager scale;
        const SnapshotRenderer renderer(scale);
        const QImage picture =
            renderer.capture_zone_snapshot({zone_from(RECTANGLE)}, 1200, 900, true);
        // The light grey legend box (drawn translucent over white).
        QVERIFY(!is_white(picture.pixel(20, 900 - 60)));
        QVERIFY(QColor(picture.pixel(20, 900 - 60)).red() >= 246);
        // Row 775 has to be clear of both the legend below it and the zone's outline.
        QVERIFY(is_white(picture.pixel(600, 900 - 125)));
    }

    // Each row leaves the zone without an area: corners on one line, no corners, or too few
    // numeric ones.
    void degenerate_zones_give_plain_white_data() {
        QTest::addColumn<Json>("points");
        QTest::newRow("on one line") << Json::array({{0, 0}, {100, 0}, {300, 0}});
        QTest::newRow("no points") << Json::array();
        QTest::newRow("not numbers") << Json::array({{"a", "b"}, {1, 2}});
    }
    // The legend is asked for, yet a zone without an area must give a blank picture of the full
    // requested size.
    void degenerate_zones_give_plain_white() {
        QFETCH(Json, points);
        ScaleManager scale;
        const QImage picture =
            SnapshotRenderer(scale).capture_zone_snapshot({zone_from(points)}, 120, 90, true);
        QCOMPARE(picture.size(), QSize(120, 90));
        QVERIFY(is_white(picture.pixel(5, 5))); // not even a title
    }

    // The third zone has no id to key its picture by and is left out. The number 1 becomes the key
    // "1", and zone "b" gets its thumbnail although no speakers are listed for it.
    void thumbnails_of_every_zone_with_an_id() {
        ScaleManager scale;
        const QList<ZoneRecord> zones{zone_from(RECTANGLE, 1), zone_from(RECTANGLE, "b"),
                                      ZoneRecord(Json{{"points", RECTANGLE}})};
        const Json speakers = {{"1", {{"s", {{"position", {10, 10}}}}}}};
        const auto thumbnails = SnapshotRenderer(scale).capture_all_zones_thumbnails(
            zones, speakers, Json(), nullptr, 80);
        QCOMPARE(thumbnails.size(), 2u);
        QVERIFY(thumbnails.count("1") && thumbnails.count("b"));
        QCOMPARE(thumbnails.at("b").size(), QSize(80, 80));
    }

    void data_urls() {
        QCOMPARE(SnapshotRenderer::png_data_url(QImage()), QString());
        // Unequal sides, 7 by 5, would expose swapped dimensions in the round trip.
        QImage picture(7, 5, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        const QString url = SnapshotRenderer::png_data_url(picture);
        QVERIFY(url.startsWith(QStringLiteral("data:image/png;base64,")));
        // Base64 text holds no comma, so section 1 is the whole payload after the prefix.
        const QImage decoded = QImage::fromData(
            QByteArray::fromBase64(url.section(QLatin1Char(','), 1).toLatin1()), "PNG");
        QCOMPARE(decoded.size(), QSize(7, 5));
        QCOMPARE(QColor(decoded.pixel(3, 3)), QColor(Qt::red));
    }
};

// The class is declared in a .cpp file, so moc's output is included below to supply its
// meta-object code.
DZ_TEST_MAIN(TestSnapshotRenderer)
#include "tst_snapshot_renderer.moc"
