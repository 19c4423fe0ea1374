/*
 * Reduces a map to its least, greatest, mean and median level and to the shares of samples near
 * the median or the target. The inside samples are first copied into a flat list, and an empty or
 * non-finite list ends the work with a message instead of figures. The median is found before the
 * evenness shares because they are counted around it.
 */
#include "core/rendering/spl_figures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace divuzez {

namespace {

// Divides by the number of levels, so the list must not be empty; spl_figures returns early in
// that case.
double percent_where(const std::vector<double>& levels, auto&& keep) {
    const auto count = std::count_if(levels.begin(), levels.end(), keep);
    return 100.0 * static_cast<double>(count) / static_cast<double>(levels.size());
}

// The list is taken by value because nth_element reorders it.
double median_of(std::vector<double> levels) {
    const size_t middle = levels.size() / 2;
    std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(middle),
                     levels.end());
    const double upper = levels[middle];
    if (levels.size() % 2 == 1)
        return upper;
    // After nth_element nothing before the middle is greater than it, so the lower middle level is
    // the greatest of that front part. For 4, 1, 3, 2 the upper is 3, the front holds 1 and 2, and
    // the median is 2.5.
    const double lower =
        *std::max_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(middle));
    return 0.5 * (lower + upper);
}

} // namespace

SplFiguresResult spl_figures(const SplMap& map, double target_spl_db) {
    std::vector<double> levels;
    levels.reserve(static_cast<size_t>(std::count(map.inside.begin(), map.inside.end(), 1)));
    for (size_t i = 0; i < map.inside.size(); ++i) {
        if (map.inside[i])
            levels.push_back(map.levels_db[i]);
    }
    if (levels.empty())
        return {std::nullopt, "no sample point of the grid falls inside the zone; choose a finer "
                              "resolution"};
    if (!std::all_of(levels.begin(), levels.end(), [](double v) { return std::isfinite(v); }))
        return {std::nullopt, "the predicted levels are out of range; check the speakers' "
                              "sensitivity and power"};

    SplFigures f;
    f.samples = levels.size();
    const auto [low, high] = std::minmax_element(levels.begin(), levels.end());
    f.min_db = *low;
    f.max_db = *high;
    f.mean_db =
        std::accumulate(levels.begin(), levels.end(), 0.0) / static_cast<double>(levels.size());
    // Finite levels can still add up to an infinite sum, so the mean needs a check of its own.
    if (!std::isfinite(f.mean_db))
        return {std::nullopt, "the predicted levels are out of range; check the speakers' "
                              "sensitivity and power"};
    f.median_db = median_of(levels);
    const double median = f.median_db;
    f.within_1db_pct = percent_where(levels, [&](double v) { return std::abs(v - median) <= 1.0; });
    f.within_2db_pct = percent_where(levels, [&](double v) { return std::abs(v - median) <= 2.0; });
    f.within_3db_pct = percent_where(levels, [&](double v) { return std::abs(v - median) <= 3.0; });
    f.at_target_pct = percent_where(levels, [&](double v) { return v >= target_spl_db - 3.0; });
    return {f, {}};
}

} // namespace divuzez
