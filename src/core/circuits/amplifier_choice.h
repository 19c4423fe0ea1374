#pragma once

#include "core/circuits/amplifier.h"

#include <QString>
#include <optional>
#include <vector>

namespace divuzez {

// The share of a channel's rating a circuit's taps may take.
inline constexpr double MAX_CHANNEL_LOAD = 0.8;

// Channel `channel` (from 1) of unit `unit` (from 1) of a chosen set.
struct ChannelSlot {
    int unit = 0;
    int channel = 0;
    double watts = 0.0;
};

// Amplifiers for a set of circuits and the channel each circuit is on.
struct AmplifierChoice {
    std::vector<Amplifier> units;
    // Per circuit, in the order given; unit 0 for a circuit no model can
    // drive at MAX_CHANNEL_LOAD.
    std::vector<ChannelSlot> channels;
    bool covers_all = false;
};

// "Amp 2 Ch 3".
QString channel_name(const ChannelSlot& slot);
// The unit and channel of such a name (without its power); nothing for
// any other text.
std::optional<ChannelSlot> parse_channel_name(const QString& name);

// The fewest amplifiers from `models` whose channels drive every circuit
// (its tap total in `loads_w`) at no more than MAX_CHANNEL_LOAD of the
// channel's rating at `line`, one circuit per channel. Among sets of as
// many units the one with the least rated power wins, then the earlier
// models. Each circuit then takes the smallest free channel that carries it,
// the largest loads first. Circuits too large for any channel are left
// without one; the others are still covered.
AmplifierChoice choose_amplifiers(const std::vector<Amplifier>& models,
                                  const std::vector<double>& loads_w, LineVoltage line);

} // namespace divuzez
