/*
 * Tests how speakers are paired with their nearest neighbours, how the distances are summarised
 * and written in feet and inches, and how they are drawn as dimension lines. speakers_at() turns
 * points into the speaker map that pairing, summary and drawing take. Pairing and summary work on
 * a renderer that is still hidden; only drawing needs set_visible(true) first. Drawing is judged
 * by reading pixels from a white canvas, with wide tolerances where line shade or font may vary.
 */
#include "core/rendering/measurement_renderer.h"
#include "support/test_env.h"

#include <QImage>
#include <QPainter>

using namespace divuzez;

namespace {

// Speakers "s0", "s1", ... at the given world positions, in that map order.
Json speakers_at(const QList<QPointF>& positions) {
    // The large-zone test expects pairs in numeric order, so it relies on the map keeping
    // insertion order; sorted as text, "s10" would come before "s2".
    Json map = Json::object();
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const std::string id = "s" + std::to_string(i);
        map[id] = {{"id", id}, {"position", {positions[i].x(), positions[i].y()}}};
    }
    return map;
}

QImage white_canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

int non_white(const QImage& image, const QRect& area) {
    int count = 0;
    // QRect::right() and bottom() are the last column and row inside the area, hence the inclusive
    // bounds.
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}

} // namespace

// The "_data" slots fill the tables for the tests they are named after. Each test makes its own
// renderer, so visibility set in one does not reach another.
class TestMeasurementRenderer : public QObject {
    Q_OBJECT
private slots:
    void feet_and_inches_data() {
        QTest::addColumn<double>("feet");
        QTest::addColumn<QString>("text");
        QTest::newRow("7.65") << 7.65 << "7'-8\"";
        // 0.96 ft is 11.52 inches, which rounds to 12 and must carry into the feet rather than
        // appear as 7'-12".
        QTest::newRow("7.96 rounds to next foot") << 7.96 << "8'-0\"";
        QTest::newRow("8.0") << 8.0 << "8'-0\"";
        QTest::newRow("7.5") << 7.5 << "7'-6\"";
        // Exactly half an inch goes to the even neighbour: 0.5 becomes 0 and 1.5 becomes 2, where
        // plain rounding up would give 1 and 2.
        QTest::newRow("half inch to even, down") << 10.0 + 0.5 / 12.0 << "10'-0\"";
        QTest::newRow("half inch to even, up") << 10.0 + 1.5 / 12.0 << "10'-2\"";
        QTest::newRow("zero") << 0.0 << "0'-0\"";
        QTest::newRow("non-finite") << std::nan("") << "0'-0\"";
    }
    void feet_and_inches() {
        QFETCH(double, feet);
        QFETCH(QString, text);
        QCOMPARE(MeasurementRenderer::format_feet_inches(feet), text);
    }

    // Each speaker in turn picks its nearest neighbour and the pair is named from the one that
    // picks. A pair already listed from the other side is not repeated, and of equally near
    // neighbours the earlier one wins.
    void pairing_data() {
        QTest::addColumn<QList<QPointF>>("positions");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QList<double>>("distances");
        // 12 px per foot throughout.
        QTest::newRow("two speakers")
            << QList<QPointF>{{0, 0}, {90, 0}} << QStringList{"s0-s1"} << QList<double>{7.5};
        // s1 is 10 ft from both others and takes s0, a pair already listed; s2 then adds its own
        // pair with s1.
        QTest::newRow("three in a row") << QList<QPointF>{{0, 0}, {120, 0}, {240, 0}}
                                        << QStringList{"s0-s1", "s2-s1"} << QList<double>{10, 10};
        QTest::newRow("rectangle corners")
            << QList<QPointF>{{0, 0}, {120, 0}, {120, 240}, {0, 240}}
            << QStringList{"s0-s1", "s2-s3"} << QList<double>{10, 10};
        QTest::newRow("same point")
            << QList<QPointF>{{50, 50}, {50, 50}} << QStringList{"s0-s1"} << QList<double>{0};
        // Each speaker from s1 on is nearer to the one before it than to the one after, so s1
        // repeats the first pair and s2 and s3 add one each.
        QTest::newRow("chain of growing gaps")
            << QList<QPointF>{{0, 0}, {12, 0}, {36, 0}, {72, 0}}
            << QStringList{"s0-s1", "s2-s1", "s3-s2"} << QList<double>{1, 2, 3};
    }
    void pairing() {
        QFETCH(QList<QPointF>, positions);
        QFETCH(QStringList, pairs);
        QFETCH(QList<double>, distances);
        ScaleManager scale;
        const MeasurementRenderer renderer(scale);
        QStringList found;
        QList<double> found_distances;
        for (const SpeakerPair& pair : renderer.nearest_neighbour_pairs(speakers_at(positions))) {
            found << pair.first_id + "-" + pair.second_id;
            found_distances << pair.distance_ft;
        }
        QCOMPARE(found, pairs);
        QCOMPARE(found_distances, distances);
    }

