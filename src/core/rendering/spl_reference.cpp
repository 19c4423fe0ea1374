/*
 * Computes the level map by brute force: each grid sample inside the outline visits every speaker,
 * and the powers are summed and turned back into decibels.
 */
#include "core/rendering/spl_reference.h"

#include <cmath>

namespace divuzez {

SplMap compute_spl_map_reference(const SplScene& scene) {
    SplMap map;
    map.columns = scene.columns;
    map.rows = scene.rows;
    map.inside = spl_inside_samples(scene);
    // Samples outside the outline keep this zero, so check inside before reading a level.
    map.levels_db.assign(map.inside.size(), 0.0);
    for (size_t row = 0; row < scene.rows; ++row) {
        for (size_t column = 0; column < scene.columns; ++column) {
            const size_t index = row * scene.columns + column;
            if (!map.inside[index])
                continue;
            double power = 0.0;
            for (const SplSource& source : scene.sources) {
                const double r_ft = std::hypot(scene.sample_x(column) - source.x_ft,
                                               scene.sample_y(row) - source.y_ft);
                // Powers add, decibels do not: two speakers at 80 dB give 2e8, or 83 dB.
                power += std::pow(10.0, spl_source_level(source, r_ft) / 10.0);
            }
            map.levels_db[index] = 10.0 * std::log10(power);
        }
    }
    return map;
}

} // namespace divuzez
