#pragma once

#include "core/support/json_io.h"

#include <QPointF>
#include <functional>
#include <vector>

namespace divuzez {

// The project's scale: how many floor-plan (canvas) pixels make one foot.
// Converts lengths and areas between pixels and feet, runs the two-point
// calibration and reads and writes the project's `scale_data` section.
//
// Two setters exist on purpose: `set_scale_factor` is a user edit and calls
// the change callback (which marks the project modified), while
// `set_scale_factor_without_callback` is for loading and resetting and never does.
class ScaleManager {
public:
    // The default scale, which also means "not calibrated".
    static constexpr double DEFAULT_SCALE = 12.0;

    using ScaleChangedCallback = std::function<void()>;

    // Scale 12.0, no calibration points, calibration off.
    explicit ScaleManager(ScaleChangedCallback on_scale_changed_callback = {});

    // User change of the scale. Refuses factors that are not positive finite
    // numbers (false, scale unchanged); otherwise stores it and calls the change
    // callback, even when the value did not change.
    bool set_scale_factor(double factor);
    // System change of the scale (loading, resetting): same validation, no callback.
    bool set_scale_factor_without_callback(double factor);
    // Pixels per foot.
    double get_scale_factor() const { return scale_factor_; }
    // True exactly when the scale differs from DEFAULT_SCALE.
    bool is_calibrated() const;
    // Back to DEFAULT_SCALE without calling the change callback.
    void reset_to_default();

    // Starts (or restarts) a calibration with no points. Always true.
    bool start_calibration();
    // Appends a calibration point (canvas pixels). Refuses non-finite
    // coordinates. True exactly when two points are now held.
    bool add_calibration_point(double x, double y);
    // Sets the scale from the two held points and the real distance between
    // them in feet. On success ends the calibration and calls the change callback.
    bool calculate_scale_from_calibration(double real_length);
    // True between start_calibration and the end of the calibration.
    bool is_calibrating() const { return calibration_mode_; }
    // Ends the calibration and drops its points. Always true.
    bool cancel_calibration();
    // Distance between the two calibration points, or 0 unless exactly two are held.
    double get_calibration_distance_pixels() const;
    // Points clicked during the current calibration, canvas pixels.
    const std::vector<QPointF>& calibration_points() const { return calibration_points_; }

    // pixels / factor (0 when the factor is not positive).
    double pixels_to_feet(double pixels) const;
    // feet * factor.
    double feet_to_pixels(double feet) const;
    // square pixels / factor² (0 when the factor is not positive).
    double square_pixels_to_square_feet(double square_pixels) const;
    // square feet * factor².
    double square_feet_to_square_pixels(double square_feet) const;
    // (inches / 12) * factor; a non-positive length gives 1 pixel.
    double inches_to_pixels(double inches) const;

    // Loads a `scale_data` object through the internal setter. A null, empty
    // or non-object value, or an invalid `scale_factor`, gives false and keeps
    // the current scale; a missing `scale_factor` means DEFAULT_SCALE.
    bool load_scale_data(const Json& scale_data);
    // A new `scale_data` object holding the current scale.
    Json get_scale_data() const;

private:
    bool store_factor(double factor);
    void notify_scale_changed();

    double scale_factor_ = DEFAULT_SCALE;
    std::vector<QPointF> calibration_points_;
    bool calibration_mode_ = false;
    ScaleChangedCallback on_scale_changed_callback_;
};

} // namespace divuzez
