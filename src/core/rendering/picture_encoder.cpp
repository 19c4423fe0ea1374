/*
 * Runs each picture's encoding as its own async task and hands the texts back by index, blocking
 * on the oldest encoding once as many are outstanding as there are cores.
 */
#include "core/rendering/picture_encoder.h"

#include "core/rendering/snapshot_renderer.h"

#include <algorithm>
#include <thread>

namespace divuzez {

size_t PictureEncoder::add(QImage picture) {
    const size_t in_flight = std::max(1u, std::thread::hardware_concurrency());
    while (encodings_.size() - finished_ >= in_flight)
        encodings_[finished_++].wait();
    encodings_.push_back(std::async(std::launch::async, [picture = std::move(picture)] {
        return SnapshotRenderer::png_data_url(picture);
    }));
    results_.emplace_back();
    return encodings_.size() - 1;
}

QString PictureEncoder::result(size_t index) {
    // get() empties the future, so later calls read the stored text.
    if (encodings_[index].valid())
        results_[index] = encodings_[index].get();
    return results_[index];
}

} // namespace divuzez
