#include "core/rendering/spl_near_sum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace divuzez {

namespace {

constexpr double SQUARE_METRES_PER_SQUARE_FOOT = SPL_FEET_TO_METRES * SPL_FEET_TO_METRES;
// The 0.1 m floor of the distance as a ceiling of 1 / w in 1/ft^2.
constexpr float MAX_INVERSE_SPREAD =
    static_cast<float>(SQUARE_METRES_PER_SQUARE_FOOT / (SPL_MIN_DISTANCE_M * SPL_MIN_DISTANCE_M));
// The off-axis cap as a floor of the exponent in powers of two.
constexpr float MIN_EXPONENT =
    static_cast<float>(-SPL_MAX_OFF_AXIS_LOSS_DB / 10.0 * std::numbers::ln10 / std::numbers::ln2);
constexpr float HALF_PI = static_cast<float>(std::numbers::pi / 2.0);
// Adding and taking away 1.5 * 2^23 rounds a float of magnitude below 2^22 to
// a whole number.
constexpr float ROUNDING = 12582912.0F;

// asin(sqrt z) / sqrt z on [0, 1/2]: interpolated at Chebyshev nodes, within
// 2e-8 of it.
float asin_sqrt_ratio(float z) {
    return 0.999999989F +
           z * (0.166669547F +
                z * (0.0748811444F +
                     z * (0.0464808495F +
                          z * (0.016731389F +
                               z * (0.0755397537F + z * (-0.0900862165F + z * 0.109673983F))))));
}

// 2^f on [-1/2, 1/2]: interpolated at Chebyshev nodes, within 3e-9 of it.
float exp2_fraction(float f) {
    return 1.0F + f * (0.693147207F +
                       f * (0.240226509F + f * (0.0555032723F +
                                                f * (0.00961805668F +
                                                     f * (0.00134004282F + f * 0.000154614447F)))));
}

// The power per unit gain (in ft^2 / m^2) at `count` samples of one speaker
// at (px, py) from the centre, added to `power` times `gain`. `count` is a
// whole number of groups. `exponent_per_rad2` is the off-axis loss in powers
// of two per squared radian.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
add_power(const float* __restrict x, const float* __restrict y, double* __restrict power,
          size_t count, float px, float py, float drop_squared, float exponent_per_rad2,
          double gain) {
    for (size_t i = 0; i < count; ++i) {
        const float dx = x[i] - px;
        const float dy = y[i] - py;
        const float u = dx * dx + dy * dy;
        const float inverse_spread = 1.0F / (u + drop_squared);
        const float sin_squared = u * inverse_spread;
        const float cos_squared = drop_squared * inverse_spread;
        const bool steep = sin_squared <= cos_squared;
        const float z = steep ? sin_squared : cos_squared;
        const float asin_root = std::sqrt(z) * asin_sqrt_ratio(z);
        const float complement = HALF_PI - asin_root;
        const float theta = steep ? asin_root : complement;
        // 2^exponent, the exponent split as whole + fraction.
        const float loss = -exponent_per_rad2 * theta * theta;
        const float exponent = loss > MIN_EXPONENT ? loss : MIN_EXPONENT;
        const float whole = (exponent + ROUNDING) - ROUNDING;
        const float scale =
            std::bit_cast<float>(static_cast<uint32_t>(static_cast<int32_t>(whole) + 127) << 23);
        const float off_axis = scale * exp2_fraction(exponent - whole);
        const float floored =
            inverse_spread < MAX_INVERSE_SPREAD ? inverse_spread : MAX_INVERSE_SPREAD;
        power[i] += gain * static_cast<double>(off_axis * floored);
    }
}

} // namespace

void SplNearSum::start(double cx, double cy) {
    cx_ = cx;
    cy_ = cy;
    count_ = 0;
    x_.clear();
    y_.clear();
    power_.clear();
}

void SplNearSum::add_sample(double dx, double dy) {
    x_.push_back(static_cast<float>(dx));
    y_.push_back(static_cast<float>(dy));
    power_.push_back(0.0);
    ++count_;
}

void SplNearSum::pad() {
    const size_t padded = (count_ + SAMPLE_GROUP - 1) / SAMPLE_GROUP * SAMPLE_GROUP;
    if (count_ == 0 || x_.size() == padded)
        return;
    x_.resize(padded, x_[count_ - 1]);
    y_.resize(padded, y_[count_ - 1]);
    power_.resize(padded, 0.0);
}

void SplNearSum::add(const SplPreparedSource& s) {
    const double px = s.x - cx_;
    const double py = s.y - cy_;
    if (!(std::abs(px) <= FLOAT_REACH_FT && std::abs(py) <= FLOAT_REACH_FT &&
          s.drop <= FLOAT_REACH_FT)) {
        for (size_t k = 0; k < count_; ++k) {
            const double dx = static_cast<double>(x_[k]) - px;
            const double dy = static_cast<double>(y_[k]) - py;
            power_[k] += spl_source_power(s, dx * dx + dy * dy);
        }
        return;
    }
    pad();
    // In powers of two per squared radian: loss dB / 10 * log2(10).
    const double per_rad2 = s.loss_per_rad2 / 10.0 * std::numbers::ln10 / std::numbers::ln2;
    add_power(x_.data(), y_.data(), power_.data(), power_.size(), static_cast<float>(px),
              static_cast<float>(py), static_cast<float>(s.drop * s.drop),
              static_cast<float>(std::min(per_rad2, 1.0e30)),
              s.gain / SQUARE_METRES_PER_SQUARE_FOOT);
}

} // namespace divuzez
