/*
 * Checks how ScaleManager sets, refuses, saves and applies its factor, which is a number of pixels
 * per foot. The factor can be set directly, loaded from JSON or computed from two calibration
 * points and a real length. Every test builds its own manager, so none depends on another's state.
 * CountingManager shows which of these paths notify the change callback, and LogCapture, created
 * after the setup, shows what a call logs. Slots ending in _data fill the table whose rows Qt Test
 * feeds to the slot of the same name.
 */
#include "core/geometry/scale_manager.h"
#include "support/log_capture.h"
#include "support/test_env.h"

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace divuzez;

namespace {

// Comparisons such as `NaN <= 0` are false, so a plain sign check would let NaN through. That is
// why it gets rows of its own beside the negative values.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// A manager whose change callback counts its calls.
struct CountingManager {
    int calls = 0;
    // The lambda captures this object's address, so the struct has to stay where it was built
    // while its manager is in use.
    ScaleManager manager{[this] { ++calls; }};
};

} // namespace

class TestScaleManager : public QObject {
    Q_OBJECT
private slots:
    void starts_uncalibrated() {
        ScaleManager manager;
        // The literal and DEFAULT_SCALE are both checked, so a changed default has to be changed
        // here too.
        QCOMPARE(manager.get_scale_factor(), 12.0);
        QCOMPARE(ScaleManager::DEFAULT_SCALE, 12.0);
        QVERIFY(!manager.is_calibrated());
        QVERIFY(!manager.is_calibrating());
        QVERIFY(manager.calibration_points().empty());
        QCOMPARE(manager.get_scale_data(), Json({{"scale_factor", 12.0}}));
    }

    // The callback reports an accepted set, not a difference: setting 24.0 twice counts two calls.
    // Listeners therefore can't take a call as proof that the value changed.
    void user_setter_calls_callback_even_when_unchanged() {
        CountingManager m;
        QVERIFY(m.manager.set_scale_factor(24.0));
        QCOMPARE(m.calls, 1);
        QVERIFY(m.manager.set_scale_factor(24.0));
        QCOMPARE(m.calls, 2);
        QVERIFY(m.manager.is_calibrated());
    }

    // The factor goes from 12 to 30, back to 12, then to 7.5. Each step moves it, so a call that
    // did nothing would fail its check, while the counter stays at 0 throughout.
    void internal_setter_reset_and_load_never_call_callback() {
        CountingManager m;
        QVERIFY(m.manager.set_scale_factor_without_callback(30.0));
        QCOMPARE(m.manager.get_scale_factor(), 30.0);
        m.manager.reset_to_default();
        QCOMPARE(m.manager.get_scale_factor(), 12.0);
        QVERIFY(m.manager.load_scale_data(Json({{"scale_factor", 7.5}})));
        QCOMPARE(m.manager.get_scale_factor(), 7.5);
        QCOMPARE(m.calls, 0);
    }

    void invalid_factors_are_refused_data() {
        QTest::addColumn<double>("factor");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -5.0;
        QTest::newRow("nan") << NaN;
        QTest::newRow("infinite") << Inf;
    }
    void invalid_factors_are_refused() {
        QFETCH(double, factor);
        CountingManager m;
        // A factor other than the default is set first, so a refusal that fell back to 12 would
        // show. This set also accounts for the single callback expected below.
        m.manager.set_scale_factor(20.0);
        test::LogCapture log;
        QVERIFY(!m.manager.set_scale_factor(factor));
        QVERIFY(!m.manager.set_scale_factor_without_callback(factor));
        QCOMPARE(m.manager.get_scale_factor(), 20.0);
        QCOMPARE(m.calls, 1);
        // The message is matched in two pieces because the number between them differs from row to
        // row.
        QVERIFY(log.contains("Invalid scale factor:"));
        QVERIFY(log.contains(", must be positive"));
    }

    // An exception from the callback must not leave the setter. It is logged, the setter still
    // returns true, and the new factor is not rolled back.
    void failing_callback_keeps_new_factor() {
        ScaleManager manager([] { throw std::runtime_error("boom"); });
        test::LogCapture log;
        QVERIFY(manager.set_scale_factor(18.0));
        QCOMPARE(manager.get_scale_factor(), 18.0);
        QVERIFY(log.contains("Error in scale change callback: boom"));
    }

    void calibration_sets_scale_and_ends() {
        CountingManager m;
        QVERIFY(m.manager.start_calibration());
        QVERIFY(m.manager.is_calibrating());
        // The result tells whether the pair is complete, so the first point gives false although
        // it is stored.
        QVERIFY(!m.manager.add_calibration_point(0, 0));
        QVERIFY(m.manager.add_calibration_point(300, 400));
        // The distance is the straight line between the points: the root of 300² + 400² is 500
        // pixels. Over 20 feet that makes 500 / 20 = 25 pixels per foot.
        QCOMPARE(m.manager.get_calibration_distance_pixels(), 500.0);
        QVERIFY(m.manager.calculate_scale_from_calibration(20.0));
        QCOMPARE(m.manager.get_scale_factor(), 25.0);
        QVERIFY(m.manager.is_calibrated());
        QVERIFY(!m.manager.is_calibrating());
        QVERIFY(m.manager.calibration_points().empty());
        QCOMPARE(m.calls, 1);
    }

