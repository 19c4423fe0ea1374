#pragma once

#include "core/rendering/spl_figures.h"
#include "core/rendering/spl_map.h"

#include <QColor>
#include <QImage>

namespace divuzez {

// Colour of a level on the map's ramp: blue at `low_db`, through cyan, green
// and yellow, to red at `high_db` (levels beyond the ends take the end colour).
QColor spl_color(double level_db, double low_db, double high_db);

// The levels a map's colour ramp spans: the map's levels, at least 6 dB
// around the median so that an even map does not look patchy.
struct SplRamp {
    double low_db = 0.0;
    double high_db = 0.0;
};
SplRamp spl_ramp(const SplFigures& figures);

// One pixel per sample of a map: inside samples in their ramp colour with the
// given opacity (0-255), outside samples transparent.
QImage spl_sample_image(const SplMap& map, const SplRamp& ramp, int alpha);

// A picture of a scene's map: every inside sample as a square of its colour,
// the zone's outline on top and a dB legend beside the map. The ramp is spl_ramp's. The map's
// longer side is about 800 pixels.
QImage render_spl_image(const SplScene& scene, const SplMap& map, const SplFigures& figures);

} // namespace divuzez
