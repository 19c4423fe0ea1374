/*
 * Filters the taps down to positive, finite ones within the rating, sorts them, and takes the
 * first that meets the wanted power, or else the largest.
 */
#include "core/circuits/tap_choice.h"

#include <algorithm>
#include <cmath>

namespace divuzez {

std::optional<TapChoice> choose_tap(const std::vector<double>& taps, std::optional<double> rated_w,
                                    double wanted_w) {
    std::vector<double> allowed;
    for (const double tap : taps) {
        if (std::isfinite(tap) && tap > 0.0 && (!rated_w || tap <= *rated_w))
            allowed.push_back(tap);
    }
    if (allowed.empty())
        return std::nullopt;
    std::sort(allowed.begin(), allowed.end());
    // Taps are printed figures; a level that needs 5.0000001 W is met by 5 W.
    constexpr double TOLERANCE = 1e-6;
    const auto found = std::find_if(allowed.begin(), allowed.end(), [&](double tap) {
        return tap >= wanted_w * (1.0 - TOLERANCE);
    });
    // With taps 2.5, 5 and 10, a rating of 5 and 8 W wanted, 10 is already filtered out, so this
    // returns 5 with reaches false.
    if (found == allowed.end())
        return TapChoice{allowed.back(), false};
    return TapChoice{*found, true};
}

} // namespace divuzez
