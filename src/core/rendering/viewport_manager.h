#pragma once

#include "core/geometry/geometry_utils.h"
#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QObject>
#include <QPointF>
#include <optional>

namespace divuzez {

// Maps the plotter's world coordinates (floor-plan pixels) to the pixels of
// the speaker view and back: screen = world * scale + offset. Frames the
// current zone when it becomes current (70 % of the tighter view dimension),
// keeps it centred when the view is resized, and offers zoom, pan and fit.
//
// The scale is always a positive finite number: any operation that would
// compute something else keeps the previous scale.
class ViewportManager : public QObject {
    Q_OBJECT
public:
    static constexpr double DEFAULT_SCALE = 1.0;
    static constexpr double DEFAULT_OFFSET = 50.0;
    static constexpr double ZONE_FILL = 0.7;
    static constexpr double MIN_ZOOM = 0.1;
    static constexpr double MAX_ZOOM = 10.0;
    static constexpr double MAX_FIT_SCALE = 2.0;

    explicit ViewportManager(QObject* parent = nullptr);

    double scale_factor() const { return scale_factor_; }
    double offset_x() const { return offset_x_; }
    double offset_y() const { return offset_y_; }
    int view_width() const { return view_width_; }
    int view_height() const { return view_height_; }
    std::optional<BoundingBox> current_zone_bounds() const { return zone_bounds_; }
    std::optional<QPointF> current_zone_center() const { return zone_center_; }

    // Direct assignment of the mapping (no signal). A scale that is not a
    // positive finite number, or a non-finite offset, is ignored.
    void set_scale_factor(double scale);
    void set_offset_x(double offset);
    void set_offset_y(double offset);

    QPointF world_to_screen(double x, double y) const;
    QPointF screen_to_world(double x, double y) const;

    // Stores a new widget size; with a zone framed, re-centres it at the same
    // scale. Negative sizes count as 0.
    void set_view_size(int width, int height);

    // Frames a zone: its bounds fill 70 % of the tighter view dimension and its
    // centre goes to the middle of the view. A zone of zero width or height is
    // remembered but keeps the previous mapping. No zone, or a zone without
    // usable points: bounds forgotten, false, no signal.
    bool set_zone(const std::optional<ZoneRecord>& zone);

    // Zooms out (never in) so that the framed zone plus a margin fits the
    // view. False when no zone is framed.
    bool fit_zone_to_view(double margin_pixels = 50.0);

    // Zoom about the framed zone's centre, limited to MIN_ZOOM ... MAX_ZOOM.
    // A factor that is not a positive finite number is ignored.
    void zoom_in(double factor = 1.2);
    void zoom_out(double factor = 1.2);

    // Moves the world origin by a number of screen pixels.
    void pan(double delta_x, double delta_y);

    // Scale 1, offsets (50, 50), no zone.
    void reset_viewport();

    // The zone's extent and its middle; nothing for a zone without usable points.
    static std::optional<BoundingBox> calculate_zone_bounds(const ZoneRecord& zone);
    static std::optional<QPointF> calculate_zone_center(const ZoneRecord& zone);

    // Whether a world point lands within the view grown by `margin` pixels
    // (edges included).
    bool is_point_visible(double x, double y, double margin = 0.0) const;

    // The world rectangle the view shows.
    BoundingBox get_visible_world_bounds() const;

    // scale_factor, offset_x, offset_y, view_width, view_height, zone_bounds
    // ([min x, min y, max x, max y] or null) and zone_center ([x, y] or null).
    Json get_viewport_info() const;

signals:
    void viewport_changed();

private:
    void center_zone();
    bool apply_scale(double scale);

    double scale_factor_ = DEFAULT_SCALE;
    double offset_x_ = DEFAULT_OFFSET;
    double offset_y_ = DEFAULT_OFFSET;
    int view_width_ = 800;
    int view_height_ = 600;
    std::optional<BoundingBox> zone_bounds_;
    std::optional<QPointF> zone_center_;
};

} // namespace divuzez
