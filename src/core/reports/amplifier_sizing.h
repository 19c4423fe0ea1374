#pragma once

namespace divuzez {

// Amplifier recommendation for a total speaker power: 20 % headroom, then the
// smallest single 70 V amplifier of 120, 250 or 500 W that covers it, or
// several 500 W amplifiers above that. The comparisons use the required power
// exactly as computed in double precision (100 W needs exactly 120 W).
struct AmplifierSizing {
    static constexpr double HEADROOM = 1.2;

    double required_power = 0.0;    // watts
    int single_amplifier_watts = 0; // 120, 250 or 500; 0 when several are needed
    double amplifier_count = 1.0;   // 500 W amplifiers when several are needed

    static AmplifierSizing for_total_power(double total_power);
    bool needs_several() const { return single_amplifier_watts == 0; }
};

} // namespace divuzez
