#pragma once

#include "core/rendering/heatmap_scene.h"

#include <QImage>

namespace divuzez {

// The heatmap picture of a scene: a transparent premultiplied ARGB32 image of
// the scene's size in which every one-foot sample inside the zone has a cell
// of its quality's colour. A null image when the scene cannot be drawn (no
// outline, no coverages, no size, too many samples, out of memory).
//
// Pixel for pixel the same picture as `render_heatmap_reference`, much faster:
// samples only visit nearby speakers, inside-ness comes from row crossings, and
// cells are blended straight into the image's scanlines.
QImage render_heatmap_image(const HeatmapScene& scene);

} // namespace divuzez
