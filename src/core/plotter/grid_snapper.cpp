/*
 * Turns the acoustic spacing into a grid anchored at the world origin. Snapped points and grid
 * lines are both whole multiples of the same pitch, so they coincide. The pitch is read from the
 * grid manager on each call and not stored, so it follows changes of zone, profile and scale.
 */
#include "core/plotter/grid_snapper.h"

#include "core/plotter/acoustic_grid_manager.h"
#include "core/support/formatting.h"
#include "core/support/logger.h"

#include <cmath>

namespace divuzez {

namespace {

const Logger& logger() {
    static const Logger log = get_logger("grid_snapper");
    return log;
}

double snap_value(double value, double pitch) {
    // With a pitch of 20, 47 becomes 2.35, rounds to 2 and snaps to 40; 53 becomes 2.65 and snaps
    // to 60.
    return format::round_half_even(value / pitch) * pitch;
}

// Multiples k·pitch with min ≤ k·pitch ≤ max; false when there would be too many.
bool lines_between(double min, double max, double pitch, std::vector<double>& out) {
    const double first = std::floor(min / pitch);
    const double last = std::floor(max / pitch);
    // Counted in doubles before anything is added, so a tiny pitch can neither overflow an integer
    // nor fill memory.
    if (last - first + 1 > GridSnapper::MAX_LINES)
        return false;
    for (double k = first; k <= last; ++k) {
        const double value = k * pitch;
        // The first multiple can lie below the range: for 25 to 47 at a pitch of 10, k runs from 2
        // to 4, 20 is dropped, and 30 and 40 are kept.
        if (value >= min && value <= max)
            out.push_back(value);
    }
    return true;
}

} // namespace

QString format_feet_inches(double feet) {
    if (!std::isfinite(feet) || feet < 0.0)
        return "Not configured";
    long long whole_feet = static_cast<long long>(std::trunc(feet));
    // Example: 7.65 ft leaves 0.65 × 12 = 7.8 inches, which rounds to 8 and reads 7'-8".
    const double inches = (feet - static_cast<double>(whole_feet)) * 12.0;
    int whole_inches = 0;
    if (inches < 0.5)
        whole_inches = 0;
    else if (std::abs(inches - 6.0) <= 0.5)
        whole_inches = 6;
    else
        whole_inches = static_cast<int>(format::round_half_even(inches));
    // Rounding can reach a full foot: 7.97 ft leaves 11.64 inches, which rounds to 12 and must
    // read 8'-0", not 7'-12".
    if (whole_inches >= 12) {
        ++whole_feet;
        whole_inches = 0;
    }
    return QString("%1'-%2\"").arg(whole_feet).arg(whole_inches);
}

GridSnapper::GridSnapper(const AcousticGridManager* grid_manager) : grid_manager_(grid_manager) {}

std::optional<double> GridSnapper::pitch() const {
    const auto pitch = grid_manager_ ? grid_manager_->get_ideal_spacing_pixels() : std::nullopt;
    // Other methods divide by the pitch, so zero, negative and non-finite values are treated as no
    // grid.
    if (!pitch || !std::isfinite(*pitch) || *pitch <= 0.0)
        return std::nullopt;
    return pitch;
}

QPointF GridSnapper::snap_to_grid(double x, double y) const {
    if (!enabled_)
        return QPointF(x, y);
    const auto point = get_nearest_grid_point(x, y);
    if (!point) {
        LOG_WARNING(logger(), "No acoustic grid to snap to; point left unchanged");
        return QPointF(x, y);
    }
    return *point;
}

std::optional<QPointF> GridSnapper::get_nearest_grid_point(double x, double y) const {
    // Does not look at enabled_; only snap_to_grid respects that switch.
    const auto p = pitch();
    if (!p || !std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return QPointF(snap_value(x, *p), snap_value(y, *p));
}

std::optional<GridLines> GridSnapper::get_grid_lines_in_bounds(double min_x, double min_y,
                                                               double max_x, double max_y) const {
    const auto p = pitch();
    if (!p)
        return std::nullopt;
    for (const double bound : {min_x, min_y, max_x, max_y}) {
        if (!std::isfinite(bound))
            return std::nullopt;
    }
    GridLines lines;
    lines.grid_size = *p;
    // If either direction has too many lines the whole result is dropped, so callers never get
    // half a grid.
    if (!lines_between(min_x, max_x, *p, lines.vertical) ||
        !lines_between(min_y, max_y, *p, lines.horizontal)) {
        LOG_WARNING(logger(), "Acoustic grid pitch {:.3f} is too fine to draw", *p);
        return std::nullopt;
    }
    return lines;
}

QString GridSnapper::format_grid_size() const {
    // Uses the spacing in feet, not the pitch, so the text does not change with the scale.
    const auto spacing = grid_manager_ ? grid_manager_->get_ideal_spacing() : std::nullopt;
    if (!spacing)
        return "Not configured";
    return format_feet_inches(*spacing);
}

} // namespace divuzez
