#pragma once

#include <QObject>
#include <functional>

namespace divuzez {

// Whether the speaker view shows coverage circles, and the throttle that
// keeps the view from repainting more often than every 0.1 s.
//
// A repaint request is accepted when it is the first since the throttle was
// reset, or when at least the threshold has passed since the last accepted
// one; other requests are dropped (the next accepted request or a window
// repaint brings the picture up to date). Forced displays always go through.
class CoverageManager : public QObject {
    Q_OBJECT
public:
    static constexpr int DEFAULT_THROTTLE_MS = 100;
    static constexpr int STARTUP_DISPLAY_DELAY_MS = 500;
    static constexpr int LAYOUT_DISPLAY_DELAY_MS = 200;

    // Monotonic time in seconds; replaceable so that tests need not wait.
    using Clock = std::function<double()>;

    // Coverage shown; forces the display once 500 ms after construction.
    explicit CoverageManager(QObject* parent = nullptr);

    bool show_coverage() const { return show_coverage_; }
    // Assignment: on a change, coverage_changed; switching on forces the
    // display, switching off requests a throttled update.
    void assign_show_coverage(bool show);
    // Like assignment, but switching on (or staying on) always forces the display.
    void set_show_coverage(bool show);
    // Coverage on, throttle reset, forced_update_requested.
    void force_coverage_display();
    void toggle_coverage_visualization();

    // True when a repaint request now should be dropped; an accepted request
    // is remembered as the last one.
    bool should_throttle_update();
    // update_requested unless throttled.
    void request_update();
    // Throttle reset, forced_update_requested.
    void request_forced_update();

    // Coverage on at once, forced display 200 ms later.
    void handle_layout_loaded();

    // Threshold in milliseconds; negative or non-numeric values mean 0.
    void set_throttle_threshold(double ms);
    double throttle_threshold_seconds() const { return threshold_seconds_; }
    void disable_throttling();
    void enable_throttling(double ms = DEFAULT_THROTTLE_MS);
    void schedule_delayed_coverage_display(int delay_ms = LAYOUT_DISPLAY_DELAY_MS);

    void set_clock(Clock clock);

signals:
    void coverage_changed(bool shown);
    void update_requested();
    void forced_update_requested();

private:
    bool show_coverage_ = true;
    bool first_update_ = true;
    double last_update_ = 0.0;
    double threshold_seconds_ = DEFAULT_THROTTLE_MS / 1000.0;
    Clock clock_;
};

} // namespace divuzez
