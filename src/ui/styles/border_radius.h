#pragma once

namespace divuzez {

// Corner radii in pixels; ROUND is a style-sheet percentage for circles and pills.
struct BorderRadius {
    static constexpr int NONE = 0;
    static constexpr int SM = 3;
    static constexpr int BASE = 4;
    static constexpr int MD = 6;
    static constexpr int LG = 8;
    static constexpr int XL = 12;
    static constexpr const char* ROUND = "50%";
};

} // namespace divuzez
