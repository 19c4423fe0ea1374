/*
 * Prepares the speakers of a scene for fast summing and answers the geometric questions of the
 * cut. The constructor works out each speaker's constants, then the sorted list of distinct
 * groups, then each speaker's group number; the tree comes last because its moments are summed by
 * that number. Building the tree gives each speaker a level-0 cell, sorts the speakers so that
 * each cell is one run, and lists the cells with their moments. Group lookup, cell geometry and
 * the far tests work without the tree.
 */
#include "core/rendering/spl_source_index.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace divuzez {

namespace {

constexpr double LN10_OVER_10 = std::numbers::ln10 / 10.0;
constexpr double SQUARE_METRES_PER_SQUARE_FOOT = SPL_FEET_TO_METRES * SPL_FEET_TO_METRES;
constexpr double MIN_DISTANCE_SQUARED_M2 = SPL_MIN_DISTANCE_M * SPL_MIN_DISTANCE_M;
// Cell coordinates are kept within this, so that a speaker a file puts at an
// absurd position shares an edge cell instead of overflowing.
constexpr double COORDINATE_LIMIT = 1099511627776.0; // 2^40
// Coordinates limited to 2^40 become -1, 0 or 1 when shifted down 40 levels, so higher levels
// would have next to nothing left to merge.
constexpr int MAX_TOP_LEVEL = 40;

double squared(double v) {
    return v * v;
}

// Compares squares, so no root is taken. The second condition matters for small reaches: a box of
// one sample has diagonal 0 and so asks no distance of a speaker, yet u must still be at least
// about 0.108 ft^2 for the power to be convex.
bool far_enough(double nearest_squared, double reach) {
    return nearest_squared >= reach * reach && nearest_squared >= spl_convex_from_ft2();
}

// Nearest and farthest squared distances between two boxes.
double nearest_squared(const SplBox& a, const SplBox& b) {
    return squared(std::max({a.x0 - b.x1, 0.0, b.x0 - a.x1})) +
           squared(std::max({a.y0 - b.y1, 0.0, b.y0 - a.y1}));
}

} // namespace

// Gets power and slope together: the off-axis factor over the squared distance in metres, and its
// derivative by the quotient rule. The drop must be above 0, since it is a divisor when u is 0.
// For u = 0 and a drop of 5 ft the power is 1 / (25 * 0.0929), about 0.43.
SplPowerSlope spl_unit_power(const SplSourceGroup& group, double u) {
    const double d = group.drop;
    const double spread = (u + d * d) * SQUARE_METRES_PER_SQUARE_FOOT;
    const double distance_squared = std::max(spread, MIN_DISTANCE_SQUARED_M2);
    const double r = std::sqrt(u);
    const double theta = std::atan2(r, d);
    const double exponent = -group.loss_per_rad2 * theta * theta;
    const bool capped = exponent <= -SPL_MAX_OFF_AXIS_LOSS_DB;
    const double off_axis =
        std::exp((capped ? -SPL_MAX_OFF_AXIS_LOSS_DB : exponent) * LN10_OVER_10);
    SplPowerSlope result;
    result.power = off_axis / distance_squared;
    // d theta / du = d / (2 sqrt(u) (u + d^2)); theta / sqrt(u) tends to 1 / d.
    const double theta_per_r = r > 0.0 ? theta / r : 1.0 / d;
    // Chain rule through theta^2, whose factor 2 cancels the 2 in d theta / du. A capped loss is
    // constant, so its slope is 0.
    const double off_axis_slope =
        capped ? 0.0
               : off_axis * LN10_OVER_10 * -group.loss_per_rad2 * theta_per_r * d / (u + d * d);
    // On the distance floor the divisor no longer depends on u, and its part of the slope vanishes
    // too.
    const double spread_slope =
        spread > MIN_DISTANCE_SQUARED_M2 ? SQUARE_METRES_PER_SQUARE_FOOT : 0.0;
    result.slope = (off_axis_slope * distance_squared - off_axis * spread_slope) /
                   (distance_squared * distance_squared);
    return result;
}

