#pragma once

#include <QImage>
#include <QString>
#include <future>
#include <vector>

namespace divuzez {

// Encodes pictures as PNG data URLs (SnapshotRenderer::png_data_url) on
// worker threads while the caller goes on drawing the next ones. At most one
// picture per core waits or is being encoded at a time, so the pictures held
// in memory stay bounded however many a report has.
class PictureEncoder {
public:
    // Starts encoding `picture`; returns its number for result().
    size_t add(QImage picture);
    // The data URL of picture `index` (empty for a null picture), waiting for
    // its encoding to finish.
    QString result(size_t index);

private:
    std::vector<std::future<QString>> encodings_;
    std::vector<QString> results_;
    // Encodings before this one have finished.
    size_t finished_ = 0;
};

} // namespace divuzez
