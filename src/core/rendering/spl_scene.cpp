/*
 * Converts a zone and its JSON speaker records from floor-plan pixels into a scene in feet, and
 * gives the level one speaker produces at a horizontal distance. spl_scene checks the scale,
 * resolution and outline, then gathers the speakers, then sizes the grid. The first failed check
 * returns an error without a scene, while doubtful input that can still be used or skipped only
 * adds a warning. spl_source_level relies on the positive power and dispersion that spl_scene puts
 * into each source.
 */
#include "core/rendering/spl_scene.h"

#include "core/geometry/geometry_utils.h"
#include "core/plotter/json_fields.h"
#include "core/plotter/speaker_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace divuzez {

namespace {

constexpr double DEFAULT_LISTENER_HEIGHT_FT = 4.0;
constexpr double DEFAULT_PENDANT_HEIGHT_FT = 9.0;
constexpr double DEFAULT_SENSITIVITY_DB = 89.0;
constexpr double DEFAULT_POWER_W = 1.0;
constexpr double DEFAULT_DISPERSION_DEG = 90.0;
constexpr double DEFAULT_TARGET_SPL_DB = 85.0;

double zone_number(const ZoneRecord& zone, std::string_view key, double fallback) {
    return json_fields::number(zone.json(), key).value_or(fallback);
}

// A number of the record when it is present and positive, else the fallback.
double positive_or(const Json& record, std::string_view key, double fallback) {
    const std::optional<double> value = json_fields::number(record, key);
    // Zero, negative and NaN values all fail this test; the level formula takes the logarithm of
    // the power and divides by the dispersion angle.
    return value && *value > 0.0 ? *value : fallback;
}

// Only pendants have a height of their own: first the speaker's mounting_height, then the zone's
// pendant_height, then the default. Any other type, known or not, sits at the ceiling.
double speaker_height(const Json& speaker, const ZoneRecord& zone) {
    const bool pendant = json_fields::text_or(speaker, "type", speaker_layout::TYPE_IN_CEILING) ==
                         speaker_layout::TYPE_PENDANT;
    if (!pendant)
        return zone.ceiling_height();
    if (const auto own = json_fields::number(speaker, "mounting_height"))
        return *own;
    return zone_number(zone, "pendant_height", DEFAULT_PENDANT_HEIGHT_FT);
}

QString speaker_name(const std::string& key) {
    return QString::fromStdString(key);
}

} // namespace

// Level at the listeners' ears, r_ft away horizontally from the point below the speaker. For 89 dB
// sensitivity, 1 W and a 5 ft drop, straight below is 1.524 m away, which takes off 3.7 dB and
// leaves about 85.3 dB.
double spl_source_level(const SplSource& source, double r_ft) {
    const double v = source.drop_ft;
    // The floor keeps the logarithm finite and stops the level from growing without bound close to
    // the speaker.
    const double distance_m =
        std::max(std::sqrt(r_ft * r_ft + v * v) * SPL_FEET_TO_METRES, SPL_MIN_DISTANCE_M);
    // The angle from straight down: 0 below the speaker, 45 degrees where r_ft equals the drop.
    const double theta_deg = std::atan2(r_ft, v) * 180.0 / std::numbers::pi;
    // The ratio is 1 at half the dispersion angle, where the loss is 6 dB. With 90 degrees of
    // dispersion, 45 degrees off axis loses 6 dB and 22.5 degrees loses 1.5 dB, as the loss grows
    // with the square until the cap.
    const double ratio = 2.0 * theta_deg / source.dispersion_deg;
    const double off_axis_db = std::max(-6.0 * ratio * ratio, -SPL_MAX_OFF_AXIS_LOSS_DB);
    return source.sensitivity_db + 10.0 * std::log10(source.power_w) -
           20.0 * std::log10(distance_m) + off_axis_db;
}

