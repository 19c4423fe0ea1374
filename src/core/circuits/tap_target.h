#pragma once

#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QString>
#include <optional>

namespace divuzez {

// The taps that bring one zone to its target level.
struct ZoneTaps {
    // Speaker id -> the record's new `power`; speakers whose tap stays, or
    // that have no taps, are not listed.
    Json powers = Json::object();
    double wanted_w = 0.0;       // the power every speaker would need
    bool reaches_target = false; // whether every speaker's tap gives it
    QString error;               // why the zone could not be predicted
};

// For each speaker of the zone (speaker id -> record), the smallest of its
// `power_taps` that brings the zone's predicted median level to its
// `target_spl` (85 dB when unset), never above its `power_rating` when the
// record has one. The sound level model gives every speaker's level
// in proportion to its power, so the map is computed once with every speaker
// at 1 W and the wanted power follows from how far its median falls short.
// The zone is sampled on the grid the plotter shows its map at.
ZoneTaps taps_for_target(const ZoneRecord& zone, const Json& speakers, double pixels_per_foot);

} // namespace divuzez
