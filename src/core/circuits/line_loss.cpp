#include "core/circuits/line_loss.h"

#include <cmath>

namespace divuzez {

LineLoss line_loss(double line_voltage, double ohms_per_1000_ft, const std::vector<LineTap>& taps) {
    LineLoss result;
    const size_t n = taps.size();
    if (n == 0 || !(line_voltage > 0.0))
        return result;
    const auto conductance = [&](const LineTap& tap) {
        // 1 / (V² / P): the load's current per volt across it.
        return tap.tap_w > 0.0 ? tap.tap_w / (line_voltage * line_voltage) : 0.0;
    };
    const auto loop_ohms = [&](const LineTap& tap) {
        return 2.0 * std::max(tap.cable_ft, 0.0) * ohms_per_1000_ft / 1000.0;
    };

    // Far end at one volt; walk back, adding each speaker's current to what
    // flows through the stretch before it.
    std::vector<double> relative(n);
    double voltage = 1.0;
    double current = 0.0;
    for (size_t k = n; k-- > 0;) {
        relative[k] = voltage;
        current += voltage * conductance(taps[k]);
        voltage += current * loop_ohms(taps[k]);
    }
    const double scale = line_voltage / voltage; // `voltage` is now the head end's
    result.voltages.resize(n);
    result.delivered.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const double v = relative[k] * scale;
        result.voltages[k] = v;
        result.delivered[k] = v * v * conductance(taps[k]);
        result.delivered_w += result.delivered[k];
    }
    result.loss_db = -20.0 * std::log10(result.voltages.back() / line_voltage);
    return result;
}

} // namespace divuzez
