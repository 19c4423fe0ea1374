/*
 * Restarts or stops one timer as the interval changes, and each tick writes a recovery copy unless
 * the project is unchanged or read-only.
 */
#include "core/document/autosave.h"

#include "core/document/project_manager.h"

namespace divuzez {

Autosave::Autosave(ProjectManager& project_manager, QObject* parent)
    : QObject(parent), project_manager_(project_manager) {
    connect(&timer_, &QTimer::timeout, this, &Autosave::run_once);
}

void Autosave::set_interval(int seconds) {
    interval_ = std::max(seconds, 0);
    if (interval_ == 0) {
        timer_.stop();
        return;
    }
    // QTimer counts milliseconds, so 30 becomes 30000; starting a running timer begins its wait
    // anew.
    timer_.start(interval_ * 1000);
}

void Autosave::run_once() {
    if (project_manager_.has_unsaved_changes() && !project_manager_.is_read_only())
        project_manager_.write_recovery();
}

} // namespace divuzez
