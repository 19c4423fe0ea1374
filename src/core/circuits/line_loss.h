#pragma once

#include <vector>

namespace divuzez {

// One speaker on a constant-voltage line, in the order the cable reaches it.
struct LineTap {
    double tap_w = 0.0; // the transformer tap; the speaker is a load of V² / tap
    // Cable from the previous speaker (the head end for the first), in feet
    // of run; the current flows out and back, through two conductors.
    double cable_ft = 0.0;
};

// What the far end of a line gets.
struct LineLoss {
    std::vector<double> voltages;  // at each speaker, volts
    std::vector<double> delivered; // watts each speaker actually takes
    double delivered_w = 0.0;      // their sum
    double loss_db = 0.0;          // level lost at the last speaker (≥ 0)
};

// The speakers' voltages on a line driven at `line_voltage` through copper
// of `ohms_per_1000_ft` per conductor. Each stretch of cable carries the
// current of every speaker beyond it, so the voltage falls along the chain
// by those currents times the stretch's resistance (both conductors). The
// loads are the taps' impedances V² / tap, so the ladder is solved exactly:
// from the far end towards the head end with the last speaker at one volt,
// then scaled to the line voltage. A tap that is not positive draws nothing.
LineLoss line_loss(double line_voltage, double ohms_per_1000_ft, const std::vector<LineTap>& taps);

} // namespace divuzez
