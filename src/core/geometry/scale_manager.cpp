/*
 * Holds the drawing scale in pixels per foot, converts lengths and areas with it, and derives it
 * from two points a known distance apart. Assignments here go through store_factor, which refuses
 * unusable values and leaves the old factor in place. Setting the scale or completing a
 * calibration then runs the change callback, while loading and resetting stay silent. Calibration
 * runs in order: start_calibration, two calls to add_calibration_point, then
 * calculate_scale_from_calibration with the real length in feet.
 */
#include "core/geometry/scale_manager.h"

#include "core/support/formatting.h"
#include "core/support/logger.h"

#include <cmath>
#include <exception>
#include <string>

namespace divuzez {

namespace {

Logger logger() {
    static const Logger log = get_logger("scale_manager");
    return log;
}

// Numbers in log lines: shortest form with ".0", and readable non-finite values.
std::string real_text(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    return format::shortest_real(value);
}

// The conversions divide by the factor, so zero, negative, infinite and NaN values are kept out.
bool is_valid_factor(double factor) {
    return std::isfinite(factor) && factor > 0.0;
}

} // namespace

ScaleManager::ScaleManager(ScaleChangedCallback on_scale_changed_callback)
    : on_scale_changed_callback_(std::move(on_scale_changed_callback)) {}

bool ScaleManager::store_factor(double factor) {
    if (!is_valid_factor(factor)) {
        LOG_WARNING(logger(), "Invalid scale factor: {}, must be positive", real_text(factor));
        return false;
    }
    scale_factor_ = factor;
    return true;
}

// Exceptions stop here: the factor is already stored by now, so a failing listener does not turn a
// successful change into an error for the caller.
void ScaleManager::notify_scale_changed() {
    if (!on_scale_changed_callback_)
        return;
    try {
        on_scale_changed_callback_();
    } catch (const std::exception& e) {
        LOG_ERROR(logger(), "Error in scale change callback: {}", e.what());
    } catch (...) {
        LOG_ERROR(logger(), "Error in scale change callback: unknown error");
    }
}

bool ScaleManager::set_scale_factor(double factor) {
    // Read before storing, since the log line needs the previous value.
    const double old_factor = scale_factor_;
    if (!store_factor(factor))
        return false;
    LOG_INFO(logger(), "Scale factor changed by user: {} \u2192 {} pixels per foot",
             real_text(old_factor), real_text(factor));
    notify_scale_changed();
    return true;
}

bool ScaleManager::set_scale_factor_without_callback(double factor) {
    return store_factor(factor);
}

// Judged from the value alone, without a flag, so a factor exactly equal to DEFAULT_SCALE reads as
// not calibrated.
bool ScaleManager::is_calibrated() const {
    return scale_factor_ != DEFAULT_SCALE;
}

void ScaleManager::reset_to_default() {
    set_scale_factor_without_callback(DEFAULT_SCALE);
}

// Also restarts a calibration under way by dropping its points.
bool ScaleManager::start_calibration() {
    calibration_mode_ = true;
    calibration_points_.clear();
    LOG_INFO(logger(), "Scale calibration started");
    return true;
}

bool ScaleManager::add_calibration_point(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        LOG_WARNING(logger(), "Invalid calibration point coordinates: ({}, {})", real_text(x),
                    real_text(y));
        return false;
    }
    calibration_points_.emplace_back(x, y);
    // True only for the point that completes the pair. A third point is stored but returns false,
    // and the calculation then refuses the set.
    return calibration_points_.size() == 2;
}

// Points (0, 0) and (300, 400) are 500 pixels apart; with a real length of 25 feet the factor
// becomes 20. A rejected length keeps both points, so the caller can try again with another one.
bool ScaleManager::calculate_scale_from_calibration(double real_length) {
    if (calibration_points_.size() != 2) {
        LOG_WARNING(logger(), "Need exactly 2 calibration points");
        return false;
    }
    if (!(real_length > 0.0) || !std::isfinite(real_length)) {
        LOG_WARNING(logger(), "Invalid real length: {}, must be positive", real_text(real_length));
        return false;
    }
    const double pixel_distance = get_calibration_distance_pixels();
    if (!(pixel_distance > 0.0)) {
        LOG_WARNING(logger(), "Calibration points are too close together");
        return false;
    }
    const double old_factor = scale_factor_;
    const double factor = pixel_distance / real_length;
    if (!store_factor(factor)) {
        // Only reachable with a result that overflows or underflows to zero.
        calibration_mode_ = false;
        calibration_points_.clear();
        return false;
    }
    LOG_INFO(logger(), "Calibration complete: {:.2f} pixels = {:.2f} feet", pixel_distance,
             real_length);
    LOG_INFO(logger(), "New scale factor: {:.2f} pixels per foot (was {:.2f})", factor, old_factor);
    // Cleared before notifying, so the callback sees the calibration as finished and may start a
    // new one without losing it.
    calibration_mode_ = false;
    calibration_points_.clear();
    notify_scale_changed();
    return true;
}

bool ScaleManager::cancel_calibration() {
    if (calibration_mode_)
        LOG_INFO(logger(), "Calibration cancelled");
    calibration_mode_ = false;
    calibration_points_.clear();
    return true;
}

double ScaleManager::get_calibration_distance_pixels() const {
    if (calibration_points_.size() != 2)
        return 0.0;
    const QPointF d = calibration_points_[1] - calibration_points_[0];
    return std::hypot(d.x(), d.y());
}

double ScaleManager::pixels_to_feet(double pixels) const {
    return scale_factor_ > 0.0 ? pixels / scale_factor_ : 0.0;
}

double ScaleManager::feet_to_pixels(double feet) const {
    return feet * scale_factor_;
}

// Area scales with the square of the factor: at 20 pixels per foot, 800 square pixels are 800 /
// 400 = 2 square feet.
double ScaleManager::square_pixels_to_square_feet(double square_pixels) const {
    return scale_factor_ > 0.0 ? square_pixels / (scale_factor_ * scale_factor_) : 0.0;
}

double ScaleManager::square_feet_to_square_pixels(double square_feet) const {
    return square_feet * scale_factor_ * scale_factor_;
}

// Unusable input gives 1 pixel, not 0. At 20 pixels per foot, 6 inches become 0.5 * 20 = 10
// pixels.
double ScaleManager::inches_to_pixels(double inches) const {
    if (!(inches > 0.0) || !std::isfinite(inches)) {
        LOG_WARNING(logger(), "Invalid inches value: {}", real_text(inches));
        return 1.0;
    }
    return (inches / 12.0) * scale_factor_;
}

// An absent or empty object keeps the current factor, while an object with other keys but no
// scale_factor resets it to the default. A value that is not a number, or not a valid factor,
// returns false and changes nothing.
bool ScaleManager::load_scale_data(const Json& scale_data) {
    if (!scale_data.is_object() || scale_data.empty()) {
        LOG_DEBUG(logger(), "No scale data to load; keeping {} pixels per foot",
                  real_text(scale_factor_));
        return false;
    }
    const auto it = scale_data.find("scale_factor");
    if (it == scale_data.end())
        return set_scale_factor_without_callback(DEFAULT_SCALE);
    if (!it->is_number()) {
        LOG_WARNING(logger(), "Invalid scale factor in scale data: a {} is not a number",
                    it->type_name());
        return false;
    }
    return set_scale_factor_without_callback(it->get<double>());
}

// Writes the same key that load_scale_data reads, so the two must change together.
Json ScaleManager::get_scale_data() const {
    Json data = Json::object();
    data["scale_factor"] = scale_factor_;
    return data;
}

} // namespace divuzez
