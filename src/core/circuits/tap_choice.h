#pragma once

#include <optional>
#include <vector>

namespace divuzez {

// The tap a speaker is set to for a wanted power.
struct TapChoice {
    double tap_w = 0.0;
    // Whether the tap gives at least the wanted power; when no allowed tap
    // does, the choice is the largest allowed one.
    bool reaches = false;
};

// The smallest of `taps` that gives at least `wanted_w`, never one above
// `rated_w` (the speaker's rating, when known). Taps that are not positive
// numbers are ignored; nothing when no tap is left.
std::optional<TapChoice> choose_tap(const std::vector<double>& taps, std::optional<double> rated_w,
                                    double wanted_w);

} // namespace divuzez
