#pragma once

// The heatmap case the benchmarks measure and the tests check for identical
// pixels: a 500 ft x 200 ft rectangular zone at 12 pixels per foot holding
// 1,000 in-ceiling speakers on a 10 ft hexagonal lattice (50 per row, rows
// 8.66 ft apart, every other row shifted by 5 ft), viewed in a 1920 x 1080
// view framed the way the speaker view frames a zone.

#include "core/geometry/scale_manager.h"
#include "core/rendering/heatmap_renderer.h"
#include "core/rendering/viewport_manager.h"
#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <cmath>
#include <string>

namespace divuzez::bench {

inline constexpr double FIXTURE_PIXELS_PER_FOOT = 12.0;

inline ZoneRecord fixture_zone() {
    const double w = 500 * FIXTURE_PIXELS_PER_FOOT;
    const double h = 200 * FIXTURE_PIXELS_PER_FOOT;
    Json zone = Json::object();
    zone["id"] = "bench";
    zone["points"] = Json::array({{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}});
    zone["ceiling_height"] = 10.0;
    return ZoneRecord(zone);
}

inline Json fixture_speakers() {
    Json speakers = Json::object();
    const double s = FIXTURE_PIXELS_PER_FOOT;
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 50; ++column) {
            const double x = (5.0 + 10.0 * column + (row % 2 ? 5.0 : 0.0)) * s;
            const double y = (5.0 + 10.0 * std::sqrt(3.0) / 2.0 * row) * s;
            const std::string id = "s" + std::to_string(row * 50 + column);
            speakers[id] = {
                {"id", id}, {"position", {x, y}}, {"type", "In-Ceiling"}, {"dispersion_angle", 90}};
        }
    }
    return speakers;
}

// The scene the speaker view would hand to the heatmap for this case.
inline HeatmapScene fixture_scene() {
    ScaleManager scale;
    scale.set_scale_factor_without_callback(FIXTURE_PIXELS_PER_FOOT);
    ViewportManager viewport;
    viewport.set_view_size(1920, 1080);
    const ZoneRecord zone = fixture_zone();
    viewport.set_zone(zone);
    const HeatmapRenderer renderer(scale);
    return renderer.scene_for(zone, fixture_speakers(), viewport, viewport.scale_factor());
}

} // namespace divuzez::bench
