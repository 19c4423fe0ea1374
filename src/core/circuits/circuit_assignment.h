#pragma once

#include "core/circuits/circuit_plan.h"
#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QList>
#include <QPointF>
#include <optional>
#include <vector>

namespace divuzez {

// New circuits for the whole design: one per zone with speakers, in the
// zones' order, named A, B, C, …. A zone whose tap total is more than
// `max_load_w` (the largest channel of the library at its allowed share) is
// split: its speakers are taken in daisy-chain order from the head end
// (the zone's first speaker without one) and cut into consecutive runs that
// each stay within the limit, so every run is a compact stretch of the zone.
// A single speaker above the limit still gets a circuit of its own; a limit
// that is not positive never splits. Every circuit gets `gauge`.
std::vector<Circuit> assign_circuits(const QList<ZoneRecord>& zones, const Json& speaker_layout,
                                     std::optional<QPointF> head_end, double max_load_w,
                                     const QString& gauge);

} // namespace divuzez
