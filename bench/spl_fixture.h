#pragma once

// The sound level map cases the benchmarks measure and the tests check
// against the reference sum:
// - large: a 500 ft x 200 ft zone (100,000 ft²) at 16 pixels per foot with
//   1,000 speakers on a staggered 10 ft lattice (50 per row, 20 rows, every
//   other row shifted by 5 ft); in-ceiling speakers at 7.5 W under a 10 ft
//   ceiling, every seventh a 15 W pendant at 12 ft with a 120° dispersion;
// - small: a 50 ft x 40 ft zone (2,000 ft²) with 12 in-ceiling speakers on a
//   4 x 3 grid, the size of zone whose map is redrawn while a speaker is dragged.

#include "core/rendering/spl_scene.h"
#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <string>

namespace divuzez::bench {

inline constexpr double SPL_FIXTURE_PIXELS_PER_FOOT = 16.0;

inline ZoneRecord spl_fixture_zone(double width_ft, double height_ft) {
    const double w = width_ft * SPL_FIXTURE_PIXELS_PER_FOOT;
    const double h = height_ft * SPL_FIXTURE_PIXELS_PER_FOOT;
    Json zone = Json::object();
    zone["id"] = "bench";
    zone["points"] = Json::array({{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}});
    zone["ceiling_height"] = 10.0;
    zone["target_spl"] = 80.0;
    return ZoneRecord(zone);
}

inline Json spl_fixture_speaker(int index, double x_ft, double y_ft) {
    Json speaker = Json::object();
    speaker["position"] =
        Json::array({x_ft * SPL_FIXTURE_PIXELS_PER_FOOT, y_ft * SPL_FIXTURE_PIXELS_PER_FOOT});
    speaker["sensitivity"] = 89.0;
    if (index % 7 == 6) {
        speaker["type"] = "Pendant";
        speaker["mounting_height"] = 12.0;
        speaker["power"] = 15.0;
        speaker["dispersion_angle"] = 120;
    } else {
        speaker["type"] = "In-Ceiling";
        speaker["power"] = 7.5;
        speaker["dispersion_angle"] = 90;
    }
    return speaker;
}

inline SplScene spl_large_scene(double resolution_ft = 1.0) {
    Json speakers = Json::object();
    int index = 0;
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 50; ++column, ++index) {
            const double x = 5.0 + 10.0 * column - (row % 2 == 1 ? 5.0 : 0.0) + 2.5;
            speakers["s" + std::to_string(index)] = spl_fixture_speaker(index, x, 5.0 + 10.0 * row);
        }
    }
    return *spl_scene(spl_fixture_zone(500, 200), speakers, SPL_FIXTURE_PIXELS_PER_FOOT,
                      resolution_ft)
                .scene;
}

inline SplScene spl_small_scene() {
    Json speakers = Json::object();
    int index = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column, ++index) {
            Json speaker = spl_fixture_speaker(0, 6.25 + 12.5 * column, 6.67 + 13.33 * row);
            speakers["s" + std::to_string(index)] = std::move(speaker);
        }
    }
    return *spl_scene(spl_fixture_zone(50, 40), speakers, SPL_FIXTURE_PIXELS_PER_FOOT, 1.0).scene;
}

} // namespace divuzez::bench