    // Large zones are paired through buckets; the pairs must be exactly those
    // of comparing every pair in order, ties included.
    void large_zones_pair_like_every_pair_comparison_data() {
        QTest::addColumn<QList<QPointF>>("positions");
        QList<QPointF> grid;
        for (int i = 0; i < 400; ++i)
            grid << QPointF((i % 20) * 91.8, (i / 20) * 91.8); // ties everywhere
        QList<QPointF> scattered;
        quint32 seed = 7;
        const auto next = [&seed] {
            // A small generator of its own gives the same points on every platform; the unsigned
            // product wraps around by definition. Results run from 0 to 9999.9 in steps of 0.1.
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % 100000 / 10.0;
        };
        for (int i = 0; i < 500; ++i)
            scattered << QPointF(next(), next());
        // One point a billion units away stretches the bounds enormously while the other hundred
        // stay close together, a hard case for dividing space into buckets.
        QList<QPointF> outlier = scattered.mid(0, 100);
        outlier << QPointF(1e9, -1e9);
        QList<QPointF> line;
        // All points share one x, so the bounds have no width. The y values are not in order and
        // some coincide: i = 2 and i = 6 both give 6.
        for (int i = 0; i < 100; ++i)
            line << QPointF(5.0, i * (i % 3 + 1.0));
        QTest::newRow("regular grid") << grid;
        QTest::newRow("scattered") << scattered;
        QTest::newRow("far outlier") << outlier;
        QTest::newRow("vertical line") << line;
    }
    void large_zones_pair_like_every_pair_comparison() {
        QFETCH(QList<QPointF>, positions);
        ScaleManager scale;
        const MeasurementRenderer renderer(scale);
        QStringList expected;
        QSet<QString> seen;
        for (qsizetype i = 0; i < positions.size(); ++i) {
            qsizetype nearest = -1;
            double best = 0.0;
            for (qsizetype j = 0; j < positions.size(); ++j) {
                const double d = std::hypot(positions[j].x() - positions[i].x(),
                                            positions[j].y() - positions[i].y());
                // The strict comparison keeps the first of equally near speakers. Only the speaker
                // itself is skipped, so another one at the same point still counts, at distance 0.
                if (j != i && (nearest < 0 || d < best)) {
                    nearest = j;
                    best = d;
                }
            }
            const QString a = QStringLiteral("s%1").arg(i);
            const QString b = QStringLiteral("s%1").arg(nearest);
            // Putting the smaller text first gives s2-s1 and s1-s2 the same key. Which of them
            // counts as smaller does not matter, as long as both directions agree.
            const QString key = std::min(a, b) + "|" + std::max(a, b);
            if (!seen.contains(key)) {
                seen.insert(key);
                expected << a + "-" + b;
            }
        }
        QStringList found;
        for (const SpeakerPair& pair : renderer.nearest_neighbour_pairs(speakers_at(positions)))
            found << pair.first_id + "-" + pair.second_id;
        // Compares the order and the direction of the pairs as well, not just which speakers are
        // joined.
        QCOMPARE(found, expected);
    }

    void summary() {
        ScaleManager scale;
        const MeasurementRenderer renderer(scale); // hidden, still summarises
        const auto row = renderer.get_spacing_summary(speakers_at({{0, 0}, {120, 0}, {240, 0}}));
        // Ends the test before the result is dereferenced if there is no summary.
        QVERIFY(row);
        QCOMPARE(row->min_ft, 10.0);
        QCOMPARE(row->max_ft, 10.0);
        QCOMPARE(row->avg_ft, 10.0);
        QVERIFY(row->uniform);
        // Three speakers give two distances, because the summary counts pairs and the first two
        // speakers share one.
        QCOMPARE(row->distances, (std::vector<double>{10.0, 10.0}));

        // The gaps are 12 and 24 units, so 1 and 2 ft, with an average of 1.5.
        const auto uneven = renderer.get_spacing_summary(speakers_at({{0, 0}, {12, 0}, {36, 0}}));
        QCOMPARE(uneven->min_ft, 1.0);
        QCOMPARE(uneven->max_ft, 2.0);
        QCOMPARE(uneven->avg_ft, 1.5);
        QVERIFY(!uneven->uniform);
    }

