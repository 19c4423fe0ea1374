/*
 * Finds the transformer taps that bring a zone to its target level. taps_for_target() computes the
 * level map with the speakers at one watt, derives from its median the power that would reach the
 * target, and lets choose_tap() pick a tap per speaker. A step that fails puts its reason in the
 * result's error and ends the work there. The caller's speaker records are not modified; the
 * changes come back in `powers`.
 */
#include "core/circuits/tap_target.h"

#include "core/circuits/tap_choice.h"
#include "core/plotter/json_fields.h"
#include "core/rendering/spl_figures.h"
#include "core/rendering/spl_map.h"
#include "core/rendering/spl_renderer.h"
#include "core/rendering/spl_scene.h"

#include <cmath>

namespace divuzez {

namespace {

constexpr double DEFAULT_TARGET_DB = 85.0;

std::vector<double> taps_of(const Json& record) {
    std::vector<double> taps;
    if (const auto list = record.find("power_taps"); list != record.end() && list->is_array()) {
        for (const Json& tap : *list) {
            if (tap.is_number())
                taps.push_back(tap.get<double>());
        }
    }
    return taps;
}

// The tap as the record's list writes it, so that 5 stays 5 and 2.5 stays 2.5.
Json tap_value(const Json& record, double tap_w) {
    // Needs a record that has "power_taps", because a const lookup of a missing key is not
    // allowed. A tap chosen from taps_of() guarantees that, and also that the exact comparison
    // finds it.
    for (const Json& tap : record["power_taps"]) {
        if (tap.is_number() && tap.get<double>() == tap_w)
            return tap;
    }
    return tap_w;
}

} // namespace

ZoneTaps taps_for_target(const ZoneRecord& zone, const Json& speakers, double pixels_per_foot) {
    ZoneTaps result;
    if (!speakers.is_object() || speakers.empty()) {
        result.error = "the zone has no speakers";
        return result;
    }
    // A copy, so the stored powers stay available for the comparison at the end.
    Json at_one_watt = speakers;
    for (auto& [id, record] : at_one_watt.items()) {
        if (record.is_object())
            record["power"] = 1.0;
    }
    if (!std::isfinite(pixels_per_foot) || pixels_per_foot <= 0.0) {
        result.error = "the project's scale is not a positive number of pixels per foot";
        return result;
    }
    const SplSceneBuild build = spl_scene(zone, at_one_watt, pixels_per_foot,
                                          SplRenderer::resolution_for(zone, pixels_per_foot));
    if (!build.scene) {
        result.error = build.error;
        return result;
    }
    const SplFiguresResult figures =
        spl_figures(compute_spl_map(*build.scene), build.scene->target_spl_db);
    if (!figures.figures) {
        result.error = figures.error;
        return result;
    }
    const double target =
        json_fields::number(zone.json(), "target_spl").value_or(DEFAULT_TARGET_DB);
    // Ten times the power adds 10 dB. With a median of 78 dB at one watt and a target of 85,
    // 10^0.7 is about 5.01 W, so a 5 W tap falls just short.
    result.wanted_w = std::pow(10.0, (target - figures.figures->median_db) / 10.0);
    result.reaches_target = true;
    for (const auto& [id, record] : speakers.items()) {
        const std::optional<TapChoice> choice = choose_tap(
            taps_of(record), json_fields::number(record, "power_rating"), result.wanted_w);
        if (!choice)
            continue;
        // One speaker whose largest allowed tap is too small makes the whole zone miss the target.
        result.reaches_target = result.reaches_target && choice->reaches;
        // Just the changes are listed: a speaker already at its tap is left out, and one without a
        // stored power is included.
        if (json_fields::number(record, "power") != choice->tap_w)
            result.powers[id] = tap_value(record, choice->tap_w);
    }
    return result;
}

} // namespace divuzez
