#pragma once

#include "core/rendering/heatmap_scene.h"

#include <QImage>

namespace divuzez {

// Reference implementation of the heatmap picture, kept as the yardstick for
// `render_heatmap_image`: the plain loop over every sample of the lattice,
// tested with `point_inside_polygon`, measured against every speaker, and
// painted as one QPainter::fillRect per sample. Tests require both to give
// identical pixels and benchmarks compare their speed; the program draws with
// `render_heatmap_image`.
QImage render_heatmap_reference(const HeatmapScene& scene);

} // namespace divuzez
