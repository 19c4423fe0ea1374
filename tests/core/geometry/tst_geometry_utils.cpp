/*
 * Pins down the polygon helpers with small shapes whose results can be worked out by hand:
 * containment, area, centroid, perimeter, angles, convexity, self-crossing, simplification and
 * reading from JSON. Most tests are table driven, with a _data slot filling rows that the slot of
 * the same base name fetches and checks. The shared outlines leave out the closing vertex, so the
 * helpers must join the last point to the first themselves. Much of the weight lies on degenerate
 * input, such as empty lists, one or two points, collinear points and zero scales, for which a
 * defined result is expected.
 */
#include "core/geometry/geometry_utils.h"
#include "support/log_capture.h"
#include "support/test_env.h"

#include <QPolygonF>

using namespace divuzez;

namespace {

using Points = std::vector<QPointF>;

const Points SQUARE{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// The same corners walked the other way round. The shoelace sum changes sign with direction, 200
// against -200, so results that must not depend on it are checked with both.
const Points SQUARE_CLOCKWISE{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
// A 10 × 5 foot with a 5 × 5 leg on top, leaving a notch whose inner corner is (5, 5).
const Points L_SHAPE{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};

// Compares coordinates exactly. QPointF's own == is fuzzy and would let slightly moved points pass
// as copies.
bool same_points(const Points& a, const Points& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x() != b[i].x() || a[i].y() != b[i].y())
            return false;
    }
    return true;
}

} // namespace

// Lets the vector travel through QVariant, which addColumn and QFETCH rely on. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Points)

