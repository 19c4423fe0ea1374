#include "core/rendering/frame_pacer.h"
#include "support/test_env.h"

#include <QTest>
#include <limits>

using namespace divuzez;

class TestFramePacer : public QObject {
    Q_OBJECT

private slots:
    void interval_follows_the_frame_cost_data() {
        QTest::addColumn<double>("cost_ms");
        QTest::addColumn<double>("min_fps");
        QTest::addColumn<double>("max_fps");
        // Cheap frames: a 60 Hz display's rate, no faster.
        QTest::newRow("0.5 ms") << 0.5 << 59.0 << 60.5;
        QTest::newRow("8 ms") << 8.0 << 59.0 << 60.5;
        // Up to 20 ms a frame: 30 frames a second or more.
        QTest::newRow("15 ms") << 15.0 << 30.0 << 60.5;
        QTest::newRow("20 ms") << 20.0 << 30.0 << 50.0;
        // Costly frames: slower, with time left between them for input.
        QTest::newRow("100 ms") << 100.0 << 5.0 << 9.99;
        QTest::newRow("1.5 s") << 1500.0 << 0.3 << 0.67;
    }
    void interval_follows_the_frame_cost() {
        QFETCH(double, cost_ms);
        QFETCH(double, min_fps);
        QFETCH(double, max_fps);
        FramePacer pacer;
        double interval = 0.0;
        for (int frame = 0; frame < 20; ++frame)
            interval = pacer.record_frame(cost_ms);
        const double fps = 1000.0 / interval;
        QVERIFY2(fps >= min_fps && fps <= max_fps, qPrintable(QString::number(fps)));
        // However costly, a repaint never follows the last one at once.
        QVERIFY(interval > cost_ms);
    }

    void one_odd_frame_moves_the_interval_partly() {
        FramePacer pacer;
        for (int frame = 0; frame < 10; ++frame)
            pacer.record_frame(5.0);
        const double after_spike = pacer.record_frame(200.0);
        QVERIFY(after_spike < FramePacer::HEADROOM * 200.0);
        QVERIFY(after_spike > FramePacer::MIN_INTERVAL_MS);
        // A measurement that is not a number is ignored.
        QCOMPARE(pacer.record_frame(std::numeric_limits<double>::quiet_NaN()), after_spike);
    }
};

DZ_TEST_MAIN(TestFramePacer)
#include "tst_frame_pacer.moc"
