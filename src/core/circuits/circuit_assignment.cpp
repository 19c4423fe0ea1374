/*
 * Turns the speaker layout into named circuits, zone by zone. Each zone's speakers are collected
 * with their positions and taps, put in daisy-chain order and cut into runs wherever the next tap
 * would exceed the load limit.
 */
#include "core/circuits/circuit_assignment.h"

#include "core/circuits/daisy_chain.h"
#include "core/plotter/json_fields.h"

namespace divuzez {

std::vector<Circuit> assign_circuits(const QList<ZoneRecord>& zones, const Json& speaker_layout,
                                     std::optional<QPointF> head_end, double max_load_w,
                                     const QString& gauge) {
    std::vector<Circuit> circuits;
    if (!speaker_layout.is_object())
        return circuits;
    for (const ZoneRecord& zone : zones) {
        const QString zone_id = zone.id_text();
        const auto entry = speaker_layout.find(zone_id.toStdString());
        if (zone_id.isEmpty() || entry == speaker_layout.end() || !entry->is_object())
            continue;
        // The three lists share one index, so a speaker without a position has to be skipped
        // before anything is appended.
        QStringList ids;
        std::vector<QPointF> points;
        std::vector<double> taps;
        for (const auto& [id, record] : entry->items()) {
            const std::optional<QPointF> position = json_fields::position(record);
            if (!position)
                continue;
            ids << QString::fromStdString(id);
            points.push_back(*position);
            // A negative power counts as 0; otherwise it would lower the running load and let a
            // run exceed the limit.
            taps.push_back(std::max(json_fields::number_or(record, "power", 0.0), 0.0));
        }
        if (ids.isEmpty())
            continue;
        const std::vector<int> order = daisy_chain_order(head_end.value_or(points.front()), points);
        Circuit current;
        double load = 0.0;
        const auto close = [&] {
            if (current.speakers.isEmpty())
                return;
            // The index is the count of circuits over all zones so far, so names run on from one
            // zone to the next.
            current.name = circuit_name(int(circuits.size()));
            current.zone_id = zone_id;
            current.gauge = gauge;
            circuits.push_back(current);
            current = Circuit();
            load = 0.0;
        };
        for (const int index : order) {
            const double tap = taps[size_t(index)];
            // With a limit of 80 and taps 30, 30, 30, 15, the third would make 90, so the runs are
            // 60 and 45; exactly 80 still fits. For a first tap of 100, close() finds no speakers
            // and does nothing, and the tap goes in alone.
            if (max_load_w > 0.0 && load + tap > max_load_w)
                close();
            current.speakers << ids[index];
            load += tap;
        }
        // Closes the zone's last run, so a circuit never reaches into the next zone.
        close();
    }
    return circuits;
}

} // namespace divuzez