    // No summary is given unless two different speakers can be placed; a list in place of a map is
    // refused even with two good positions in it.
    void summary_needs_two_positioned_speakers_data() {
        QTest::addColumn<QString>("speakers");
        QTest::newRow("empty") << "{}";
        QTest::newRow("not a map") << "[{\"position\": [0, 0]}, {\"position\": [1, 1]}]";
        QTest::newRow("one") << "{\"a\": {\"id\": \"a\", \"position\": [0, 0]}}";
        QTest::newRow("one with position")
            << "{\"a\": {\"id\": \"a\", \"position\": [0, 0]}, \"b\": {\"id\": \"b\"}}";
        // Even if the position with three numbers were accepted, it would be the only one left.
        QTest::newRow("odd positions")
            << "{\"a\": {\"position\": [NaN, 0]}, \"b\": {\"position\": \"x\"}, "
               "\"c\": {\"position\": [1, 2, 3]}}";
        // Both records have usable positions 10 units apart, but a shared id makes them one
        // speaker, which cannot be paired with itself.
        QTest::newRow("same id twice") << "{\"a\": {\"id\": \"x\", \"position\": [0, 0]}, "
                                          "\"b\": {\"id\": \"x\", \"position\": [10, 0]}}";
    }
    void summary_needs_two_positioned_speakers() {
        QFETCH(QString, speakers);
        ScaleManager scale;
        const MeasurementRenderer renderer(scale);
        QVERIFY(!renderer.get_spacing_summary(*json_io::parse(speakers.toStdString())));
    }

    // The map key stands in for a missing id. The second position is numeric text and is read as
    // numbers: 24 units are 2 ft.
    void records_without_id_use_their_key() {
        ScaleManager scale;
        const MeasurementRenderer renderer(scale);
        const Json speakers = *json_io::parse(
            "{\"k1\": {\"position\": [0, 0]}, \"k2\": {\"position\": [\"24\", \"0\"]}}");
        const auto pairs = renderer.nearest_neighbour_pairs(speakers);
        QCOMPARE(pairs.size(), size_t(1));
        QCOMPARE(pairs[0].first_id, QStringLiteral("k1"));
        QCOMPARE(pairs[0].distance_ft, 2.0);
    }

    // A new renderer starts hidden, and clear() hides it again, so a caller has to call
    // set_visible(true) before it draws once more.
    void visibility() {
        ScaleManager scale;
        MeasurementRenderer renderer(scale);
        QVERIFY(!renderer.is_visible());
        renderer.set_visible(true);
        QVERIFY(renderer.is_visible());
        renderer.clear();
        QVERIFY(!renderer.is_visible());
    }

    void draws_dimension_line_beside_the_pair() {
        ScaleManager scale;
        MeasurementRenderer renderer(scale);
        renderer.set_visible(true);
        QImage image = white_canvas(300, 200);
        QPainter painter(&image);
        painter.setPen(Qt::red); // the painter's state survives the call
        renderer.draw_measurements(painter, speakers_at({{50, 150}, {250, 150}}));
        QCOMPARE(painter.pen().color(), QColor(Qt::red));
        painter.end();
        // The normal of a left-to-right pair is (0, 1): the line runs at
        // y = 150 + 20 with extension lines down to y = 173, and nothing is
        // drawn above the speakers.
        QVERIFY(qGray(image.pixel(100, 170)) < 200);
        QVERIFY(qGray(image.pixel(50, 160)) < 200);
        QVERIFY(qGray(image.pixel(250, 172)) < 200);
        // The area ends at row 149, just above the speakers' own row. Ink here would mean that the
        // line was put on the wrong side of the pair.
        QCOMPARE(non_white(image, QRect(0, 0, 300, 150)), 0);
        QCOMPARE(non_white(image, QRect(0, 190, 300, 10)), 0);
        // The label "16'-8\"" sits on the middle of the line over a light box.
        QVERIFY(non_white(image, QRect(125, 160, 50, 20)) > 20);
        // Around the middle the box interrupts the line (the box width follows
        // the installed font, so look at the centre rather than one pixel).
        const int line_gray = qGray(image.pixel(100, 170));
        bool interrupted = false;
        for (int x = 140; x <= 160; ++x)
            interrupted = interrupted || qGray(image.pixel(x, 170)) != line_gray;
        QVERIFY(interrupted);
    }

    void draws_nothing_when_hidden_or_degenerate_data() {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QList<QPointF>>("positions");
        QTest::newRow("hidden") << false << QList<QPointF>{{50, 150}, {250, 150}};
        QTest::newRow("one speaker") << true << QList<QPointF>{{50, 150}};
        // Half a unit apart, the pair is too short to carry a dimension line. Pairing still
        // reports such speakers, as its "same point" row shows; only the drawing leaves them out.
        QTest::newRow("closer than one unit") << true << QList<QPointF>{{50, 150}, {50.5, 150}};
    }
    void draws_nothing_when_hidden_or_degenerate() {
        QFETCH(bool, visible);
        QFETCH(QList<QPointF>, positions);
        ScaleManager scale;
        MeasurementRenderer renderer(scale);
        renderer.set_visible(visible);
        QImage image = white_canvas(300, 200);
        QPainter painter(&image);
        renderer.draw_measurements(painter, speakers_at(positions));
        painter.end();
        // Compares the whole canvas, so a stray label or extension line would fail the test as
        // well.
        QCOMPARE(image, white_canvas(300, 200));
    }
};

DZ_TEST_MAIN(TestMeasurementRenderer)
#include "tst_measurement_renderer.moc"