SplSceneBuild spl_scene(const ZoneRecord& zone, const Json& speakers, double pixels_per_foot,
                        double resolution_ft) {
    SplSceneBuild build;
    if (!std::isfinite(pixels_per_foot) || pixels_per_foot <= 0.0) {
        build.error = "the project's scale is not a positive number of pixels per foot";
        return build;
    }
    if (!std::isfinite(resolution_ft) || resolution_ft <= 0.0) {
        build.error = "the resolution must be a positive number of feet";
        return build;
    }
    const QPolygonF points = zone.points();
    if (points.size() < 3) {
        build.error = "the zone has no outline (fewer than three corners)";
        return build;
    }
    SplScene scene;
    scene.resolution_ft = resolution_ft;
    scene.target_spl_db = zone_number(zone, "target_spl", DEFAULT_TARGET_SPL_DB);
    for (const QPointF& point : points) {
        if (!std::isfinite(point.x()) || !std::isfinite(point.y())) {
            build.error = "a corner of the zone's outline is not a number";
            return build;
        }
        // Dividing by the scale here and for the speakers below puts both in the same feet,
        // measured from the plan's origin rather than the zone's corner.
        scene.outline_ft.emplace_back(point.x() / pixels_per_foot, point.y() / pixels_per_foot);
    }
    if (polygon_crosses_itself(scene.outline_ft))
        build.warnings << "the zone's outline crosses itself; a point counts as inside when a "
                          "ray from it crosses the outline an odd number of times";

    const double listener = zone_number(zone, "listener_height", DEFAULT_LISTENER_HEIGHT_FT);
    // Anything but an object leaves the scene without sources, which ends in the "no speakers"
    // error below.
    if (speakers.is_object()) {
        for (const auto& [id, record] : speakers.items()) {
            const std::optional<QPointF> position = json_fields::position(record);
            if (!position) {
                build.warnings << QString("speaker %1 has no usable position and is left out")
                                      .arg(speaker_name(id));
                continue;
            }
            SplSource source;
            source.x_ft = position->x() / pixels_per_foot;
            source.y_ft = position->y() / pixels_per_foot;
            // Height above the ears, not above the floor: a 9 ft ceiling and 4 ft listeners give a
            // drop of 5 ft.
            const double drop = speaker_height(record, zone) - listener;
            if (drop < SPL_MIN_DROP_FT)
                build.warnings << QString("speaker %1 is not above the listeners' ears; it "
                                          "counts as %2 ft above them")
                                      .arg(speaker_name(id))
                                      .arg(SPL_MIN_DROP_FT);
            source.drop_ft = std::max(drop, SPL_MIN_DROP_FT);
            // Unlike power and dispersion, sensitivity may be zero or negative, since it is only
            // added in decibels.
            source.sensitivity_db =
                json_fields::number(record, "sensitivity").value_or(DEFAULT_SENSITIVITY_DB);
            source.power_w = positive_or(record, "power", DEFAULT_POWER_W);
            source.dispersion_deg = positive_or(record, "dispersion_angle", DEFAULT_DISPERSION_DEG);
            scene.sources.push_back(source);
        }
    }
    // Tested after the loop so that it also catches a zone whose speakers were all left out; a sum
    // over no speakers would be the logarithm of zero.
    if (scene.sources.empty()) {
        build.error = "the zone has no speakers";
        return build;
    }

    const BoundingBox box = get_bounding_box(scene.outline_ft);
    scene.origin_x_ft = box.min_x;
    scene.origin_y_ft = box.min_y;
    // Rounding up covers the whole outline: 10.2 ft at 0.5 ft is 20.4, so 21 columns. An outline
    // without width or height still gets one sample across.
    const double columns = std::max(1.0, std::ceil((box.max_x - box.min_x) / resolution_ft));
    const double rows = std::max(1.0, std::ceil((box.max_y - box.min_y) / resolution_ft));
    // The check is made in double because converting a value too large for size_t is undefined.
    if (!std::isfinite(columns * rows) || columns * rows > SPL_MAX_SAMPLES) {
        build.error = QString("the zone is too large for a map at %1 ft; choose a coarser "
                              "resolution")
                          .arg(resolution_ft);
        return build;
    }
    scene.columns = static_cast<size_t>(columns);
    scene.rows = static_cast<size_t>(rows);
    // Set only once every check has passed, so a present scene means success; warnings can
    // accompany either outcome.
    build.scene = std::move(scene);
    return build;
}

} // namespace divuzez
