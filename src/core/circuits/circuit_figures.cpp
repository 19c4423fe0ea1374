/*
 * Turns a circuit from the plan into the numbers and labels shown for it. circuit_figures() looks
 * up the circuit's speakers in the zone's layout, lets daisy_chain_order() sort them into a cable
 * route, then walks that route to gather lengths and taps for line_loss(). The channel's power
 * gives the load, and add_flags() runs last because it judges the finished figures. plan_figures()
 * repeats this for the plan's circuits in their order. The lists order, positions and taps_w share
 * one index.
 */
#include "core/circuits/circuit_figures.h"

#include "core/circuits/daisy_chain.h"
#include "core/circuits/wire_gauge.h"
#include "core/plotter/json_fields.h"

#include <cmath>

namespace divuzez {

namespace {

// Points into `layout`, so the result is valid only while that object lives unchanged. A zone that
// is missing or not an object gives null, which leaves the circuit without speakers.
const Json* zone_speakers(const Json& layout, const QString& zone_id) {
    if (!layout.is_object())
        return nullptr;
    const auto found = layout.find(zone_id.toStdString());
    return found != layout.end() && found->is_object() ? &*found : nullptr;
}

void add_flags(CircuitFigures& f) {
    const auto flag = [&](FlagLevel level, const QString& text) {
        f.flags.push_back({level, text});
    };
    if (f.order.isEmpty())
        flag(FlagLevel::Warning, "No speakers");
    // A channel name that gives no power is an error; an empty one only means that no amplifier is
    // chosen yet.
    if (!f.circuit.channel.isEmpty() && !f.channel_watts)
        flag(FlagLevel::Error, QString("Unknown channel %1").arg(f.circuit.channel));
    else if (!f.channel_watts)
        flag(FlagLevel::Warning, "No amplifier channel");
    if (f.load_pct) {
        // The comparisons are strict: 80 W of taps on a 100 W channel is exactly 80 % and raises
        // no flag.
        if (*f.load_pct > LOAD_ERROR_PCT)
            flag(FlagLevel::Error, QString("Load %1 % (over 100 %)").arg(std::round(*f.load_pct)));
        else if (*f.load_pct > LOAD_WARNING_PCT)
            flag(FlagLevel::Warning, QString("Load %1 % (over 80 %)").arg(std::round(*f.load_pct)));
    }
    const QString loss = QString::number(f.loss.loss_db, 'f', 2);
    if (f.loss.loss_db > LOSS_ERROR_DB)
        flag(FlagLevel::Error, QString("Loss %1 dB (over 1 dB)").arg(loss));
    else if (f.loss.loss_db > LOSS_WARNING_DB)
        flag(FlagLevel::Warning, QString("Loss %1 dB (over 0.5 dB)").arg(loss));
}

} // namespace

QString watts_text(double watts) {
    return QString::number(watts, 'g', 6) + " W";
}

QString CircuitFigures::speaker_label(const QString& speaker_id) const {
    const qsizetype index = order.indexOf(speaker_id);
    if (index < 0)
        return {};
    // The number is the place along the cable, not in the circuit's stored list, so it can change
    // when the route does.
    return QString("%1-%2 \u00b7 %3")
        .arg(circuit.name)
        .arg(index + 1)
        .arg(watts_text(taps_w[size_t(index)]));
}

bool CircuitFigures::has_errors() const {
    for (const CircuitFlag& flag : flags) {
        if (flag.level == FlagLevel::Error)
            return true;
    }
    return false;
}

CircuitFigures circuit_figures(const Circuit& circuit, const CircuitPlan& plan,
                               const Json& speaker_layout, double pixels_per_foot) {
    CircuitFigures f;
    f.circuit = circuit;
    const WireGauge gauge = find_wire_gauge(circuit.gauge).value_or(default_wire_gauge());
    f.gauge_label = gauge.label;

    QStringList ids;
    std::vector<QPointF> points;
    std::vector<double> taps;
    if (const Json* speakers = zone_speakers(speaker_layout, circuit.zone_id)) {
        for (const QString& id : circuit.speakers) {
            const auto record = speakers->find(id.toStdString());
            if (record == speakers->end())
                continue;
            const std::optional<QPointF> position = json_fields::position(*record);
            if (!position)
                continue;
            // Both skips come before the first append, because the route's indexes address ids,
            // points and taps alike.
            ids << id;
            points.push_back(*position);
            taps.push_back(std::max(json_fields::number_or(*record, "power", 0.0), 0.0));
        }
    }
    // Without a head end the run starts on the first speaker found, so its first stretch is just
    // the drop plus slack.
    f.start = plan.head_end.value_or(points.empty() ? QPointF() : points.front());
    const std::vector<int> order = daisy_chain_order(f.start, points);
    // An unusable scale counts as 1 pixel per foot, which keeps the division below from failing.
    const double ppf =
        pixels_per_foot > 0.0 && std::isfinite(pixels_per_foot) ? pixels_per_foot : 1.0;
    std::vector<LineTap> line;
    QPointF at = f.start;
    for (const int index : order) {
        const QPointF point = points[size_t(index)];
        f.order << ids[index];
        f.positions.push_back(point);
        f.taps_w.push_back(taps[size_t(index)]);
        f.tap_total_w += taps[size_t(index)];
        const double run_ft = std::hypot(point.x() - at.x(), point.y() - at.y()) / ppf;
        f.route_ft += run_ft;
        // 40 ft of route and a 3 ft drop become 43 × 1.1 = 47.3 ft. These stretches add up to
        // length_ft below.
        line.push_back({taps[size_t(index)], (run_ft + plan.drop_ft) * (1.0 + CABLE_SLACK)});
        at = point;
    }
    f.length_ft = (f.route_ft + plan.drop_ft * double(order.size())) * (1.0 + CABLE_SLACK);
    f.loss = line_loss(line_volts(plan.line), gauge.ohms_per_1000_ft, line);
    f.channel_watts = plan.channel_watts(circuit.channel);
    // A channel of 0 W leaves the load empty instead of dividing by zero.
    if (f.channel_watts && *f.channel_watts > 0.0)
        f.load_pct = f.tap_total_w / *f.channel_watts * 100.0;
    add_flags(f);
    return f;
}

std::vector<CircuitFigures> plan_figures(const CircuitPlan& plan, const Json& speaker_layout,
                                         double pixels_per_foot) {
    std::vector<CircuitFigures> figures;
    figures.reserve(plan.circuits.size());
    for (const Circuit& circuit : plan.circuits)
        figures.push_back(circuit_figures(circuit, plan, speaker_layout, pixels_per_foot));
    return figures;
}

} // namespace divuzez
