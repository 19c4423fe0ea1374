/*
 * Turns a project's circuit plan into ready-made table cells. One pass over the circuit figures
 * writes the circuit rows and also gathers feet per gauge label and circuit names per amplifier
 * unit. The later loops read those two maps to fill the amplifier rows and the cable list, so the
 * circuit pass has to come first.
 */
#include "core/reports/circuit_schedule.h"

#include "core/circuits/amplifier_choice.h"
#include "core/circuits/circuit_figures.h"
#include "core/circuits/circuit_plan.h"
#include "core/circuits/wire_gauge.h"
#include "core/plotter/json_fields.h"
#include "core/reports/report_fields.h"

#include <algorithm>
#include <map>

namespace divuzez {

namespace {

const QString NONE = QStringLiteral("\u2014");

// A zone without a name is listed under its id. If two zones share an id, the later name replaces
// the earlier one.
std::map<QString, QString> zone_names(const ReportData& data) {
    std::map<QString, QString> names;
    for (const Json& zone : report_fields::zones_of(data.zones_data)) {
        const QString id = report_fields::zone_id_text(zone);
        names[id] = json_fields::text_or(zone, "name", id);
    }
    return names;
}

} // namespace

const QStringList& CircuitSchedule::circuit_columns() {
    static const QStringList COLUMNS{"Circuit", "Zone",  "Channel", "Speakers", "Tap Total",
                                     "Load",    "Gauge", "Length",  "Loss",     "Flags"};
    return COLUMNS;
}

const QStringList& CircuitSchedule::amplifier_columns() {
    static const QStringList COLUMNS{"Unit", "Model", "Channels", "Power per Channel", "Circuits"};
    return COLUMNS;
}

CircuitSchedule CircuitSchedule::of(const ReportData& data) {
    CircuitSchedule schedule;
    // Speaker lines carried by the report take precedence; the circuit keys are read from the
    // project data only when that section is empty.
    const Json& lines = report_fields::object_or_empty(data.speaker_lines);
    const CircuitPlan plan = CircuitPlan::from_keys(
        lines.empty() ? report_fields::object_or_empty(data.project_data) : lines);
    if (plan.circuits.empty() || !data.speaker_layout.is_object())
        return schedule;
    schedule.line_voltage = line_voltage_label(plan.line);
    const double ppf = json_fields::number_or(report_fields::object_or_empty(data.zones_data),
                                              "scale_factor", 1.0);
    const std::map<QString, QString> names = zone_names(data);
    std::map<QString, double> feet_by_gauge;
    std::map<int, QStringList> circuits_by_unit;
    for (const CircuitFigures& f :
         plan_figures(plan, report_fields::object_or_empty(data.speaker_layout), ppf)) {
        QStringList flags;
        for (const CircuitFlag& flag : f.flags)
            flags << flag.text;
        // A circuit whose zone is not among the report's zones shows the zone id in place of a
        // name.
        const auto zone = names.find(f.circuit.zone_id);
        schedule.circuits.push_back(
            {f.circuit.name, zone == names.end() ? f.circuit.zone_id : zone->second,
             f.circuit.channel.isEmpty() ? NONE : f.circuit.channel,
             QString::number(f.order.size()), watts_text(f.tap_total_w),
             f.load_pct ? QString::number(*f.load_pct, 'f', 0) + " %" : NONE, f.gauge_label,
             QString::number(f.length_ft, 'f', 0) + " ft",
             QString::number(f.loss.loss_db, 'f', 2) + " dB",
             flags.isEmpty() ? QStringLiteral("OK") : flags.join("; ")});
        // Circuits with the same gauge label add up: runs of 120 ft and 80 ft become 200 ft of one
        // cable.
        feet_by_gauge[f.gauge_label] += f.length_ft;
        // A channel text that does not parse to a slot leaves the circuit out of the amplifier
        // rows; its own row and its cable length still count.
        if (const std::optional<ChannelSlot> slot = parse_channel_name(f.circuit.channel))
            circuits_by_unit[slot->unit] << f.circuit.name;
    }
    // Units are numbered from 1 while the vector starts at 0, so index 0 is "Amp 1" and looks up
    // key 1. A unit without circuits gets an empty list from the map and thus an empty last cell.
    for (size_t i = 0; i < plan.amplifiers.size(); ++i) {
        const Amplifier& unit = plan.amplifiers[i];
        schedule.amplifiers.push_back(
            {QString("Amp %1").arg(i + 1), unit.manufacturer + " " + unit.name,
             QString::number(unit.channels), watts_text(unit.channel_watts(plan.line)),
             circuits_by_unit[int(i + 1)].join(", ")});
        const QString model = unit.manufacturer + " " + unit.name;
        // Searching the list itself keeps first-use order: units A, B, A give A with 2, then B
        // with 1.
        const auto same =
            std::find_if(schedule.amplifier_models.begin(), schedule.amplifier_models.end(),
                         [&](const auto& entry) { return entry.first == model; });
        if (same == schedule.amplifier_models.end())
            schedule.amplifier_models.emplace_back(model, 1);
        else
            ++same->second;
    }
    // Walking the gauge table, not the map, puts the cable in table order instead of alphabetical
    // order. Feet are matched by label, so a label absent from the table would not reach the list.
    for (const WireGauge& gauge : wire_gauges()) {
        if (const auto found = feet_by_gauge.find(gauge.label); found != feet_by_gauge.end())
            schedule.cable.push_back({gauge.label, found->second});
    }
    return schedule;
}

} // namespace divuzez
