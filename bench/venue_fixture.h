#pragma once

// Large venues for the benchmarks: projects shaped like saved ones, with as
// many zones and speakers as a big site has.

#include "core/support/json_io.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace divuzez::bench {

// `zones` zones side by side, each of `per_zone` in-ceiling speakers on a
// 7.65 ft hexagonal lattice at 12 px/ft (the automatic layout's spacing),
// with records shaped like the ones the plotter writes and random-looking
// ids, in a project that has the other sections a saved project has.
inline Json venue_project(int zones, int per_zone) {
    constexpr double SPACING = 91.8;
    const int columns = static_cast<int>(std::ceil(std::sqrt(per_zone)));
    const double side = columns * SPACING;
    unsigned state = 12345u;
    const auto hex = [&state] {
        state = state * 1664525u + 1013904223u;
        char text[9];
        std::snprintf(text, sizeof text, "%08x", state);
        return std::string(text);
    };
    Json zone_list = Json::array();
    Json layout = Json::object();
    for (int z = 0; z < zones; ++z) {
        const double left = z * (side + 2 * SPACING);
        Json speakers = Json::object();
        for (int i = 0; i < per_zone; ++i) {
            const std::string id = hex() + "-" + hex().substr(0, 4) + "-4" + hex().substr(0, 3) +
                                   "-a" + hex().substr(0, 3) + "-" + hex() + hex().substr(0, 4);
            const int row = i / columns;
            const double x = left + (i % columns) * SPACING + (row % 2) * SPACING / 2;
            const double y = row * SPACING * 0.866;
            speakers[id] = Json{{"id", id},
                                {"position", {x, y}},
                                {"type", "In-Ceiling"},
                                {"dispersion_angle", 90},
                                {"dispersion_angle_h", 90},
                                {"dispersion_angle_v", 90},
                                {"sensitivity", 89.5},
                                {"power", 15},
                                {"power_taps", {15, 7.5, 3.75}},
                                {"manufacturer", "Acme"},
                                {"name", "C6 \u00e9dition"},
                                {"diameter", 6.5}};
        }
        const std::int64_t zone_id = 1800000001 + z;
        zone_list.push_back(Json{
            {"id", zone_id},
            {"name", zones == 1 ? std::string("Concourse") : "Concourse " + std::to_string(z + 1)},
            {"points", {{left, 0.0}, {left + side, 0.0}, {left + side, side}, {left, side}}},
            {"ceiling_height", 10.0}});
        layout[std::to_string(zone_id)] = std::move(speakers);
    }
    return Json{{"id", 1800000000},
                {"name", "Airport concourse"},
                {"client_name", "Client"},
                {"created_date", "2026-01-07T10:15:00.000000"},
                {"last_modified", "2026-01-07T10:15:00.000000"},
                {"app_version", "0.9.2"},
                {"scale_data", {{"scale_factor", 12.0}}},
                {"zones_data",
                 {{"zones", zone_list}, {"scale_factor", 12.0}, {"background_path", nullptr}}},
                {"speaker_layout", layout},
                {"obstruction_layout", Json::object()}};
}

} // namespace divuzez::bench