double spl_source_power(const SplPreparedSource& s, double u) {
    const double distance_squared =
        std::max((u + s.drop * s.drop) * SQUARE_METRES_PER_SQUARE_FOOT, MIN_DISTANCE_SQUARED_M2);
    const double theta = std::atan2(std::sqrt(u), s.drop);
    // Losses are negative here, so the maximum limits them: -30 dB becomes -24 dB.
    const double loss_db = std::max(-s.loss_per_rad2 * theta * theta, -SPL_MAX_OFF_AXIS_LOSS_DB);
    return s.gain * std::exp(loss_db * LN10_OVER_10) / distance_squared;
}

double spl_convex_from_ft2() {
    return MIN_DISTANCE_SQUARED_M2 / SQUARE_METRES_PER_SQUARE_FOOT;
}

// Needs a positive power and dispersion. For 90 degrees per_radian is about 1.273 and the
// coefficient about 9.73, which at 45 degrees off axis (0.785 rad) gives back 6 dB. The group
// stays 0 until group_of() fills it in.
SplPreparedSource SplSourceIndex::prepare(const SplSource& source) {
    const double per_radian = 2.0 * (180.0 / std::numbers::pi) / source.dispersion_deg;
    SplPreparedSource s;
    s.x = source.x_ft;
    s.y = source.y_ft;
    s.drop = source.drop_ft;
    s.gain = std::pow(10.0, (source.sensitivity_db + 10.0 * std::log10(source.power_w)) / 10.0);
    s.loss_per_rad2 = 6.0 * per_radian * per_radian;
    return s;
}

SplSourceIndex::SplSourceIndex(const SplScene& scene, double cell_ft, bool tree)
    : origin_x_(scene.origin_x_ft), origin_y_(scene.origin_y_ft), cell_ft_(cell_ft) {
    const double extent =
        static_cast<double>(std::max(scene.columns, scene.rows)) * scene.resolution_ft;
    // Finds the lowest level whose cell spans the grid's longer side: with 8 ft cells and 100 ft,
    // level 4 at 128 ft. Speakers off the grid may still need further top cells.
    while (top_level_ < MAX_TOP_LEVEL && cell_ft_ * std::ldexp(1.0, top_level_) < extent)
        ++top_level_;

    sources_.reserve(scene.sources.size());
    for (const SplSource& source : scene.sources)
        sources_.push_back(prepare(source));

    // Groups: the distinct (drop, coefficient) pairs.
    std::vector<std::pair<double, double>> kinds;
    for (const SplPreparedSource& s : sources_)
        kinds.emplace_back(s.drop, s.loss_per_rad2);
    // Sorting brings duplicates together for unique() and is what the binary search in group_of()
    // relies on.
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    for (const auto& [drop, loss] : kinds)
        groups_.push_back({drop, loss});
    // Each pair was just taken from these speakers, so the search finds it and the result needs no
    // check.
    for (SplPreparedSource& s : sources_)
        group_of(s, s.group);
    if (tree)
        build_tree();
}

