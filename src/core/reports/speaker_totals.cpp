/*
 * Adds up speaker counts, types and power over every entry of a layout, treating an entry that is
 * not an object as having no speakers.
 */
#include "core/reports/speaker_totals.h"

#include "core/reports/base_report_formatter.h"
#include "core/reports/report_fields.h"

namespace divuzez {

SpeakerTotals SpeakerTotals::of_layout(const Json& speaker_layout) {
    SpeakerTotals totals;
    for (const auto& [zone_id, entry] : report_fields::object_or_empty(speaker_layout).items()) {
        const Json& speakers = report_fields::object_or_empty(entry);
        totals.total_speakers += static_cast<std::int64_t>(speakers.size());
        if (!speakers.empty())
            ++totals.zones_with_speakers;
        const Json counts = BaseReportFormatter::count_speaker_types(speakers);
        // The result is const, where operator[] does not add a missing key, so both types must be
        // present in it.
        totals.in_ceiling += counts["In-Ceiling"].get<std::int64_t>();
        totals.pendant += counts["Pendant"].get<std::int64_t>();
    }
    totals.total_power = BaseReportFormatter::calculate_total_power(speaker_layout);
    return totals;
}

} // namespace divuzez