class TestGeometryUtils : public QObject {
    Q_OBJECT
private slots:
    void point_inside_square_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");
        // The border is half open: a point counts as inside when 0 < x <= 10 and 0 < y <= 10. So
        // the right and bottom edges belong to the square, the left and top ones do not, and of
        // the corners tested only (10, 10) is in.
        QTest::newRow("centre") << QPointF(5, 5) << true;
        QTest::newRow("outside right") << QPointF(15, 5) << false;
        QTest::newRow("right edge") << QPointF(10, 5) << true;
        QTest::newRow("left edge") << QPointF(0, 5) << false;
        QTest::newRow("top edge") << QPointF(5, 0) << false;
        QTest::newRow("bottom edge") << QPointF(5, 10) << true;
        QTest::newRow("max corner") << QPointF(10, 10) << true;
        QTest::newRow("min corner") << QPointF(0, 0) << false;
        QTest::newRow("above") << QPointF(5, -1) << false;
        // Comparisons with NaN are false, so the point must simply come out as outside.
        QTest::newRow("nan") << QPointF(qQNaN(), 5) << false;
    }
    void point_inside_square() {
        QFETCH(QPointF, point);
        QFETCH(bool, inside);
        QCOMPARE(point_inside_polygon(point, SQUARE), inside);
        QCOMPARE(point_inside_polygon(point, SQUARE_CLOCKWISE), inside);
    }

    void point_inside_concave_and_qt_containers() {
        // Passing a QPolygonF here and vectors elsewhere holds the function to accepting both
        // containers.
        const QPolygonF l_shape(QList<QPointF>(L_SHAPE.begin(), L_SHAPE.end()));
        QVERIFY(point_inside_polygon({2, 8}, l_shape));
        QVERIFY(point_inside_polygon({8, 2}, l_shape));
        // Lies in the notch: within the bounding box but outside the outline.
        QVERIFY(!point_inside_polygon({8, 8}, l_shape));
        // A vertex exactly level with the test point is counted once.
        const Points diamond{{5, 0}, {10, 5}, {5, 10}, {0, 5}};
        QVERIFY(point_inside_polygon({5, 5}, diamond));
        QVERIFY(!point_inside_polygon({-1, 5}, diamond));
        QVERIFY(!point_inside_polygon({11, 5}, diamond));
    }

    void point_inside_degenerate_polygon_is_false() {
        // Created before the calls so that their warning is captured.
        test::LogCapture log;
        QVERIFY(!point_inside_polygon({0, 0}, Points{}));
        // The point lies on the segment, but two points enclose nothing.
        QVERIFY(!point_inside_polygon({1, 0}, Points{{0, 0}, {2, 0}}));
        QVERIFY(log.contains("Invalid point or polygon in point_inside_polygon"));
    }

    void square_measures() {
        QCOMPARE(calculate_polygon_area(SQUARE), 100.0);
        QCOMPARE(calculate_polygon_area(SQUARE_CLOCKWISE), 100.0);
        QCOMPARE(calculate_perimeter(SQUARE), 40.0);
        QCOMPARE(calculate_polygon_centroid(SQUARE), QPointF(5, 5));
        QCOMPARE(calculate_polygon_centroid(SQUARE_CLOCKWISE), QPointF(5, 5));
        const BoundingBox box = get_bounding_box(SQUARE);
        QCOMPARE(box.min_x, 0.0);
        QCOMPARE(box.min_y, 0.0);
        QCOMPARE(box.max_x, 10.0);
        QCOMPARE(box.max_y, 10.0);
        QVERIFY(is_convex_polygon(SQUARE));
        QVERIFY(is_convex_polygon(SQUARE_CLOCKWISE));
    }

    void area_and_centroid_data() {
        QTest::addColumn<Points>("points");
        QTest::addColumn<double>("area");
        QTest::addColumn<QPointF>("centroid");
        QTest::newRow("triangle") << Points{{0, 0}, {6, 0}, {0, 6}} << 18.0 << QPointF(2, 2);
        // With zero area the area-weighted centroid would divide by zero, so the mean of the
        // vertices is expected: (0 + 5 + 10) / 3 = 5.
        QTest::newRow("collinear") << Points{{0, 0}, {5, 0}, {10, 0}} << 0.0 << QPointF(5, 0);
        QTest::newRow("two points") << Points{{0, 0}, {3, 4}} << 0.0 << QPointF(1.5, 2);
        QTest::newRow("one point") << Points{{7, 3}} << 0.0 << QPointF(7, 3);
        QTest::newRow("empty") << Points{} << 0.0 << QPointF(0, 0);
        // A plain mean would count the origin twice and give (4, 4); (5, 5) needs weighting by
        // area.
        QTest::newRow("repeated closing vertex")
            << Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}} << 100.0 << QPointF(5, 5);
        // The foot has area 50 and centre (5, 2.5), the leg area 25 and centre (2.5, 7.5). For x
        // that gives (250 + 62.5) / 75 = 25 / 6, and y works out the same.
        QTest::newRow("L shape") << L_SHAPE << 75.0 << QPointF(25.0 / 6.0, 25.0 / 6.0);
    }
    void area_and_centroid() {
        QFETCH(Points, points);
        QFETCH(double, area);
        QFETCH(QPointF, centroid);
        QCOMPARE(calculate_polygon_area(points), area);
        const QPointF c = calculate_polygon_centroid(points);
        // An absolute tolerance also works where the expected coordinate is 0, which a relative
        // comparison handles badly.
        QVERIFY2(qAbs(c.x() - centroid.x()) < 1e-12 && qAbs(c.y() - centroid.y()) < 1e-12,
                 qPrintable(QString("(%1, %2)").arg(c.x()).arg(c.y())));
    }

    void perimeter_data() {
        QTest::addColumn<Points>("points");
        QTest::addColumn<double>("perimeter");
        // The outline is closed even with two points, so the segment of length 5 is walked there
        // and back.
        QTest::newRow("two points twice") << Points{{0, 0}, {3, 4}} << 10.0;
        QTest::newRow("one point") << Points{{1, 1}} << 0.0;
        QTest::newRow("empty") << Points{} << 0.0;
        QTest::newRow("triangle") << Points{{0, 0}, {3, 0}, {3, 4}} << 12.0;
    }
    void perimeter() {
        QFETCH(Points, points);
        QFETCH(double, perimeter);
        QCOMPARE(calculate_perimeter(points), perimeter);
    }

    void unit_conversions() {
        // The scale is in units per foot and is squared for areas: 14400 / (12 × 12) = 100.
        // Lengths divide by it once, 120 / 12 = 10. Zero or negative measures give 0, and so do
        // the unusable scales tried here, instead of a division by zero or a negative length.
        QCOMPARE(convert_area_to_square_feet(14400, 12), 100.0);
        QCOMPARE(convert_area_to_square_feet(0, 12), 0.0);
        QCOMPARE(convert_area_to_square_feet(-5, 12), 0.0);
        QCOMPARE(convert_area_to_square_feet(14400, 0), 0.0);
        QCOMPARE(convert_length_to_feet(120, 12), 10.0);
        QCOMPARE(convert_length_to_feet(0, 12), 0.0);
        QCOMPARE(convert_length_to_feet(-1, 12), 0.0);
        QCOMPARE(convert_length_to_feet(120, 0), 0.0);
        QCOMPARE(convert_length_to_feet(120, -12), 0.0);
    }

    void angle_data() {
        QTest::addColumn<QPointF>("p1");
        QTest::addColumn<QPointF>("p2");
        QTest::addColumn<QPointF>("p3");
        QTest::addColumn<double>("degrees");
        // The angle is measured at p2, between the directions to p1 and p3.
        QTest::newRow("right") << QPointF(10, 0) << QPointF(0, 0) << QPointF(0, 10) << 90.0;
        QTest::newRow("straight") << QPointF(10, 0) << QPointF(0, 0) << QPointF(-10, 0) << 180.0;
        QTest::newRow("same direction") << QPointF(10, 0) << QPointF(0, 0) << QPointF(5, 0) << 0.0;
        // A point on the vertex has no direction, so the angle is defined as 0.
        QTest::newRow("p1 at vertex") << QPointF(0, 0) << QPointF(0, 0) << QPointF(0, 10) << 0.0;
        QTest::newRow("p3 at vertex") << QPointF(4, 0) << QPointF(2, 2) << QPointF(2, 2) << 0.0;
    }
    void angle() {
        QFETCH(QPointF, p1);
        QFETCH(QPointF, p2);
        QFETCH(QPointF, p3);
        QFETCH(double, degrees);
        QCOMPARE(get_angle_between_points(p1, p2, p3), degrees);
    }

    void convexity_data() {
        QTest::addColumn<Points>("points");
        QTest::addColumn<bool>("convex");
        QTest::newRow("L shape") << L_SHAPE << false;
        // The turn at (5, 0) is zero, which must not count as a change of direction.
        QTest::newRow("collinear side vertex")
            << Points{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}} << true;
        QTest::newRow("triangle") << Points{{0, 0}, {6, 0}, {0, 6}} << true;
        QTest::newRow("two points") << Points{{0, 0}, {6, 0}} << false;
        // The outline turns the other way at (3, 5), which dents it.
        QTest::newRow("arrow") << Points{{0, 0}, {10, 5}, {0, 10}, {3, 5}} << false;
    }
    void convexity() {
        QFETCH(Points, points);
        QFETCH(bool, convex);
        QCOMPARE(is_convex_polygon(points), convex);
    }

    void crossing_data() {
        QTest::addColumn<Points>("points");
        QTest::addColumn<bool>("crosses");
        QTest::newRow("L shape") << L_SHAPE << false;
        // The two diagonals meet at (5, 5), away from any vertex.
        QTest::newRow("figure eight") << Points{{0, 0}, {10, 10}, {10, 0}, {0, 10}} << true;
        // The vertex (5, 0) only touches the edge from (0, 0) to (10, 0), and that already counts
        // as crossing.
        QTest::newRow("corner touching a far edge")
            << Points{{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}} << true;
        // Neighbouring edges share an endpoint and here also a line, yet this is no crossing.
        QTest::newRow("collinear side vertex")
            << Points{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}} << false;
        QTest::newRow("triangle") << Points{{0, 0}, {6, 0}, {0, 6}} << false;
    }
    void crossing() {
        QFETCH(Points, points);
        QFETCH(bool, crosses);
        QCOMPARE(polygon_crosses_itself(points), crosses);
    }

    void bounding_box_of_nothing_is_zero() {
        const BoundingBox box = get_bounding_box(Points{});
        // Limits left at plus and minus infinity would sum to NaN and fail here.
        QCOMPARE(box.min_x + box.min_y + box.max_x + box.max_y, 0.0);
        // Each point supplies one minimum and one maximum, so the axes must be handled separately.
        const BoundingBox one = get_bounding_box(Points{{-3, 4}, {5, -6}});
        QCOMPARE(one.min_x, -3.0);
        QCOMPARE(one.min_y, -6.0);
        QCOMPARE(one.max_x, 5.0);
        QCOMPARE(one.max_y, 4.0);
    }

    void simplify_data() {
        QTest::addColumn<Points>("points");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<Points>("expected");
        // The second vertex lies 0.2 off the line between its neighbours: a tolerance of 1.0 drops
        // it, 0.1 keeps it.
        const Points bumpy{{0, 0}, {5, 0.2}, {10, 0}, {10, 10}, {0, 10}};
        QTest::newRow("open outline") << bumpy << 1.0 << Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        QTest::newRow("zero tolerance copies") << bumpy << 0.0 << bumpy;
        QTest::newRow("negative tolerance copies") << bumpy << -1.0 << bumpy;
        QTest::newRow("small tolerance keeps the bump") << bumpy << 0.1 << bumpy;
        // The repeated first point must survive, so that a closed outline remains closed.
        QTest::newRow("closed outline stays closed")
            << Points{{0, 0}, {5, 0.2}, {10, 0}, {10, 10}, {0, 10}, {0, 0}} << 1.0
            << Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
        // The farthest vertex is about 0.71 from the first, within the tolerance, so a single
        // point remains.
        QTest::newRow("collapses to first point")
            << Points{{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}} << 1.0 << Points{{0, 0}};
        // The points are closer together than the tolerance, but two points are returned
        // unchanged.
        QTest::newRow("two points copy") << Points{{0, 0}, {1, 1}} << 5.0 << Points{{0, 0}, {1, 1}};
        QTest::newRow("empty") << Points{} << 1.0 << Points{};
    }
    void simplify() {
        QFETCH(Points, points);
        QFETCH(double, tolerance);
        QFETCH(Points, expected);
        const Points result = simplify_polygon(points, tolerance);
        QVERIFY2(same_points(result, expected), qPrintable(QString::number(result.size())));
    }

    void simplify_keeps_every_vertex_of_a_long_curve() {
        // Every vertex of a long parabola lies off the chords: all are kept.
        Points curve;
        for (int i = 0; i < 200000; ++i)
            curve.emplace_back(i, double(i) * i);
        // The flattest spot is at the far end, where a vertex still lies about 1 / 400000 = 2.5e-6
        // off the chord between its neighbours, well above the tolerance of 1e-9.
        const Points result = simplify_polygon(curve, 1e-9);
        QCOMPARE(result.size(), curve.size());
    }

    void polygon_from_json_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("count");
        QTest::newRow("pairs") << "[[0, 0], [10.5, 0], [10, 10]]" << true << 3;
        // An empty array is a valid polygon without points, distinct from the empty optional that
        // signals rejection.
        QTest::newRow("empty") << "[]" << true << 0;
        QTest::newRow("not an array") << "{\"x\": 1}" << false << 0;
        // One bad point rejects the whole polygon, not just itself.
        QTest::newRow("short point") << "[[0, 0], [1]]" << false << 0;
        QTest::newRow("text coordinate") << "[[0, \"1\"]]" << false << 0;
        QTest::newRow("three coordinates") << "[[0, 1, 2]]" << false << 0;
    }
    void polygon_from_json() {
        QFETCH(QString, json);
        QFETCH(bool, valid);
        QFETCH(int, count);
        // The namespace is spelled out because this slot has the same name and would be found
        // first. The parse result is dereferenced unchecked, so every row must hold well-formed
        // JSON.
        const std::optional<std::vector<QPointF>> polygon =
            divuzez::polygon_from_json(*json_io::parse(json.toStdString()));
        QCOMPARE(polygon.has_value(), valid);
        // The count in rejected rows is only a filler, as there is no polygon to measure.
        if (valid)
            QCOMPARE(int(polygon->size()), count);
    }
};

DZ_TEST_MAIN(TestGeometryUtils)
#include "tst_geometry_utils.moc"
