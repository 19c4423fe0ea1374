#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace divuzez {

// A speaker cable size with the resistance of one copper conductor.
struct WireGauge {
    QString id;    // as stored in a project: "16 AWG", "1.5 mm2"
    QString label; // as shown: "16 AWG", "1.5 mm²"
    double ohms_per_1000_ft = 0.0;

    bool operator==(const WireGauge&) const = default;
};

// The cable sizes a circuit can use, American sizes first.
const std::vector<WireGauge>& wire_gauges();
// The size stored as `id`, or nothing.
std::optional<WireGauge> find_wire_gauge(const QString& id);
// The size a new circuit gets.
const WireGauge& default_wire_gauge();

} // namespace divuzez
