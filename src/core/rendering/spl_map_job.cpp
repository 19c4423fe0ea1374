/*
 * Computes maps on background threads and hands the latest result back through a signal. start()
 * cancels the run under way and shares a new Run with a thread; the Run carries the cancel flag,
 * the tile counts and the done mark. The result returns as a queued call, which emits it only if
 * its run is still current_. Threads stay listed beside their runs until reap() or the destructor
 * joins them.
 */
#include "core/rendering/spl_map_job.h"

#include "core/rendering/spl_image.h"
#include "core/rendering/spl_map_update.h"

#include <QMetaObject>
#include <system_error>

namespace divuzez {

// Owned jointly by the job, its thread and the queued call, so it lasts until the last of them
// lets go.
struct SplMapJob::Run {
    SplProgress progress;
    std::atomic<bool> done{false};
};

std::shared_ptr<const SplMapResult>
compute_spl_map_result(const SplScene& scene, const std::shared_ptr<const SplMapResult>& base,
                       int alpha, SplProgress* progress) {
    auto result = std::make_shared<SplMapResult>();
    result->scene = scene;
    auto map = std::make_shared<SplMap>();
    bool updated = false;
    if (base && base->map) {
        *map = *base->map;
        // The base is shared and const, so a copy is updated. An update is not given `progress`:
        // the share done stays at 0 and a cancel is noticed only after it.
        updated = update_spl_map(*map, base->scene, scene);
    }
    if (!updated)
        *map = compute_spl_map(scene, 0, progress);
    if (progress && progress->cancelled)
        return nullptr;
    result->figures = spl_figures(*map, scene.target_spl_db);
    if (result->figures.figures) {
        const SplRamp ramp = spl_ramp(*result->figures.figures);
        result->ramp_low_db = ramp.low_db;
        result->ramp_high_db = ramp.high_db;
        result->image = spl_sample_image(*map, ramp, alpha);
    }
    result->map = std::move(map);
    return result;
}

SplMapJob::SplMapJob(int alpha, QObject* parent) : QObject(parent), alpha_(alpha) {}

// The threads use `this`, so every one must have ended before the object goes.
SplMapJob::~SplMapJob() {
    cancel();
    for (auto& [run, thread] : threads_)
        if (thread.joinable())
            thread.join();
}

void SplMapJob::cancel() {
    if (current_)
        current_->progress.cancelled = true;
    // Letting go of the run also stops a result that is already queued, because it no longer
    // matches current_.
    current_.reset();
    reap();
}

double SplMapJob::progress() const {
    if (!current_)
        return 0.0;
    const size_t total = current_->progress.tiles_total;
    return total > 0
               ? static_cast<double>(current_->progress.tiles_done) / static_cast<double>(total)
               : 0.0;
}

// Joins the threads that have finished (stopped ones finish within a tile).
void SplMapJob::reap() {
    std::erase_if(threads_, [](auto& entry) {
        // Joining only runs marked done keeps the caller from waiting on a computation.
        if (!entry.first->done)
            return false;
        if (entry.second.joinable())
            entry.second.join();
        return true;
    });
}

void SplMapJob::start(const SplScene& scene, std::shared_ptr<const SplMapResult> base) {
    cancel();
    auto run = std::make_shared<Run>();
    current_ = run;
    const int alpha = alpha_;
    // Scene and base are captured by value, as the caller's may be gone while the thread still
    // works.
    const auto compute = [this, run, scene, base, alpha]() {
        const std::shared_ptr<const SplMapResult> result =
            compute_spl_map_result(scene, base, alpha, &run->progress);
        if (result && !run->progress.cancelled) {
            // Delivered on the interface thread, and only if no newer map was
            // asked for in the meantime.
            QMetaObject::invokeMethod(
                this,
                [this, run, result]() {
                    if (current_ != run)
                        return;
                    // Cleared before the signal, so that a slot sees is_running() as false and may
                    // start the next map.
                    current_.reset();
                    emit finished(result);
                },
                Qt::QueuedConnection);
        }
        run->done = true;
    };
    try {
        threads_.emplace_back(run, std::thread(compute));
    } catch (const std::system_error&) {
        // No thread to be had: compute here rather than show nothing.
        threads_.emplace_back(run, std::thread());
        compute();
    }
}

} // namespace divuzez
