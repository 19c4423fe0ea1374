#pragma once

namespace divuzez {

// How long a view waits between repaints while something keeps changing (a
// drag): the time its recent frames took plus half again, and at least one
// frame of a 60 Hz display. A frame that costs up to 20 ms thus repaints at
// 33 frames a second or more, and however costly frames get, a third of the
// time stays free for the pointer and the keyboard, so requests never pile up.
class FramePacer {
public:
    static constexpr double MIN_INTERVAL_MS = 1000.0 / 60.0;
    static constexpr double HEADROOM = 1.5;
    // Weight of the newest frame in the running cost, so that one odd frame
    // (a first paint, a cache being filled) moves the interval only partly.
    static constexpr double NEWEST_WEIGHT = 0.5;

    // Records what a frame cost and returns the interval to keep before the next.
    double record_frame(double cost_ms);
    double interval_ms() const;

private:
    double cost_ms_ = 0.0;
    bool seen_frame_ = false;
};

} // namespace divuzez