    // The points are 120 pixels apart and stand for 10 feet, which gives 12, the default.
    // is_calibrated() is then false even though a calibration has just succeeded and the factor
    // was 40 before, so callers can't use it to learn whether one took place.
    void calibration_to_default_scale_is_not_calibrated() {
        ScaleManager manager;
        manager.set_scale_factor(40.0);
        manager.start_calibration();
        manager.add_calibration_point(10, 10);
        manager.add_calibration_point(130, 10);
        QVERIFY(manager.calculate_scale_from_calibration(10.0));
        QCOMPARE(manager.get_scale_factor(), 12.0);
        QVERIFY(!manager.is_calibrated());
    }

    void refused_calibration_changes_nothing_data() {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<double>("real_length");
        QTest::addColumn<QString>("message");
        QTest::newRow("one point")
            << QList<QPointF>{{0, 0}} << 10.0 << "Need exactly 2 calibration points";
        QTest::newRow("three points") << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}} << 10.0
                                      << "Need exactly 2 calibration points";
        QTest::newRow("zero length") << QList<QPointF>{{0, 0}, {10, 0}} << 0.0
                                     << "Invalid real length: 0.0, must be positive";
        QTest::newRow("negative length") << QList<QPointF>{{0, 0}, {10, 0}} << -3.0
                                         << "Invalid real length: -3.0, must be positive";
        QTest::newRow("nan length") << QList<QPointF>{{0, 0}, {10, 0}} << NaN
                                    << "Invalid real length: nan, must be positive";
        // Two points are present here, but their distance is 0, which would give a factor of 0.
        QTest::newRow("same pixel") << QList<QPointF>{{5, 5}, {5, 5}} << 10.0
                                    << "Calibration points are too close together";
    }
    // A refusal leaves the calibration running with its points in place, the factor at its default
    // and the callback uncalled. The length is checked only once the points have been added, so
    // the rows share one path.
    void refused_calibration_changes_nothing() {
        QFETCH(QList<QPointF>, points);
        QFETCH(double, real_length);
        QFETCH(QString, message);
        CountingManager m;
        m.manager.start_calibration();
        for (const QPointF& p : points)
            m.manager.add_calibration_point(p.x(), p.y());
        test::LogCapture log;
        QVERIFY(!m.manager.calculate_scale_from_calibration(real_length));
        QVERIFY(log.contains(message));
        QCOMPARE(m.manager.get_scale_factor(), 12.0);
        QVERIFY(m.manager.is_calibrating());
        // The cast is needed because QCOMPARE wants the same type on both sides, and QList counts
        // with a signed type.
        QCOMPARE(qsizetype(m.manager.calibration_points().size()), points.size());
        QCOMPARE(m.calls, 0);
    }

    void distance_needs_exactly_two_points() {
        ScaleManager manager;
        manager.start_calibration();
        QCOMPARE(manager.get_calibration_distance_pixels(), 0.0);
        manager.add_calibration_point(0, 0);
        QCOMPARE(manager.get_calibration_distance_pixels(), 0.0);
        manager.add_calibration_point(6, 8);
        QCOMPARE(manager.get_calibration_distance_pixels(), 10.0);
        // A third point is stored, not dropped, although the call returns false. The distance then
        // falls back to 0, as it does for fewer than two points.
        QVERIFY(!manager.add_calibration_point(1, 1));
        QCOMPARE(manager.calibration_points().size(), size_t(3));
        QCOMPARE(manager.get_calibration_distance_pixels(), 0.0);
    }

    void non_numeric_points_are_refused() {
        ScaleManager manager;
        manager.start_calibration();
        manager.add_calibration_point(1, 2);
        QVERIFY(!manager.add_calibration_point(NaN, 4));
        QVERIFY(!manager.add_calibration_point(3, Inf));
        // False is also the answer to a valid first point, so the count is what proves that the
        // two bad points were not stored. The next valid point then completes the pair.
        QCOMPARE(manager.calibration_points().size(), size_t(1));
        QVERIFY(manager.add_calibration_point(3, 4));
    }

    void restart_and_cancel_clear_points() {
        ScaleManager manager;
        manager.start_calibration();
        manager.add_calibration_point(1, 2);
        // Starting again during a calibration discards the points collected so far.
        manager.start_calibration();
        QVERIFY(manager.calibration_points().empty());
        manager.add_calibration_point(1, 2);
        test::LogCapture log;
        QVERIFY(manager.cancel_calibration());
        QVERIFY(!manager.is_calibrating());
        QVERIFY(manager.calibration_points().empty());
        QVERIFY(log.contains("Calibration cancelled"));
        // A second capture is needed because the first already holds the message. Cancelling with
        // nothing in progress still succeeds, but logs nothing.
        test::LogCapture quiet;
        QVERIFY(manager.cancel_calibration());
        QVERIFY(!quiet.contains("Calibration cancelled"));
    }

    // Lengths divide by the factor and areas by its square. In the first row 120 / 12 = 10 feet,
    // and 14400 / (12 × 12) = 100 square feet; in the last, 25 / 6.25 = 4.
    void conversions_data() {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("pixels");
        QTest::addColumn<double>("feet");
        QTest::addColumn<double>("square_pixels");
        QTest::addColumn<double>("square_feet");
        QTest::newRow("default") << 12.0 << 120.0 << 10.0 << 14400.0 << 100.0;
        QTest::newRow("24 px/ft") << 24.0 << 120.0 << 5.0 << 14400.0 << 25.0;
        QTest::newRow("fractional") << 2.5 << 5.0 << 2.0 << 25.0 << 4.0;
    }
    void conversions() {
        QFETCH(double, factor);
        QFETCH(double, pixels);
        QFETCH(double, feet);
        QFETCH(double, square_pixels);
        QFETCH(double, square_feet);
        ScaleManager manager;
        manager.set_scale_factor_without_callback(factor);
        QCOMPARE(manager.pixels_to_feet(pixels), feet);
        QCOMPARE(manager.feet_to_pixels(feet), pixels);
        QCOMPARE(manager.square_pixels_to_square_feet(square_pixels), square_feet);
        QCOMPARE(manager.square_feet_to_square_pixels(square_feet), square_pixels);
    }

    void inches_to_pixels() {
        ScaleManager manager;
        manager.set_scale_factor_without_callback(24.0);
        // Six inches are half a foot, so at 24 pixels per foot they make 12 pixels.
        QCOMPARE(manager.inches_to_pixels(6.0), 12.0);
        test::LogCapture log;
        // Zero, negative and NaN inputs give 1 pixel instead of an error or an empty size, so the
        // result can't tell a caller that the input was refused.
        QCOMPARE(manager.inches_to_pixels(0.0), 1.0);
        QCOMPARE(manager.inches_to_pixels(-4.0), 1.0);
        QCOMPARE(manager.inches_to_pixels(NaN), 1.0);
        QVERIFY(log.contains("Invalid inches value: 0.0"));
        QVERIFY(log.contains("Invalid inches value: -4.0"));
    }

    // The factor is 30 before each load, so 30 in the last column means that the load changed
    // nothing. An object without the key is accepted and resets the factor to 12, while an empty
    // object is refused.
    void load_scale_data_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("result");
        QTest::addColumn<double>("factor");
        QTest::newRow("absent") << "null" << false << 30.0;
        QTest::newRow("empty object") << "{}" << false << 30.0;
        QTest::newRow("not an object") << "[1, 2]" << false << 30.0;
        QTest::newRow("missing key") << "{\"other\": 1}" << true << 12.0;
        QTest::newRow("valid") << "{\"scale_factor\": 48.5}" << true << 48.5;
        QTest::newRow("integer") << "{\"scale_factor\": 20}" << true << 20.0;
        QTest::newRow("zero") << "{\"scale_factor\": 0}" << false << 30.0;
        QTest::newRow("negative") << "{\"scale_factor\": -2.0}" << false << 30.0;
        QTest::newRow("text") << "{\"scale_factor\": \"12\"}" << false << 30.0;
        QTest::newRow("null value") << "{\"scale_factor\": null}" << false << 30.0;
        QTest::newRow("nan") << "{\"scale_factor\": NaN}" << false << 30.0;
    }
    void load_scale_data() {
        QFETCH(QString, json);
        QFETCH(bool, result);
        QFETCH(double, factor);
        const std::optional<Json> data = json_io::parse(json.toStdString());
        // This checks that the text parsed, not that it holds a value: "null" parses to a JSON
        // null and goes on to the load.
        QVERIFY(data);
        CountingManager m;
        m.manager.set_scale_factor_without_callback(30.0);
        QCOMPARE(m.manager.load_scale_data(*data), result);
        QCOMPARE(m.manager.get_scale_factor(), factor);
        QCOMPARE(m.calls, 0);
    }

    void scale_data_round_trips_unrounded() {
        ScaleManager manager;
        manager.set_scale_factor(1.0 / 3.0);
        // The text is the strict check here, since QCOMPARE accepts a tiny relative difference
        // between doubles and would miss a slight rounding in the comparison below.
        QCOMPARE(json_io::dump(manager.get_scale_data()),
                 std::string("{\n  \"scale_factor\": 0.3333333333333333\n}"));
        ScaleManager other;
        QVERIFY(other.load_scale_data(manager.get_scale_data()));
        QCOMPARE(other.get_scale_factor(), 1.0 / 3.0);
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it.
DZ_TEST_MAIN(TestScaleManager)
#include "tst_scale_manager.moc"
