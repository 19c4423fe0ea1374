#pragma once

#include "core/acoustics/speaker_profile.h"
#include "core/zones/zone_record.h"

#include <QPointF>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace divuzez {

class AcousticGridManager;

// One automatic layout: the points inside the zone in candidate order and
// the spacing they were laid out with.
struct LayoutPlan {
    std::vector<QPointF> positions; // world units
    double spacing_ft = 0.0;
    double spacing_px = 0.0;
};

// A named coverage overlap offered by the layout dialog and the zone panel.
struct OverlapPreset {
    QString label;
    double overlap_pct;
};

// Fills a zone with speakers of one profile on a square or hexagonal grid,
// anchored on the zone's bounding box or on the mean of its vertices, and
// keeps the grid points that fall inside the zone's outline. A grid of more
// than MAX_POSITIONS points is refused before it is built, so one oversized
// zone cannot exhaust memory or flood the output.
class AutoLayoutManager {
public:
    static inline const QString GRID_RECT = "rect";
    static inline const QString GRID_HEX = "hex";
    static inline const QString LAYOUT_BBOX = "bbox";
    static inline const QString LAYOUT_CENTROID = "centroid";
    static constexpr double STANDARD_OVERLAP_PCT = 15.0;
    // Spacing limits of the automatic layout (feet).
    static constexpr double MIN_LAYOUT_SPACING_FT = 4.0;
    static constexpr double MIN_SPACING_RADIUS_FACTOR = 0.3;
    static constexpr double MAX_OVERLAP = 0.5;
    static constexpr int MAX_POSITIONS = 100'000;

    // "Wide", "Minimal", "Standard" (the default), "Dense", "Max".
    static const std::vector<OverlapPreset>& overlap_presets();

    explicit AutoLayoutManager(const AcousticGridManager* acoustic_grid_manager);

    // (count, spacing in feet); (0, 0.0) when nothing can be laid out.
    std::pair<int, double> preview_layout(const ZoneRecord* zone, const SpeakerProfile* profile,
                                          const QString& grid_type = GRID_RECT,
                                          std::optional<double> overlap_pct = std::nullopt,
                                          const QString& layout_method = QString()) const;
    // The speaker positions (world units), possibly none.
    std::vector<QPointF> generate_layout(const ZoneRecord* zone, const SpeakerProfile* profile,
                                         const QString& grid_type = GRID_RECT,
                                         std::optional<double> overlap_pct = std::nullopt,
                                         const QString& layout_method = QString()) const;
    // Positions and spacing together; nothing when the zone has no usable
    // outline, the spacing cannot be worked out or the grid would exceed
    // MAX_POSITIONS. The reason is logged and, when asked, put in `reason`.
    // Any grid type other than "hex" is the square grid; any method other
    // than "centroid" is the bounding-box method.
    std::optional<LayoutPlan> plan_layout(const ZoneRecord& zone, const SpeakerProfile& profile,
                                          const QString& grid_type,
                                          std::optional<double> overlap_pct,
                                          const QString& layout_method,
                                          QString* reason = nullptr) const;

    // Coverage radius (feet) at listener height for the layout's spacing.
    static double get_coverage_radius_ft(const SpeakerProfile& profile, const ZoneRecord& zone);
    // Spacing (feet) for an overlap in percent; without one the acoustic
    // grid's own spacing for the zone is the starting point.
    static double spacing_ft(const SpeakerProfile& profile, const ZoneRecord& zone,
                             std::optional<double> overlap_pct);

private:
    const AcousticGridManager* acoustic_grid_manager_;
};

} // namespace divuzez
