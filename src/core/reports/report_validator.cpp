/*
 * Checks the JSON that reports are built from and collects the findings as texts: errors where
 * there is nothing to report on, warnings for gaps in the details. Each public method starts with
 * an empty result, passes it through the shared project and zone checks its report needs, adds its
 * own findings and logs the counts. The shared checks append to the result and do not stop the
 * caller, so one result can hold errors about the project, the zones and the layout together.
 */
#include "core/reports/report_validator.h"

#include "core/reports/report_fields.h"
#include "core/support/formatting.h"

#include <QSet>

namespace divuzez {

namespace {

using report_fields::find;
using report_fields::text_or;

// Treats a missing key and an empty value alike, unlike text_or, which falls back only when the
// key is missing.
bool is_set(const Json& map, std::string_view key) {
    const Json* value = find(map, key);
    return value && format::truthy(*value);
}

const Json& items_of(const Json& zone, std::string_view key) {
    // Static, so the returned reference stays valid for a zone that has no such list.
    static const Json none = Json::array();
    const Json* items = find(zone, key);
    return items && items->is_array() ? *items : none;
}

} // namespace

ReportValidator::ReportValidator(Logger logger)
    : logger_(logger ? std::move(logger) : get_logger("report_validator")) {}

bool ReportValidator::check_zones(const Json& zones_data, ReportValidation& result) const {
    if (report_fields::object_or_empty(zones_data).empty()) {
        result.errors << QStringLiteral("Zones data is missing");
        return false;
    }
    const Json& zones = report_fields::zones_of(zones_data);
    // A missing zones array and an empty one give the same error, because zones_of returns an
    // empty array for both.
    if (zones.empty()) {
        result.errors << QStringLiteral("No zones found in project");
        return false;
    }
    int number = 0;
    for (const auto& zone : zones) {
        // Raised before use, so messages count from 1 and the first unnamed zone is "Zone 1".
        // Layout keys taken from positions count from 0 instead.
        ++number;
        // The fallback applies only if the key is missing. A name that is present but empty is
        // used as it stands in the messages, and still brings the warning below.
        const QString zone_name = text_or(zone, "name", QStringLiteral("Zone %1").arg(number));
        if (!is_set(zone, "name"))
            result.warnings << QStringLiteral("Zone %1 has no name set").arg(number);
        if (!is_set(zone, "target_spl"))
            result.warnings << QStringLiteral("Zone '%1' has no target SPL set").arg(zone_name);
        const Json* environment = find(zone, "environment_type");
        // The ceiling height matters only for enclosed zones. A missing type or one that is not
        // text simply fails the comparison, so such a zone gets no warning here.
        if (environment && *environment == "enclosed" && !is_set(zone, "ceiling_height"))
            result.warnings
                << QStringLiteral("Enclosed zone '%1' has no ceiling height set").arg(zone_name);
        if (!is_set(zone, "area"))
            result.warnings << QStringLiteral("Zone '%1' has no area calculated").arg(zone_name);
    }
    return true;
}

void ReportValidator::check_project(const Json& project_data, ReportValidation& result) const {
    // Returning at once keeps a missing project to one error, without extra warnings about its
    // name and description.
    if (report_fields::object_or_empty(project_data).empty()) {
        result.errors << QStringLiteral("Project data is missing");
        return;
    }
    if (!is_set(project_data, "name"))
        result.warnings << QStringLiteral("Project name is not set");
    if (!is_set(project_data, "description"))
        result.warnings << QStringLiteral("Project description is not set");
}

ReportValidation ReportValidator::validate_project_report_data(const Json& project_data,
                                                               const Json& zones_data) const {
    ReportValidation result;
    check_project(project_data, result);
    check_zones(zones_data, result);
    log_result("project report", result);
    return result;
}

ReportValidation ReportValidator::validate_speaker_report_data(const Json& project_data,
                                                               const Json& zones_data,
                                                               const Json& speaker_layout) const {
    ReportValidation result;
    check_project(project_data, result);
    check_zones(zones_data, result);
    const Json& layout = report_fields::object_or_empty(speaker_layout);
    // From here on each early exit has to log for itself, since the call at the end of the method
    // is not reached.
    if (layout.empty()) {
        result.errors << QStringLiteral("Speaker layout data is missing");
        log_result("speaker report", result);
        return result;
    }
    // This looks at the whole layout, including entries for zones that no longer exist; those are
    // sorted out by the loop below.
    bool any_speaker = false;
    for (const auto& [zone_id, speakers] : layout.items())
        any_speaker = any_speaker || !report_fields::object_or_empty(speakers).empty();
    if (!any_speaker) {
        result.errors << QStringLiteral("No speakers found in speaker layout");
        log_result("speaker report", result);
        return result;
    }

    const Json& zones = report_fields::zones_of(zones_data);
    // Built once before the loop. It also holds the positions of zones without an id, so their
    // layout entries count as known.
    const QSet<QString> known_ids = report_fields::zone_layout_keys(zones_data);
    qint64 counted = 0;
    for (const auto& [key, entry] : layout.items()) {
        const QString zone_id = QString::fromStdString(key);
        if (!known_ids.contains(zone_id)) {
            result.warnings << QStringLiteral("Speaker layout contains zone '%1' that doesn't "
                                              "exist in zones data")
                                   .arg(zone_id);
            continue;
        }
        const Json& speakers = report_fields::object_or_empty(entry);
        // A known zone with an empty speaker map is a normal state and brings no warning.
        if (speakers.empty())
            continue;
        // The fallback stays in place for an entry keyed by position: the search below accepts
        // only zones with an id, so the key "1" is then reported as "Zone 1".
        QString zone_name = QStringLiteral("Zone ") + zone_id;
        for (const auto& zone : zones) {
            // Without the id test, a zone that has none would yield an empty text and could match
            // an empty layout key.
            if (find(zone, "id") && report_fields::zone_id_text(zone) == zone_id) {
                zone_name = text_or(zone, "name", zone_name);
                break;
            }
        }
        for (const auto& [speaker_id, speaker] : speakers.items()) {
            // An entry without a type still counts as a speaker; it adds a warning but does not
            // make the layout invalid.
            ++counted;
            if (!is_set(speaker, "type"))
                result.warnings << QStringLiteral("Speaker %1 in zone '%2' has no type specified")
                                       .arg(format::last_characters(
                                                QString::fromStdString(speaker_id), 8),
                                            zone_name);
        }
    }
    // This can happen although any_speaker was true: if the only speakers sit under a deleted
    // zone, the first test passes, the loop skips that entry and the count stays 0.
    if (counted == 0)
        result.errors << QStringLiteral("No valid speakers found in layout");
    log_result("speaker report", result);
    return result;
}

ReportValidation ReportValidator::validate_material_list_data(const Json& zones_data) const {
    ReportValidation result;
    // A failure here does not end the check. With no zones the loop below has nothing to visit, so
    // the result holds both the zones error and the one about missing materials and controllers.
    check_zones(zones_data, result);
    bool has_materials = false;
    bool has_controllers = false;
    for (const auto& zone : report_fields::zones_of(zones_data)) {
        const QString zone_name = text_or(zone, "name", "Unknown");
        // The flag comes in by reference and is never reset, so one filled list in any zone is
        // enough for the whole project.
        const auto check_items = [&](std::string_view key, const char* kind, bool& found) {
            const Json& items = items_of(zone, key);
            found = found || !items.empty();
            for (const auto& item : items) {
                if (!is_set(item, "type"))
                    result.warnings << QStringLiteral("%1 in zone '%2' has no type specified")
                                           .arg(QLatin1String(kind), zone_name);
                // Checked apart from the type, so one item can bring two warnings; with neither
                // field present the second one calls it "Unknown".
                if (!is_set(item, "quantity"))
                    result.warnings
                        << QStringLiteral("%1 '%2' has no quantity specified")
                               .arg(QLatin1String(kind), text_or(item, "type", "Unknown"));
            }
        };
        check_items("materials", "Material", has_materials);
        check_items("controllers", "Controller", has_controllers);
    }
    // Either kind alone is enough for a list, so only the lack of both is an error.
    if (!has_materials && !has_controllers)
        result.errors << QStringLiteral("No materials or controllers found in any zones");
    else if (!has_materials)
        result.warnings << QStringLiteral("No materials found - only controllers will be listed");
    else if (!has_controllers)
        result.warnings << QStringLiteral("No controllers found - only materials will be listed");
    log_result("material list", result);
    return result;
}

void ReportValidator::log_result(const char* kind, const ReportValidation& result) const {
    LOG_DEBUG(logger_, "Validated {} data: {} errors, {} warnings", kind, result.errors.size(),
              result.warnings.size());
}

} // namespace divuzez
