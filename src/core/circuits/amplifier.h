#pragma once

#include "core/support/json_io.h"

#include <QString>
#include <optional>

namespace divuzez {

// Constant-voltage line levels a project can use.
enum class LineVoltage { V70, V100 };

// The voltage a line level drives: 70.7 V or 100 V.
double line_volts(LineVoltage line);
// "70 V" or "100 V".
QString line_voltage_label(LineVoltage line);

// One amplifier model of the library: a number of channels, each giving a
// rated power into a 70 V or a 100 V line.
struct Amplifier {
    QString name;
    QString manufacturer = QStringLiteral("Generic");
    int channels = 1;
    double watts_70v = 0.0;  // per channel
    double watts_100v = 0.0; // per channel

    double channel_watts(LineVoltage line) const {
        return line == LineVoltage::V70 ? watts_70v : watts_100v;
    }
    // "{manufacturer}_{name}": identifies the model in the library.
    QString key() const;

    // The amplifier file object:
    //   {"name", "manufacturer", "channels", "watts_per_channel_70v",
    //    "watts_per_channel_100v"}
    Json to_json() const;
    // Nothing, with a readable reason, when a value is missing or of the
    // wrong kind, or the model has no channel or no power at either voltage.
    static std::optional<Amplifier> from_json(const Json& object, QString* error = nullptr);

    bool operator==(const Amplifier&) const = default;
};

} // namespace divuzez
