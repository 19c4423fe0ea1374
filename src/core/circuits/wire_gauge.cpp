#include "core/circuits/wire_gauge.h"

#include <algorithm>

namespace divuzez {

namespace {

constexpr double FEET_PER_KM = 1000.0 / 0.3048;

// Ω per km to Ω per 1000 ft.
constexpr double per_kft(double ohms_per_km) {
    return ohms_per_km * 1000.0 / FEET_PER_KM;
}

} // namespace

const std::vector<WireGauge>& wire_gauges() {
    // Resistance of one conductor of annealed copper at 20 °C.
    // AWG sizes: the standard copper wire table (ASTM B258 diameters with
    // the international annealed copper standard resistivity,
    // 1.7241 µΩ·cm), in Ω per 1000 ft.
    // Metric sizes: IEC 60228, class 5 (flexible) plain copper conductors,
    // the largest resistance allowed at 20 °C, converted from Ω per km.
    static const std::vector<WireGauge> GAUGES{
        {"18 AWG", "18 AWG", 6.385},
        {"16 AWG", "16 AWG", 4.016},
        {"14 AWG", "14 AWG", 2.525},
        {"12 AWG", "12 AWG", 1.588},
        {"0.75 mm2", QStringLiteral("0.75 mm\u00b2"), per_kft(26.0)},
        {"1.5 mm2", QStringLiteral("1.5 mm\u00b2"), per_kft(13.3)},
        {"2.5 mm2", QStringLiteral("2.5 mm\u00b2"), per_kft(7.98)},
        {"4 mm2", QStringLiteral("4 mm\u00b2"), per_kft(4.95)},
    };
    return GAUGES;
}

std::optional<WireGauge> find_wire_gauge(const QString& id) {
    const auto& gauges = wire_gauges();
    const auto found = std::find_if(gauges.begin(), gauges.end(),
                                    [&](const WireGauge& gauge) { return gauge.id == id; });
    return found == gauges.end() ? std::nullopt : std::optional<WireGauge>(*found);
}

const WireGauge& default_wire_gauge() {
    return wire_gauges()[1];
}

} // namespace divuzez
