#pragma once

// The sound level map cases the benchmarks measure and the tests check
// against the reference sum:
// - large: a 500 ft x 200 ft zone (100,000 ft²) at 16 pixels per foot with
//   1,000 speakers on a staggered 10 ft lattice (50 per row, 20 rows, every
//   other row shifted by 5 ft); in-ceiling speakers at 7.5 W under a 10 ft
//   ceiling, every seventh a 15 W pendant at 12 ft with a 120° dispersion;
// - small: a 50 ft x 40 ft zone (2,000 ft²) with 12 in-ceiling speakers on a
//   4 x 3 grid, the size of zone whose map is redrawn while a speaker is dragged;
// - concourse: one square zone of N in-ceiling speakers (89.5 dB, 15 W, 90°)
//   on a 7.65 ft hexagonal lattice under a 10 ft ceiling at 12 pixels per
//   foot, the automatic layout's spacing, as in large_project_bench.cpp.

#include "core/rendering/spl_scene.h"
#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QPointF>
#include <cmath>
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

inline constexpr double CONCOURSE_PIXELS_PER_FOOT = 12.0;
inline constexpr double CONCOURSE_SPACING_FT = 7.65;

inline int concourse_columns(int count) {
    return static_cast<int>(std::ceil(std::sqrt(count)));
}

inline ZoneRecord concourse_zone(int count) {
    const double side = concourse_columns(count) * CONCOURSE_SPACING_FT * CONCOURSE_PIXELS_PER_FOOT;
    Json zone = Json::object();
    zone["id"] = "concourse";
    zone["points"] = Json::array({{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}});
    zone["ceiling_height"] = 10.0;
    return ZoneRecord(zone);
}

// Position in feet of the i-th speaker of the concourse.
inline QPointF concourse_position(int count, int i) {
    const int columns = concourse_columns(count);
    const int row = i / columns;
    return {(i % columns) * CONCOURSE_SPACING_FT + (row % 2) * CONCOURSE_SPACING_FT / 2,
            row * CONCOURSE_SPACING_FT * 0.866};
}

inline Json concourse_speakers(int count) {
    Json speakers = Json::object();
    for (int i = 0; i < count; ++i) {
        const QPointF at = concourse_position(count, i) * CONCOURSE_PIXELS_PER_FOOT;
        speakers["s" + std::to_string(i)] = Json{{"position", {at.x(), at.y()}},
                                                 {"type", "In-Ceiling"},
                                                 {"dispersion_angle", 90},
                                                 {"sensitivity", 89.5},
                                                 {"power", 15}};
    }
    return speakers;
}

inline SplScene concourse_scene(int count, double resolution_ft) {
    return *spl_scene(concourse_zone(count), concourse_speakers(count), CONCOURSE_PIXELS_PER_FOOT,
                      resolution_ft)
                .scene;
}

} // namespace divuzez::bench
