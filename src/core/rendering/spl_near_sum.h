#pragma once

#include "core/rendering/spl_source_index.h"

#include <cstddef>
#include <vector>

namespace divuzez {

// Largest relative error of one speaker's power at one sample as SplNearSum
// works it out, against spl_source_power (tested on random speakers and
// distances). A sum of such powers, all positive, is within the same share
// of its exact value: 10 log10(1 + 1e-5) is 0.00004 dB.
inline constexpr double SPL_NEAR_SUM_ERROR = 1e-5;

// The speakers a tile sums exactly, one by one at each of its samples: the
// bulk of a fine map's work, so it is written for the processor's vector
// units.
//
// Each speaker's power at a sample is spl_source_power without trigonometry,
// logarithms or branches, in single precision: with w = u + drop^2 the
// squared slant distance,
//     sin^2 theta = u / w,  cos^2 theta = drop^2 / w,
//     theta = asin(sqrt z)          with z = sin^2 theta when it is at most a half,
//           = pi / 2 - asin(sqrt z) with z = cos^2 theta otherwise,
// and asin(sqrt z) / sqrt z a polynomial on [0, 1/2]; the off-axis factor is
// 2^y with y split into a whole power of two and a polynomial of the rest.
// Every sample's sum is kept in double.
//
// The loop runs over a tile's samples for one speaker at a time, always over
// whole groups of SAMPLE_GROUP samples (the tile's last sample repeated), so
// every sample is worked out by the same instructions whether it is summed
// for a whole tile or for one speaker of an update: taking a speaker away
// takes away exactly what it added. It is compiled three times: for
// processors with 512-bit vectors, for those with 256-bit vectors and fused
// multiply-add, and for the rest; the program picks one when it starts.
//
// A speaker farther than FLOAT_REACH_FT from the tile's centre, or hung
// higher, is summed by spl_source_power in double instead, so that no
// distance overflows single precision.
class SplNearSum {
public:
    static constexpr size_t SAMPLE_GROUP = 16;
    static constexpr double FLOAT_REACH_FT = 1.0e12;

    // Starts a tile centred at (cx, cy) with no samples.
    void start(double cx, double cy);
    // Adds a sample at offset (dx, dy) from the centre, with no power yet;
    // all samples come before the first speaker.
    void add_sample(double dx, double dy);
    // Adds one speaker's power to every sample.
    void add(const SplPreparedSource& source);
    // The summed power of the k-th sample added.
    double power(size_t k) const { return power_[k]; }

private:
    // Fills the last group with copies of the last sample.
    void pad();

    double cx_ = 0.0;
    double cy_ = 0.0;
    size_t count_ = 0;
    // Offsets and sums, padded to whole groups once speakers come.
    std::vector<float> x_;
    std::vector<float> y_;
    std::vector<double> power_;
};

} // namespace divuzez
