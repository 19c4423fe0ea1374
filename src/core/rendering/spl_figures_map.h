#pragma once

#include "core/rendering/spl_map.h"

namespace divuzez {

// The map the command line prints its figures from, to 0.01 dB. A zone of at
// most SPL_FIGURES_EXACT_PAIRS samples x speakers (well under a second) is
// summed exactly: every speaker at every sample, each within
// SPL_NEAR_SUM_ERROR (0.00004 dB), so the least, greatest, mean and median
// levels printed are within 0.01 dB of the exact sum's. A larger zone is
// held to the map's tolerance, SPL_MAP_POWER_TOLERANCE (0.043 dB).
inline constexpr double SPL_FIGURES_EXACT_PAIRS = 1.0e8;

SplMap compute_spl_figures_map(const SplScene& scene);

} // namespace divuzez