void SplSourceIndex::build_tree() {
    // A second run would append every speaker's coordinates and cells again.
    if (tree_built_)
        return;
    tree_built_ = true;
    columns_.reserve(sources_.size());
    rows_.reserve(sources_.size());
    for (const SplPreparedSource& s : sources_) {
        columns_.push_back(cell_coordinate(s.x, origin_x_));
        rows_.push_back(cell_coordinate(s.y, origin_y_));
    }
    sorted_.resize(sources_.size());
    for (uint32_t i = 0; i < sorted_.size(); ++i)
        sorted_[i] = i;
    // By top cell, then in Z order within it (rows before columns at the
    // highest bit where two cells differ), so that every cell of the tree
    // holds one contiguous run of speakers.
    const int top = top_level_;
    std::sort(sorted_.begin(), sorted_.end(), [this, top](uint32_t a, uint32_t b) {
        const int64_t ca = columns_[a];
        const int64_t cb = columns_[b];
        const int64_t ra = rows_[a];
        const int64_t rb = rows_[b];
        // Different top cells order by the plain coordinates just as by the shifted ones. Past
        // this point the coordinates agree from bit `top` upwards, so the XORs below have no sign
        // bit set even for negative coordinates.
        if ((ca >> top) != (cb >> top) || (ra >> top) != (rb >> top))
            return (ca >> top) != (cb >> top) ? ca < cb : ra < rb;
        const auto column_bits = static_cast<uint64_t>(ca ^ cb);
        const auto row_bits = static_cast<uint64_t>(ra ^ rb);
        // std::sort is not stable; the index makes the order of speakers within one cell definite.
        if (column_bits == 0 && row_bits == 0)
            return a < b;
        // The row decides unless the column's highest differing bit is above
        // the row's (x < y && x < (x ^ y): the highest bit of x is below y's).
        const bool column_decides = row_bits < column_bits && row_bits < (row_bits ^ column_bits);
        // Row bits 2 and column bits 5 let the column decide (2 < 5 and 2 < 7); row bits 4 and
        // column bits 5 share their highest bit (4 < 1 fails), so the row does.
        return column_decides ? ca < cb : ra < rb;
    });
    build_cells();
}

bool SplSourceIndex::group_of(const SplPreparedSource& s, uint32_t& group) const {
    const SplSourceGroup key{s.drop, s.loss_per_rad2};
    const auto it = std::lower_bound(
        groups_.begin(), groups_.end(), key, [](const SplSourceGroup& a, const SplSourceGroup& b) {
            return std::pair(a.drop, a.loss_per_rad2) < std::pair(b.drop, b.loss_per_rad2);
        });
    // lower_bound stops at the first group not below the key, which may be a different one. On a
    // miss `group` keeps its value.
    if (it == groups_.end() || !(*it == key))
        return false;
    group = static_cast<uint32_t>(it - groups_.begin());
    return true;
}

int64_t SplSourceIndex::cell_coordinate(double value, double origin) const {
    // Rounding down, not towards zero, puts a position 1 ft left of the origin in cell -1 rather
    // than 0.
    const double cell = std::floor((value - origin) / cell_ft_);
    // Clamped before the cast, since converting a double outside the integer's range is undefined.
    return static_cast<int64_t>(std::clamp(cell, -COORDINATE_LIMIT, COORDINATE_LIMIT));
}

