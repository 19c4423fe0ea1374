/*
 * Exercises CoverageManager, which holds whether coverage is shown and asks for redraws through
 * signals. Ordinary requests pass a throttle that drops those arriving less than 0.1 seconds after
 * the last accepted one, while forced requests bypass it. Most tests replace the manager's clock
 * with one set by hand, so the throttle can be checked without waiting. The two tests of delayed
 * updates use real time and need the Qt event loop to run.
 */
#include "core/rendering/coverage_manager.h"
#include "support/test_env.h"

#include <QSignalSpy>

using namespace divuzez;

namespace {

// A manager whose clock the test moves by hand.
struct ManualClock {
    // In seconds, the unit in which the manager compares times.
    double now = 100.0;
    void attach(CoverageManager& manager) {
        // The lambda keeps the address of this object, so the clock must stay alive and in place
        // for as long as the manager may ask for the time.
        manager.set_clock([this] { return now; });
    }
};

} // namespace

class TestCoverageManager : public QObject {
    Q_OBJECT
private slots:
    void forces_display_after_start() {
        CoverageManager manager;
        QVERIFY(manager.show_coverage());
        QSignalSpy forced(&manager, &CoverageManager::forced_update_requested);
        // Nothing is called on the manager beforehand: creating it is enough to schedule one
        // forced update. It arrives only while events are processed, which wait does here.
        QVERIFY(forced.wait(5000));
        QCOMPARE(forced.count(), 1);
    }

    void throttles_requests_within_threshold_data() {
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<QList<bool>>("throttled");
        QTest::newRow("50 ms apart") << QList<double>{0.0, 0.05} << QList<bool>{false, true};
        QTest::newRow("exactly the threshold")
            << QList<double>{0.0, 0.1} << QList<bool>{false, false};
        // Dropped requests do not move the reference time.
        QTest::newRow("measured from last accepted")
            << QList<double>{0.0, 0.06, 0.09, 0.11, 0.15, 0.25}
            << QList<bool>{false, true, true, false, true, false};
    }
    void throttles_requests_within_threshold() {
        QFETCH(QList<double>, times);
        QFETCH(QList<bool>, throttled);
        CoverageManager manager;
        ManualClock clock;
        clock.attach(manager);
        for (qsizetype i = 0; i < times.size(); ++i) {
            clock.now = times[i];
            // Asking is not a pure query: an accepted request records its time as the new
            // reference, so each step depends on those before it and the loop must ask once per
            // time.
            QCOMPARE(manager.should_throttle_update(), throttled[i]);
        }
    }

    void request_update_emits_unless_throttled() {
        CoverageManager manager;
        ManualClock clock;
        clock.attach(manager);
        QSignalSpy updates(&manager, &CoverageManager::update_requested);
        QSignalSpy forced(&manager, &CoverageManager::forced_update_requested);
        manager.request_update();
        clock.now += 0.05;
        manager.request_update();
        QCOMPARE(updates.count(), 1);
        manager.request_forced_update(); // always goes through and resets the throttle
        QCOMPARE(forced.count(), 1);
        // The clock still stands 0.05 after the first accepted request, so only the reset by the
        // forced update lets this one through.
        manager.request_update();
        QCOMPARE(updates.count(), 2);
    }

    void set_show_coverage() {
        CoverageManager manager;
        ManualClock clock;
        clock.attach(manager);
        QSignalSpy changed(&manager, &CoverageManager::coverage_changed);
        QSignalSpy updates(&manager, &CoverageManager::update_requested);
        QSignalSpy forced(&manager, &CoverageManager::forced_update_requested);

        manager.set_show_coverage(true); // unchanged, still forces the display
        QCOMPARE(changed.count(), 0);
        QCOMPARE(forced.count(), 1);

        // Hiding sends an ordinary update, whereas showing sends a forced one, as the end of this
        // test checks.
        manager.set_show_coverage(false);
        QVERIFY(!manager.show_coverage());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().first().toBool(), false);
        QCOMPARE(updates.count(), 1);

