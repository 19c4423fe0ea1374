#pragma once

#include "core/geometry/scale_manager.h"
#include "core/rendering/heatmap_scene.h"
#include "core/rendering/viewport_manager.h"
#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QImage>
#include <QPainter>
#include <optional>

namespace divuzez {

// The coverage heatmap of the current zone: one sample per foot of floor,
// coloured from red (no speaker reaches it) to green (right under a speaker),
// rendered as a picture of the view's size and cached until what it was drawn
// from changes.
class HeatmapRenderer {
public:
    static constexpr double SAMPLE_SPACING_FT = HEATMAP_SAMPLE_SPACING_FT;

    explicit HeatmapRenderer(const ScaleManager& scale_manager);

    // Disabling also drops the cached picture.
    void set_enabled(bool enabled);
    bool is_enabled() const { return enabled_; }

    void invalidate_cache();

    // Draws the heatmap with its top-left corner at the painter's origin. The
    // painter is in widget (screen) coordinates; `speakers` is the zone's map
    // of speaker records; `scale_factor` is the viewport's scale (it sets the
    // cell size). Draws nothing when disabled, without a zone or outline, or
    // when no speaker has a position.
    void draw_heatmap(QPainter& painter, const std::optional<ZoneRecord>& zone,
                      const Json& speakers, const ViewportManager& viewport, double scale_factor);

    // The picture drawn last, null when there is none.
    const QImage& cached_image() const { return cached_image_; }

    // What a picture would be computed from now.
    HeatmapScene scene_for(const ZoneRecord& zone, const Json& speakers,
                           const ViewportManager& viewport, double scale_factor) const;

private:
    const ScaleManager& scale_manager_;
    bool enabled_ = false;
    QImage cached_image_;
    std::optional<HeatmapScene> cache_key_;
};

} // namespace divuzez
