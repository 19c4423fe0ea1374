/*
 * Lays speakers out over a zone on a regular grid. plan_layout does the work: it derives a spacing
 * in feet, converts it to world units, asks the layout grid for candidate points and keeps those
 * inside the outline. preview_layout and generate_layout both run that plan, so for the same input
 * the count matches the positions. The zone and profile come from the caller; the acoustic grid
 * manager is used only for its scale manager and its static spacing formula.
 */
#include "core/plotter/auto_layout_manager.h"

#include "core/geometry/geometry_utils.h"
#include "core/geometry/scale_manager.h"
#include "core/plotter/acoustic_grid_manager.h"
#include "core/plotter/json_fields.h"
#include "core/plotter/layout_grid.h"
#include "core/plotter/speaker_layout.h"
#include "core/support/formatting.h"
#include "core/support/logger.h"

#include <QLocale>
#include <cmath>
#include <numbers>

namespace divuzez {

// The refusal message in plan_layout quotes MAX_POSITIONS while the layout grid has its own limit,
// so the two must change together or the message would give a wrong number.
static_assert(AutoLayoutManager::MAX_POSITIONS == layout_grid::MAX_CANDIDATES,
              "the layout grid refuses exactly what the automatic layout caps");

namespace {

const Logger& logger() {
    static const Logger log = get_logger("auto_layout_manager");
    return log;
}

// Used when the zone has no pendant_height. AcousticGridManager puts pendants at a fixed 8 ft
// instead, so the two classes can reach different radii for the same zone.
constexpr double DEFAULT_PENDANT_HEIGHT = 9.0;

double zone_number(const ZoneRecord& zone, std::string_view key, double fallback) {
    return json_fields::number_or(zone.json(), key, fallback);
}

// The zone's vertices that are finite points.
std::vector<QPointF> usable_outline(const ZoneRecord& zone) {
    std::vector<QPointF> outline;
    for (const QPointF& point : zone.points()) {
        // A dropped vertex joins its neighbours directly: a four-cornered zone with one bad corner
        // is laid out as a triangle.
        if (std::isfinite(point.x()) && std::isfinite(point.y()))
            outline.push_back(point);
    }
    return outline;
}

// The mean of the corners, not the centre of the area: extra vertices along one side pull it
// towards that side. The outline must not be empty, which plan_layout ensures by asking for 3
// points first.
QPointF vertex_mean(const std::vector<QPointF>& outline) {
    QPointF sum;
    for (const QPointF& point : outline)
        sum += point;
    return sum / static_cast<double>(outline.size());
}

} // namespace

const std::vector<OverlapPreset>& AutoLayoutManager::overlap_presets() {
    // A negative overlap leaves gaps between the coverage circles. For a radius of 4 ft, Wide
    // gives 2 × 4 × 1.25 = 10 ft, Minimal 8 ft with circles that just touch, and Max 4 ft.
    static const std::vector<OverlapPreset> presets{
        {"Wide", -25.0}, {"Minimal", 0.0}, {"Standard", 15.0}, {"Dense", 25.0}, {"Max", 50.0}};
    return presets;
}

AutoLayoutManager::AutoLayoutManager(const AcousticGridManager* acoustic_grid_manager)
    : acoustic_grid_manager_(acoustic_grid_manager) {}

double AutoLayoutManager::get_coverage_radius_ft(const SpeakerProfile& profile,
                                                 const ZoneRecord& zone) {
    const double speaker_height = profile.model_type == speaker_layout::TYPE_PENDANT
                                      ? zone_number(zone, "pendant_height", DEFAULT_PENDANT_HEIGHT)
                                      : zone.ceiling_height();
    double listener =
        zone_number(zone, "listener_height", AcousticGridManager::DEFAULT_LISTENER_HEIGHT);
    // A stored height of 0 counts as not given and becomes 5.5 ft, whereas AcousticGridManager
    // would take the 0 as it stands.
    if (listener == 0.0)
        listener = AcousticGridManager::DEFAULT_LISTENER_HEIGHT;
    const double coverage_height = std::max(speaker_height - listener, 1.0);
    double dispersion = profile.dispersion_angle_h;
    if (!(dispersion > 0.0 && dispersion <= 180.0))
        dispersion = 90.0;
    return coverage_height * std::tan(dispersion / 2.0 * std::numbers::pi / 180.0);
}

double AutoLayoutManager::spacing_ft(const SpeakerProfile& profile, const ZoneRecord& zone,
                                     std::optional<double> overlap_pct) {
    const double radius = get_coverage_radius_ft(profile, zone);
    double ideal = 0.0;
    if (overlap_pct && std::isfinite(*overlap_pct)) {
        // Only the upper end is limited, so that negative overlaps can widen the grid: 80% is
        // treated as 50%, but −25% stays and gives 2.5 times the radius.
        const double overlap = std::min(MAX_OVERLAP, *overlap_pct / 100.0);
        ideal = 2.0 * radius * (1.0 - overlap);
    } else {
        ideal = AcousticGridManager::calculate_ideal_speaker_spacing(profile, zone);
    }
    // The lower limit is applied last and wins over the 50 ft maximum. With a radius of 200 ft the
    // ideal is cut to 50 ft, but 0.3 × 200 raises the result to 60 ft.
    return std::max(std::max(MIN_SPACING_RADIUS_FACTOR * radius, MIN_LAYOUT_SPACING_FT),
                    std::min(ideal, AcousticGridManager::MAX_SPACING_FT));
}

std::optional<LayoutPlan>
AutoLayoutManager::plan_layout(const ZoneRecord& zone, const SpeakerProfile& profile,
                               const QString& grid_type, std::optional<double> overlap_pct,
                               const QString& layout_method, QString* reason) const {
    // Sends each refusal through one place, so the log and the caller get the same text. On
    // success `reason` is not touched, so callers must test the returned plan, not the text.
    const auto refuse = [&](const QString& why) {
        LOG_WARNING(logger(), "Cannot lay out zone {}: {}", zone.name_or("Unnamed"), why);
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    const std::vector<QPointF> outline = usable_outline(zone);
    if (outline.size() < 3)
        return refuse(QStringLiteral("it has no outline of at least 3 points"));
    LayoutPlan plan;
    plan.spacing_ft = spacing_ft(profile, zone, overlap_pct);
    // Written as a negated comparison so that a NaN spacing, for example from a NaN height, is
    // refused too.
    if (!(plan.spacing_ft > 0.0) || !std::isfinite(plan.spacing_ft))
        return refuse(QStringLiteral("no valid speaker spacing"));
    const ScaleManager* scale =
        acoustic_grid_manager_ ? acoustic_grid_manager_->scale_manager() : nullptr;
    plan.spacing_px = scale ? scale->feet_to_pixels(plan.spacing_ft)
                            : plan.spacing_ft * ScaleManager::DEFAULT_SCALE;
    // Checked again after the conversion, because the result now also depends on the scale and
    // must be a usable grid pitch.
    if (!(plan.spacing_px > 0.0) || !std::isfinite(plan.spacing_px))
        return refuse(QStringLiteral("a spacing of %1 ft has no size in pixels")
                          .arg(format::fixed(plan.spacing_ft, 2)));

    const bool hex = grid_type == GRID_HEX;
    const bool centroid = layout_method == LAYOUT_CENTROID;
    const BoundingBox box = get_bounding_box(outline);
    const auto candidates =
        centroid ? layout_grid::around_centre(box, vertex_mean(outline), plan.spacing_px, hex)
        : hex    ? layout_grid::hex_in_box(box, plan.spacing_px)
                 : layout_grid::square_in_box(box, plan.spacing_px);
    if (!candidates) {
        return refuse(QStringLiteral("at a spacing of %1 ft it would need more than %2 speaker "
                                     "positions, the most the automatic layout places")
                          .arg(format::fixed(plan.spacing_ft, 2),
                               QLocale(QLocale::English).toString(MAX_POSITIONS)));
    }
    // The limit was applied to the candidates before this filter, so a narrow slanting zone can be
    // refused although few points would fall inside it. The candidate order is kept.
    for (const QPointF& point : *candidates) {
        if (point_inside_polygon(point, outline))
            plan.positions.push_back(point);
    }
    LOG_INFO(logger(),
             "AutoLayoutManager: {}/{} grid → {} inside zone ({:.1f} ft / {:.1f} px spacing)",
             hex ? GRID_HEX : GRID_RECT, centroid ? LAYOUT_CENTROID : LAYOUT_BBOX,
             plan.positions.size(), plan.spacing_ft, plan.spacing_px);
    return plan;
}

std::pair<int, double> AutoLayoutManager::preview_layout(const ZoneRecord* zone,
                                                         const SpeakerProfile* profile,
                                                         const QString& grid_type,
                                                         std::optional<double> overlap_pct,
                                                         const QString& layout_method) const {
    if (!zone || !profile)
        return {0, 0.0};
    const auto plan = plan_layout(*zone, *profile, grid_type, overlap_pct, layout_method);
    if (!plan)
        return {0, 0.0};
    // A plan with no point inside the zone returns 0 with its real spacing, which tells it apart
    // from the (0, 0.0) of a refusal. The cast fits, as positions never outnumber the capped
    // candidates.
    return {static_cast<int>(plan->positions.size()), plan->spacing_ft};
}

std::vector<QPointF> AutoLayoutManager::generate_layout(const ZoneRecord* zone,
                                                        const SpeakerProfile* profile,
                                                        const QString& grid_type,
                                                        std::optional<double> overlap_pct,
                                                        const QString& layout_method) const {
    if (!zone || !profile) {
        LOG_WARNING(logger(), "Cannot lay out speakers without a zone and a profile");
        return {};
    }
    auto plan = plan_layout(*zone, *profile, grid_type, overlap_pct, layout_method);
    // A refused plan and a plan without points both end as an empty vector; callers that need the
    // difference must use plan_layout.
    return plan ? std::move(plan->positions) : std::vector<QPointF>{};
}

} // namespace divuzez
