#pragma once

#include "core/rendering/spl_figures.h"
#include "core/rendering/spl_map.h"
#include "core/rendering/spl_scene.h"

#include <QImage>
#include <QObject>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace divuzez {

// A computed map with what the display shows of it.
struct SplMapResult {
    SplScene scene;
    std::shared_ptr<const SplMap> map;
    SplFiguresResult figures;
    // One pixel per sample in the ramp's colours (null without figures).
    QImage image;
    double ramp_low_db = 0.0;
    double ramp_high_db = 0.0;
};

// The map of `scene` with its figures and picture, updated from `base` when
// only one speaker differs, else computed in full; nothing when `progress`
// was cancelled on the way.
std::shared_ptr<const SplMapResult>
compute_spl_map_result(const SplScene& scene, const std::shared_ptr<const SplMapResult>& base,
                       int alpha, SplProgress* progress = nullptr);

// Computes sound level maps off the interface thread, one at a time: starting
// a map stops the one under way, whose result is never delivered. A map that
// differs from the last one by one speaker is updated from it; any other is
// computed in full, on every processor.
class SplMapJob : public QObject {
    Q_OBJECT

public:
    explicit SplMapJob(int alpha, QObject* parent = nullptr);
    // Stops the computation under way and waits for its thread.
    ~SplMapJob() override;

    // Starts the map of `scene`; `base` (the map of `base_scene`) is reused
    // when only one speaker differs.
    void start(const SplScene& scene, std::shared_ptr<const SplMapResult> base = nullptr);
    void cancel();
    bool is_running() const { return static_cast<bool>(current_); }
    // Share of the running computation done, 0 to 1.
    double progress() const;

signals:
    void finished(std::shared_ptr<const divuzez::SplMapResult> result);

private:
    struct Run;
    void reap();

    int alpha_;
    std::shared_ptr<Run> current_;
    std::vector<std::pair<std::shared_ptr<Run>, std::thread>> threads_;
};

} // namespace divuzez
