#pragma once

#include "core/rendering/spl_map.h"

namespace divuzez {

// Reference implementation of the sound level map, kept as the yardstick for
// `compute_spl_map`: every sample inside the outline sums the power
// 10^(L / 10) of every speaker's `spl_source_level`. Tests bound the
// difference between the two and benchmarks compare their speed.
SplMap compute_spl_map_reference(const SplScene& scene);

} // namespace divuzez
