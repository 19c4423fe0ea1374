#pragma once

#include "core/geometry/scale_manager.h"
#include "core/rendering/spl_figures.h"
#include "core/rendering/spl_image.h"
#include "core/rendering/spl_map_job.h"
#include "core/rendering/spl_scene.h"
#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <memory>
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
// computed off the interface thread (SplMapJob) only when what it is computed
// from changes (outline, speaker positions and values, heights, scale); until
// it is ready the previous map stays on show, and a newer change stops a
// computation that has become stale.
class SplRenderer : public QObject {
    Q_OBJECT

public:
    // Samples a map may have before its grid is made coarser than 1 ft, so
    // that a very large zone still updates at interactive speed.
    static constexpr double MAX_DISPLAY_SAMPLES = 250000.0;
    static constexpr int MAP_ALPHA = 150;

    explicit SplRenderer(const ScaleManager& scale_manager, QObject* parent = nullptr);

    // Disabling also drops the map and stops its computation.
    void set_enabled(bool enabled);
    bool is_enabled() const { return enabled_; }

    // Brings the display in line with a zone and its speaker records (id ->
    // record): starts a computation when the map is out of date, and says why
    // there is none at once. True when display() changed now; a computed map
    // arrives later with display_changed.
    bool update(const ZoneRecord& zone, const Json& speakers);
    // The same, computing the map here and now (for reports, which need the
    // figures before they go on); sends no display_changed.
    void update_now(const ZoneRecord& zone, const Json& speakers);
    const SplDisplay& display() const { return display_; }
    // Whether a map is being computed, and how far it is (0 to 1).
    bool is_computing() const { return job_.is_running(); }
    // Whether a map is on show (the previous one while the next is computed).
    bool has_map() const { return shown_ && !shown_->image.isNull(); }
    double progress() const { return job_.progress(); }

    // Draws the map in world coordinates (floor-plan pixels), clipped to the
    // zone's outline; nothing without a map.
    void draw(QPainter& painter) const;

    // The grid a zone is mapped at: 1 ft, or coarser in half-foot steps when
    // the zone's extent would need more than MAX_DISPLAY_SAMPLES samples.
    static double resolution_for(const ZoneRecord& zone, double pixels_per_foot);

signals:
    // A computed map replaced the one shown.
    void display_changed();

private:
    void clear();
    // Whether the display says why there is no map; else the scene to map.
    std::optional<SplScene> scene_or_error(const ZoneRecord& zone, const Json& speakers,
                                           bool& display_changed);
    void install(const std::shared_ptr<const SplMapResult>& result);
    void show_result(const std::shared_ptr<const SplMapResult>& result);

    const ScaleManager& scale_manager_;
    bool enabled_ = false;
    SplMapJob job_;
    // The scene last asked for, and the result on show.
    std::optional<SplScene> requested_;
    double requested_pixels_per_foot_ = 0.0;
    std::shared_ptr<const SplMapResult> shown_;
    SplDisplay display_;
    QRectF image_rect_;
    QPainterPath outline_;
};

} // namespace divuzez
