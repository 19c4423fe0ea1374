/*
 * Adds the headroom, then tries the single sizes upwards. A total of 450 W requires 540 W, above
 * 500, so the single size stays 0 and the count is ceil(1.08) = 2.
 */
#include "core/reports/amplifier_sizing.h"

#include <cmath>

namespace divuzez {

AmplifierSizing AmplifierSizing::for_total_power(double total_power) {
    AmplifierSizing sizing;
    sizing.required_power = total_power * HEADROOM;
    const double required = sizing.required_power;
    if (required <= 120.0)
        sizing.single_amplifier_watts = 120;
    else if (required <= 250.0)
        sizing.single_amplifier_watts = 250;
    else if (required <= 500.0)
        sizing.single_amplifier_watts = 500;
    else
        sizing.amplifier_count = std::ceil(required / 500.0);
    return sizing;
}

} // namespace divuzez