        manager.set_show_coverage(false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(updates.count(), 1);

        manager.set_show_coverage(true);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(forced.count(), 2);
    }

    // Unlike set_show_coverage, assigning the value already held does nothing at all, not even a
    // forced update. A real change emits the same signals as the setter.
    void assigning_show_coverage() {
        CoverageManager manager;
        ManualClock clock;
        clock.attach(manager);
        QSignalSpy changed(&manager, &CoverageManager::coverage_changed);
        QSignalSpy updates(&manager, &CoverageManager::update_requested);
        QSignalSpy forced(&manager, &CoverageManager::forced_update_requested);
        manager.assign_show_coverage(true);
        QCOMPARE(changed.count() + updates.count() + forced.count(), 0);
        manager.assign_show_coverage(false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(updates.count(), 1);
        manager.assign_show_coverage(true);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(forced.count(), 1);
    }

    void toggle() {
        CoverageManager manager;
        ManualClock clock;
        clock.attach(manager);
        QSignalSpy changed(&manager, &CoverageManager::coverage_changed);
        QSignalSpy updates(&manager, &CoverageManager::update_requested);
        manager.toggle_coverage_visualization();
        QVERIFY(!manager.show_coverage());
        // Only 0.01 seconds pass. The state and coverage_changed still follow each toggle, because
        // the throttle holds back redraw requests and not the change itself.
        clock.now += 0.01;
        manager.toggle_coverage_visualization();
        QVERIFY(manager.show_coverage());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(updates.count(), 1); // the second request fell within the throttle
    }

    void layout_loaded_shows_coverage_then_forces_display() {
        CoverageManager manager;
        manager.set_show_coverage(false);
        QSignalSpy forced(&manager, &CoverageManager::forced_update_requested);
        QSignalSpy changed(&manager, &CoverageManager::coverage_changed);
        // Coverage is switched on at once, without coverage_changed, but the forced update comes
        // later from the event loop, so its count is still 0 right after the call.
        manager.handle_layout_loaded();
        QVERIFY(manager.show_coverage());
        QCOMPARE(forced.count(), 0);
        // At least one is enough, as the update scheduled when the manager was created may arrive
        // as well.
        QTRY_VERIFY_WITH_TIMEOUT(forced.count() >= 1, 5000);
        QCOMPARE(changed.count(), 0);
    }

    void threshold_settings_data() {
        QTest::addColumn<double>("ms");
        QTest::addColumn<double>("seconds");
        QTest::newRow("250 ms") << 250.0 << 0.25;
        QTest::newRow("zero") << 0.0 << 0.0;
        // Negative and NaN thresholds become 0, which accepts every request instead of leaving a
        // comparison that NaN would upset.
        QTest::newRow("negative") << -20.0 << 0.0;
        QTest::newRow("nan") << std::nan("") << 0.0;
    }
    void threshold_settings() {
        QFETCH(double, ms);
        QFETCH(double, seconds);
        CoverageManager manager;
        manager.set_throttle_threshold(ms);
        QCOMPARE(manager.throttle_threshold_seconds(), seconds);
    }

    void disabling_throttle_accepts_every_request() {
        CoverageManager manager;
        ManualClock clock;
        clock.attach(manager);
        manager.disable_throttling();
        // The clock never moves in this test, so both requests come at the same instant and pass
        // only because throttling is off.
        QVERIFY(!manager.should_throttle_update());
        QVERIFY(!manager.should_throttle_update());
        manager.enable_throttling();
        QCOMPARE(manager.throttle_threshold_seconds(), 0.1);
        // Enabling brings back the 0.1 second threshold. This request is dropped because those
        // accepted while throttling was off still set the reference time.
        QVERIFY(manager.should_throttle_update());
    }
};

DZ_TEST_MAIN(TestCoverageManager)
#include "tst_coverage_manager.moc"
