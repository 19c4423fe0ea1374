#pragma once

#include "core/circuits/amplifier.h"
#include "core/support/json_io.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace divuzez {

class ProjectDocument;

// One speaker line: the speakers of one zone on one cable run, driven by
// one amplifier channel.
struct Circuit {
    QString name; // "A", "B", … ; the speakers are labelled "A-1", "A-2", …
    QString zone_id;
    QStringList speakers; // speaker ids within the zone
    QString channel;      // "Amp 1 Ch 2"; empty before amplifiers are chosen
    QString gauge;        // a WireGauge id

    // {"name", "zone_id", "speakers", "channel", "gauge"}
    Json to_json() const;
    // Nothing when the value is not an object with a name.
    static std::optional<Circuit> from_json(const Json& value);

    bool operator==(const Circuit&) const = default;
};

// Everything about speaker lines a project stores, in keys of its own that
// older versions carry along unread:
//   line_voltage    70 or 100
//   head_end        [x, y] in floor-plan pixels, where the cable runs start
//   drop_length_ft  cable down to each speaker
//   circuits        [Circuit, …]
//   amplifiers      [Amplifier, …] one entry per unit, "Amp 1" first
// A project without them has a 70 V line, no head end, 3 ft drops, no
// circuits and no amplifiers.
struct CircuitPlan {
    static constexpr double DEFAULT_DROP_FT = 3.0;
    // The keys above, in the order they are added to a project.
    static const std::vector<std::string>& keys();

    LineVoltage line = LineVoltage::V70;
    std::optional<QPointF> head_end;
    double drop_ft = DEFAULT_DROP_FT;
    std::vector<Circuit> circuits;
    std::vector<Amplifier> amplifiers;

    // Reads the keys of a project object (or a ProjectDocument); values
    // of the wrong kind count as absent, unreadable entries are skipped.
    static CircuitPlan from_keys(const Json& project);
    static CircuitPlan from_project(const ProjectDocument& project);

    // The stored value of one key for this plan.
    static Json line_voltage_json(LineVoltage line);
    static Json head_end_json(QPointF point);
    Json circuits_json() const;
    Json amplifiers_json() const;

    // The circuit named `name`, or null.
    const Circuit* find(const QString& name) const;
    // The circuit holding speaker `speaker_id` of `zone_id`, or null.
    const Circuit* circuit_of(const QString& zone_id, const QString& speaker_id) const;
    // Power per channel of a channel name of the chosen amplifiers; nothing
    // for an unknown channel.
    std::optional<double> channel_watts(const QString& channel) const;
    // A name no circuit has yet: the next of A … Z, AA, AB, ….
    QString unused_name() const;
};

// The n-th circuit name from 0: A … Z, AA … AZ, BA, ….
QString circuit_name(int index);

} // namespace divuzez
