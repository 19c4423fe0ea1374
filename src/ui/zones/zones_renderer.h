#pragma once

#include "core/support/logger.h"
#include "core/zones/zone_record.h"

#include <QRectF>
#include <optional>

class QPainter;

namespace divuzez {

class ZonesCanvas;

// Paints one frame of the zones canvas in canvas pixels (the painter is
// already scaled by the zoom): floor plan, grid, zones with labels, editable
// vertices, the zone being drawn and the calibration overlay. The screen, the
// image and PDF export and the project thumbnail all use it.
class ZonesRenderer {
public:
    static constexpr int LABEL_WIDTH = 140;
    static constexpr int LABEL_HEIGHT = 20;

    explicit ZonesRenderer(const ZonesCanvas& canvas);

    // `visible_area` (canvas pixels) limits the grid only.
    void render_all(QPainter& painter, const QRectF& visible_area) const;

    void draw_background(QPainter& painter) const;
    void draw_grid(QPainter& painter, const QRectF& visible_area) const;
    // Zones whose outline and label lie outside `drawn_area` (canvas pixels)
    // are skipped; no area means everything is drawn.
    void draw_zones(QPainter& painter, std::optional<QRectF> drawn_area = std::nullopt) const;
    void draw_zone_label(QPainter& painter, const ZoneRecord& zone, int index) const;
    void draw_editable_points(QPainter& painter,
                              std::optional<QRectF> drawn_area = std::nullopt) const;
    void draw_current_drawing(QPainter& painter) const;
    void draw_calibration_elements(QPainter& painter) const;

    // "{name} ({target_spl}dB)" with the room name and ceiling height when set.
    static QString zone_label_text(const ZoneRecord& zone, int index);

private:
    template <typename Step> void guarded(const char* what, Step&& step) const;

    const ZonesCanvas& canvas_;
    Logger log_;
};

} // namespace divuzez
