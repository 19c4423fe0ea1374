/*
 * Decides when the speaker view is asked to repaint. Ordinary requests pass the throttle and end
 * in update_requested, while forced ones skip it and end in forced_update_requested. A forced one
 * also resets the throttle, so the next ordinary request is accepted too and starts a new
 * interval. Delayed displays come from single-shot timers and so need a running event loop.
 */
#include "core/rendering/coverage_manager.h"

#include <QTimer>
#include <chrono>
#include <cmath>

namespace divuzez {

namespace {

double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

CoverageManager::CoverageManager(QObject* parent) : QObject(parent), clock_(steady_seconds) {
    schedule_delayed_coverage_display(STARTUP_DISPLAY_DELAY_MS);
}

void CoverageManager::assign_show_coverage(bool show) {
    if (show == show_coverage_)
        return;
    show_coverage_ = show;
    emit coverage_changed(show);
    if (show)
        force_coverage_display();
    else
        request_update();
}

void CoverageManager::set_show_coverage(bool show) {
    const bool changed = show != show_coverage_;
    show_coverage_ = show;
    if (changed)
        emit coverage_changed(show);
    if (show)
        force_coverage_display();
    else if (changed)
        request_update();
}

void CoverageManager::force_coverage_display() {
    show_coverage_ = true;
    first_update_ = true;
    emit forced_update_requested();
}

void CoverageManager::toggle_coverage_visualization() {
    show_coverage_ = !show_coverage_;
    emit coverage_changed(show_coverage_);
    request_update();
}

bool CoverageManager::should_throttle_update() {
    const double now = clock_();
    // At the default 0.1 s, requests at 5.00, 5.05 and 5.12 s are accepted, dropped and accepted.
    // A dropped request leaves last_update_ alone, so a steady stream cannot postpone the next
    // repaint forever.
    if (!first_update_ && now - last_update_ < threshold_seconds_)
        return true;
    first_update_ = false;
    last_update_ = now;
    return false;
}

void CoverageManager::request_update() {
    if (!should_throttle_update())
        emit update_requested();
}

void CoverageManager::request_forced_update() {
    first_update_ = true;
    emit forced_update_requested();
}

void CoverageManager::handle_layout_loaded() {
    show_coverage_ = true;
    schedule_delayed_coverage_display(LAYOUT_DISPLAY_DELAY_MS);
}

void CoverageManager::set_throttle_threshold(double ms) {
    // NaN fails the comparison and infinity fails isfinite, so both give 0 as negative values do.
    threshold_seconds_ = ms > 0.0 && std::isfinite(ms) ? ms / 1000.0 : 0.0;
}

void CoverageManager::disable_throttling() {
    threshold_seconds_ = 0.0;
}

void CoverageManager::enable_throttling(double ms) {
    set_throttle_threshold(ms);
}

void CoverageManager::schedule_delayed_coverage_display(int delay_ms) {
    // Passing this as the context object cancels the call if the manager is destroyed before the
    // timer fires.
    QTimer::singleShot(std::max(0, delay_ms), this, &CoverageManager::force_coverage_display);
}

void CoverageManager::set_clock(Clock clock) {
    // Calling an empty std::function throws, so an empty clock falls back to the steady one.
    clock_ = clock ? std::move(clock) : Clock(steady_seconds);
}

} // namespace divuzez
