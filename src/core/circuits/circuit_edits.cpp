/*
 * Carries out the speaker-line edits on a design document. Most edits take a copy of the plan from
 * plan_of, change it and write the affected keys back with set_project_keys, together with the
 * undo text; until then the document is untouched. Taps belong to the speaker layout instead and
 * go through edit_speakers. Choosing amplifiers works on the circuits as they stand, so it follows
 * assign_circuits, which starts them without channels.
 */
#include "core/circuits/circuit_edits.h"

#include "core/circuits/amplifier_library.h"
#include "core/circuits/circuit_assignment.h"
#include "core/circuits/circuit_figures.h"
#include "core/circuits/tap_target.h"
#include "core/circuits/wire_gauge.h"
#include "core/document/design_document.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/project_document.h"
#include "core/plotter/speaker_data_manager.h"

#include <cmath>

namespace divuzez::circuit_edits {

namespace {

double pixels_per_foot(const DesignDocument& document) {
    return document.scale().get_scale_factor();
}

QString zone_name(const DesignDocument& document, const QString& zone_id) {
    const std::optional<ZoneRecord> zone = document.zone(zone_id);
    return zone ? zone->name_or(zone_id) : zone_id;
}

} // namespace

// Without a project this is a default plan, so callers need no null check of their own.
CircuitPlan plan_of(const DesignDocument& document) {
    return document.project() ? CircuitPlan::from_project(*document.project()) : CircuitPlan();
}

bool set_line_voltage(DesignDocument& document, LineVoltage line) {
    return document.set_project_keys(
        {{"line_voltage", CircuitPlan::line_voltage_json(line)}},
        QString("Set Line Voltage to %1").arg(line_voltage_label(line)));
}

bool place_head_end(DesignDocument& document, QPointF position) {
    // Read before the write, since afterwards a head end would be found either way and the text
    // would always say "Move".
    const bool placed = plan_of(document).head_end.has_value();
    return document.set_project_keys({{"head_end", CircuitPlan::head_end_json(position)}},
                                     placed ? "Move Head End" : "Place Head End");
}

bool set_drop_length(DesignDocument& document, double drop_ft) {
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(drop_ft) || drop_ft < 0.0)
        return false;
    return document.set_project_keys({{"drop_length_ft", drop_ft}},
                                     QString("Set Drop Length to %1 ft").arg(drop_ft));
}

bool set_circuit_gauge(DesignDocument& document, const QString& circuit, const QString& gauge) {
    // The gauge has to be a known one: its id is stored in the circuit, while its label goes into
    // the undo text.
    const std::optional<WireGauge> size = find_wire_gauge(gauge);
    CircuitPlan plan = plan_of(document);
    if (!size)
        return false;
    bool found = false;
    for (Circuit& c : plan.circuits) {
        if (c.name == circuit) {
            c.gauge = gauge;
            found = true;
        }
    }
    return found &&
           document.set_project_keys({{"circuits", plan.circuits_json()}},
                                     QString("Set Circuit %1 to %2").arg(circuit, size->label));
}

bool assign_circuits(DesignDocument& document, const AmplifierLibrary& library) {
    CircuitPlan plan = plan_of(document);
    // The limit is the largest channel at its allowed share: 250 W gives 250 * 0.8 = 200 W per
    // circuit. With no channel power at this voltage it is 0, and zones stay whole.
    std::vector<Circuit> circuits = divuzez::assign_circuits(
        document.zones(), document.speakers().layout(), plan.head_end,
        library.largest_channel_watts(plan.line) * MAX_CHANNEL_LOAD, default_wire_gauge().id);
    if (circuits.empty())
        return false;
    // A circuit assigned again under its name keeps the cable chosen for it.
    for (Circuit& circuit : circuits) {
        // Matched by name, not by zone or speakers: a new circuit B takes the cable of the old B
        // even if it now serves another zone. This needs the old circuits, so it has to come
        // before plan.circuits is replaced. A gauge that is no longer known gives way to the
        // default.
        if (const Circuit* before = plan.find(circuit.name);
            before && find_wire_gauge(before->gauge))
            circuit.gauge = before->gauge;
    }
    plan.circuits = std::move(circuits);
    document.set_project_keys({{"circuits", plan.circuits_json()}}, "Assign Circuits");
    // True means that circuits were assigned, whether or not the stored keys changed.
    return true;
}