// Cells breadth first: the top cells, then the children of each cell in
// turn, appended together so that a cell's children are contiguous. Every
// cell holds one contiguous run of the sorted speakers.
void SplSourceIndex::build_cells() {
    std::vector<SplCellMoments> by_group(groups_.size());
    const auto add_moments = [&](Cell& cell, uint32_t first, uint32_t last) {
        const SplBox box = cell_box(cell.level, cell.column, cell.row);
        const double cx = 0.5 * (box.x0 + box.x1);
        const double cy = 0.5 * (box.y0 + box.y1);
        std::fill(by_group.begin(), by_group.end(), SplCellMoments{});
        for (uint32_t i = first; i < last; ++i) {
            const SplPreparedSource& s = sources_[sorted_[i]];
            SplCellMoments& m = by_group[s.group];
            const double dx = s.x - cx;
            const double dy = s.y - cy;
            // A speaker of gain 2 at (3, 4) from the centre adds 2, (6, 8) and 2 * 25 = 50.
            m.gain += s.gain;
            m.first_x += s.gain * dx;
            m.first_y += s.gain * dy;
            m.second += s.gain * (dx * dx + dy * dy);
        }
        cell.first_moment = static_cast<uint32_t>(moments_.size());
        for (uint32_t g = 0; g < by_group.size(); ++g) {
            // Groups without speakers in this run get no entry, which is why each entry carries
            // its group number.
            if (by_group[g].gain != 0.0) {
                by_group[g].group = g;
                moments_.push_back(by_group[g]);
            }
        }
        cell.moment_count = static_cast<uint32_t>(moments_.size()) - cell.first_moment;
    };
    const auto add_runs = [&](uint32_t first, uint32_t last, int level) {
        for (uint32_t at = first; at < last;) {
            const uint32_t s = sorted_[at];
            // The shift rounds down for negative coordinates too: columns -2 and -1 share parent
            // -1.
            const int64_t column = columns_[s] >> level;
            const int64_t row = rows_[s] >> level;
            uint32_t end = at + 1;
            // Catches the whole cell only because the sort left its speakers next to each other.
            while (end < last && (columns_[sorted_[end]] >> level) == column &&
                   (rows_[sorted_[end]] >> level) == row)
                ++end;
            Cell cell;
            cell.level = level;
            cell.column = column;
            cell.row = row;
            cell.first_source = at;
            cell.source_count = end - at;
            cell.box = cell_box(level, column, row);
            cell.diagonal = cell_diagonal(level);
            add_moments(cell, at, end);
            cells_.push_back(cell);
            at = end;
        }
    };
    add_runs(0, static_cast<uint32_t>(sorted_.size()), top_level_);
    top_count_ = static_cast<uint32_t>(cells_.size());
    // The list grows while it is walked, so its size is read anew at each step.
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (cells_[i].level == 0)
            continue;
        const uint32_t first_child = static_cast<uint32_t>(cells_.size());
        // A copy, since add_runs() may reallocate cells_ and leave a reference dangling; the child
        // range is written through the index for the same reason.
        const Cell parent = cells_[i];
        add_runs(parent.first_source, parent.first_source + parent.source_count, parent.level - 1);
        cells_[i].first_child = first_child;
        cells_[i].child_count = static_cast<uint32_t>(cells_.size()) - first_child;
    }
}

SplBox SplSourceIndex::cell_box(int level, int64_t column, int64_t row) const {
    // Level 1, column 3 of 8 ft cells spans 48 to 64 ft from the origin.
    const double side = cell_ft_ * std::ldexp(1.0, level);
    const double x0 = origin_x_ + static_cast<double>(column) * side;
    const double y0 = origin_y_ + static_cast<double>(row) * side;
    return {x0, y0, x0 + side, y0 + side};
}

double SplSourceIndex::cell_diagonal(int level) const {
    return cell_ft_ * std::ldexp(1.0, level) * std::numbers::sqrt2;
}

bool SplSourceIndex::cell_is_far(int level, int64_t column, int64_t row, const SplBox& box,
                                 double box_diagonal, double opening) const {
    // Fills in only the box and the diagonal, which are all the other overload reads, so the
    // question can be asked of a cell the tree does not hold.
    Cell cell;
    cell.box = cell_box(level, column, row);
    cell.diagonal = cell_diagonal(level);
    return cell_is_far(cell, box, box_diagonal, opening);
}

bool SplSourceIndex::cell_is_far(const Cell& cell, const SplBox& box, double box_diagonal,
                                 double opening) {
    // The negated test also turns away a NaN opening before it is divided by.
    if (!(opening > 0.0))
        return false;
    // Diagonals of 10 and 6 ft with an opening of 0.5 ask for 32 ft between the boxes.
    return far_enough(nearest_squared(cell.box, box), (cell.diagonal + box_diagonal) / opening);
}

bool SplSourceIndex::speaker_is_far(const SplPreparedSource& s, const SplBox& box,
                                    double box_diagonal, double opening) {
    if (!(opening > 0.0))
        return false;
    // A speaker is a box of no size, so only the samples' diagonal counts.
    return far_enough(nearest_squared({s.x, s.y, s.x, s.y}, box), box_diagonal / opening);
}

} // namespace divuzez
