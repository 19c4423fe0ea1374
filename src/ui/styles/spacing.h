#pragma once

// <math.h> defines an obsolete HUGE macro that would swallow the token below.
#include <cmath>
#ifdef HUGE
#undef HUGE
#endif

namespace divuzez {

// Spacing scale in pixels for margins, paddings and layout gaps.
struct Spacing {
    static constexpr int XS = 2;
    static constexpr int SM = 4;
    static constexpr int BASE = 8;
    static constexpr int MD = 12;
    static constexpr int LG = 16;
    static constexpr int XL = 20;
    static constexpr int XXL = 24;
    static constexpr int XXXL = 32;
    static constexpr int HUGE = 48;
};

} // namespace divuzez
