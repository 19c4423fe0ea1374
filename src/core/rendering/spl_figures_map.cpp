/*
 * Chooses between exact summation and the map's tolerance by the number of sample and speaker
 * pairs, then computes the map.
 */
#include "core/rendering/spl_figures_map.h"

namespace divuzez {

SplMap compute_spl_figures_map(const SplScene& scene) {
    const double pairs =
        static_cast<double>(scene.columns * scene.rows) * static_cast<double>(scene.sources.size());
    return compute_spl_map(scene, 0, nullptr,
                           pairs <= SPL_FIGURES_EXACT_PAIRS ? 0.0 : SPL_MAP_POWER_TOLERANCE);
}

} // namespace divuzez