// Works in two passes: the first computes the taps of every zone and collects problems, the second
// writes them. The undo macro is therefore opened only when there is something to change, and
// problems are returned even when there is not.
TapsResult set_taps_for_target(DesignDocument& document) {
    TapsResult result;
    std::vector<std::pair<QString, Json>> changes; // zone id -> speaker id -> power
    for (const ZoneRecord& zone : document.zones()) {
        const QString zone_id = zone.id_text();
        const Json speakers = document.speakers().get_zone_speakers(zone_id);
        if (speakers.empty())
            continue;
        const ZoneTaps taps = taps_for_target(zone, speakers, pixels_per_foot(document));
        const QString name = zone_name(document, zone_id);
        if (!taps.error.isEmpty()) {
            result.problems << QString("%1: %2").arg(name, taps.error);
            continue;
        }
        // A zone that falls short is reported, but its taps are still applied below, which brings
        // it as close as the allowed taps permit. Only a zone with an error is left as it is.
        if (taps.reaches_target)
            ++result.zones_set;
        else
            result.problems << QString("%1: the largest allowed tap stays below the target "
                                       "(it needs %2 per speaker)")
                                   .arg(name, watts_text(std::round(taps.wanted_w * 10.0) / 10.0));
        if (!taps.powers.empty())
            changes.emplace_back(zone_id, taps.powers);
    }
    if (changes.empty())
        return result;
    // One step for the whole design, however many zones it changes.
    QUndoStack& stack = document.undo_stack();
    // Each zone is edited by its own edit_speakers call; the macro groups them so that a single
    // undo takes back all zones. Every beginMacro needs its endMacro, or later edits would land in
    // the same step.
    stack.beginMacro("Set Taps for Target");
    for (const auto& [zone_id, powers] : changes) {
        document.edit_speakers(zone_id, "Set Taps for Target", [&] {
            Json& records = document.speaker_layout()[zone_id.toStdString()];
            for (const auto& [id, power] : powers.items())
                records[id]["power"] = power;
        });
    }
    stack.endMacro();
    return result;
}

AmplifierChoice choose_amplifiers(DesignDocument& document, const AmplifierLibrary& library) {
    CircuitPlan plan = plan_of(document);
    std::vector<double> loads;
    // Loads are matched to circuits by index further down, so plan_figures has to give one entry
    // per circuit, in plan order. A tap total of 150 W needs a channel rated at 150 / 0.8 = 187.5
    // W or more.
    for (const CircuitFigures& f :
         plan_figures(plan, document.speakers().layout(), pixels_per_foot(document)))
        loads.push_back(f.tap_total_w);
    AmplifierChoice choice = divuzez::choose_amplifiers(library.amplifiers(), loads, plan.line);
    plan.amplifiers = choice.units;
    // A circuit without a slot has its channel cleared, so no name from an earlier choice stays
    // behind and points into the new set of units.
    for (size_t i = 0; i < plan.circuits.size(); ++i)
        plan.circuits[i].channel =
            choice.channels[i].unit > 0 ? channel_name(choice.channels[i]) : QString();
    // Both keys go in one call because channel names such as "Amp 2 Ch 3" refer to positions in
    // the amplifier list; undoing one without the other would break that link.
    document.set_project_keys(
        {{"amplifiers", plan.amplifiers_json()}, {"circuits", plan.circuits_json()}},
        "Choose Amplifiers");
    return choice;
}

QString move_to_circuit(DesignDocument& document, const QString& zone_id,
                        const QStringList& speaker_ids, const QString& circuit) {
    CircuitPlan plan = plan_of(document);
    const Json speakers = document.speakers().get_zone_speakers(zone_id);
    // Keeps only ids that exist in this zone, each once, so the count in the undo text is the
    // number of distinct speakers.
    QStringList moving;
    for (const QString& id : speaker_ids) {
        if (speakers.contains(id.toStdString()) && !moving.contains(id))
            moving << id;
    }
    if (moving.isEmpty())
        return {};
    // A circuit of another zone doesn't count as a target, even if its name matches; the speakers
    // then go to a new circuit under an unused name.
    const Circuit* found = plan.find(circuit);
    const Circuit* target = found && found->zone_id == zone_id ? found : nullptr;
    // The name is copied before push_back, which can move the circuits in memory and leave target
    // dangling. The loop below therefore finds the circuit by name.
    const QString name = target ? circuit : plan.unused_name();
    if (!target)
        plan.circuits.push_back(Circuit{name, zone_id, {}, {}, default_wire_gauge().id});
    for (Circuit& c : plan.circuits) {
        if (c.name == name) {
            for (const QString& id : moving) {
                // Speakers already on the circuit keep their place and the rest are appended:
                // moving 2 and 3 onto a circuit with 1, 2 gives 1, 2, 3.
                if (!c.speakers.contains(id))
                    c.speakers << id;
            }
        } else if (c.zone_id == zone_id) {
            // Only circuits of the same zone are touched, because speaker ids are looked up within
            // a zone and another zone may use the same id.
            for (const QString& id : moving)
                c.speakers.removeAll(id);
        }
    }
    // Runs after the move, when a circuit that gave up its last speaker is empty. The target can't
    // be removed here, as it holds at least one moved speaker.
    std::erase_if(plan.circuits, [](const Circuit& c) { return c.speakers.isEmpty(); });
    const QString text =
        moving.size() == 1 ? QString("Move Speaker to Circuit %1").arg(name)
                           : QString("Move %1 Speakers to Circuit %2").arg(moving.size()).arg(name);
    return document.set_project_keys({{"circuits", plan.circuits_json()}}, text) ? name : QString();
}

} // namespace divuzez::circuit_edits
