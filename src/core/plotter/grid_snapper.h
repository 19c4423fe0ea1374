#pragma once

#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

namespace divuzez {

class AcousticGridManager;

// Grid lines of the acoustic grid within a rectangle, world units.
struct GridLines {
    std::vector<double> vertical;   // x of each vertical line
    std::vector<double> horizontal; // y of each horizontal line
    double grid_size = 0.0;         // the pitch
};

// The spacing as feet and whole inches, e.g. 7'-8"; never 12 inches.
QString format_feet_inches(double feet);

// Pulls points onto the square acoustic grid. The grid's pitch is the ideal
// spacing at the current scale and its lines lie on whole multiples of the
// pitch, so the grid is anchored at the world origin (the floor plan's
// top-left corner), not at a zone.
class GridSnapper {
public:
    // Refuses to list more lines than this per direction (a pitch far too
    // small for the area asked about).
    static constexpr int MAX_LINES = 10000;

    explicit GridSnapper(const AcousticGridManager* grid_manager);

    void set_enabled(bool enabled) { enabled_ = enabled; }
    bool is_active() const { return enabled_; }

    // The nearest grid point (halves go to the even multiple); the point
    // unchanged when snapping is off or there is no grid.
    QPointF snap_to_grid(double x, double y) const;
    // The nearest grid point whether or not snapping is on; nothing without a grid.
    std::optional<QPointF> get_nearest_grid_point(double x, double y) const;
    // The lines on multiples of the pitch within the bounds (inclusive);
    // nothing without a grid or when there would be more than MAX_LINES.
    std::optional<GridLines> get_grid_lines_in_bounds(double min_x, double min_y, double max_x,
                                                      double max_y) const;
    // The spacing as feet and inches, or "Not configured" without a grid.
    QString format_grid_size() const;

private:
    std::optional<double> pitch() const;

    const AcousticGridManager* grid_manager_;
    bool enabled_ = true;
};

} // namespace divuzez
