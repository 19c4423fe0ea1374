#pragma once

#include "core/rendering/spl_figures.h"
#include "core/rendering/spl_map.h"

#include <QColor>
#include <QImage>

namespace divuzez {

// Colour of a level on the map's ramp: blue at `low_db`, through cyan, green
// and yellow, to red at `high_db` (levels beyond the ends take the end colour).
QColor spl_color(double level_db, double low_db, double high_db);

// A picture of a scene's map: every inside sample as a square of its colour,
// the zone's outline on top and a dB legend beside the map. The ramp spans the
// map's levels (at least 6 dB around the median so that an even map does not
// look patchy). The map's longer side is about 800 pixels.
QImage render_spl_image(const SplScene& scene, const SplMap& map, const SplFigures& figures);

} // namespace divuzez
