#pragma once

#include "core/geometry/scale_manager.h"
#include "core/rendering/spl_figures.h"
#include "core/rendering/spl_image.h"
#include "core/rendering/spl_scene.h"
#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <optional>

namespace divuzez {

// What the sound level display of one zone shows.
struct SplDisplay {
    std::optional<SplFigures> figures;
    SplRamp ramp;
    double resolution_ft = 1.0;
    // Why there is no map (no speakers, no outline, ...); empty with a map.
    QString error;
};

// The predicted sound level of one zone for display and reports: the map,
// its figures and a translucent picture of it over the floor plan. The map is
// recomputed only when what it is computed from changes (outline, speaker
// positions and values, heights, scale), so repaints between edits are cheap.
class SplRenderer {
public:
    // Samples a map may have before its grid is made coarser than 1 ft, so
    // that a very large zone still updates at interactive speed.
    static constexpr double MAX_DISPLAY_SAMPLES = 250000.0;
    static constexpr int MAP_ALPHA = 150;

    explicit SplRenderer(const ScaleManager& scale_manager);

    // Disabling also drops the cached map.
    void set_enabled(bool enabled);
    bool is_enabled() const { return enabled_; }

    // Brings the map up to date with a zone and its speaker records (id ->
    // record); true when what display() says changed.
    bool update(const ZoneRecord& zone, const Json& speakers);
    const SplDisplay& display() const { return display_; }

    // Draws the map in world coordinates (floor-plan pixels), clipped to the
    // zone's outline; nothing without a map.
    void draw(QPainter& painter) const;

    // The grid a zone is mapped at: 1 ft, or coarser in half-foot steps when
    // the zone's extent would need more than MAX_DISPLAY_SAMPLES samples.
    static double resolution_for(const ZoneRecord& zone, double pixels_per_foot);

private:
    void clear();

    const ScaleManager& scale_manager_;
    bool enabled_ = false;
    std::optional<SplScene> scene_;
    SplDisplay display_;
    QImage image_;
    QRectF image_rect_;
    QPainterPath outline_;
};

} // namespace divuzez
