#pragma once

#include "core/circuits/amplifier_choice.h"
#include "core/circuits/circuit_plan.h"

#include <QPointF>
#include <QString>
#include <QStringList>

namespace divuzez {

class AmplifierLibrary;
class DesignDocument;

// The speaker-line edits of a design. Each is one step on the document's
// undo stack with a text a person can read; the stored keys are those of
// CircuitPlan.
namespace circuit_edits {

// The design's speaker lines as they are now.
CircuitPlan plan_of(const DesignDocument& document);

bool set_line_voltage(DesignDocument& document, LineVoltage line);
// Places the head end, or moves it.
bool place_head_end(DesignDocument& document, QPointF position);
bool set_drop_length(DesignDocument& document, double drop_ft);
bool set_circuit_gauge(DesignDocument& document, const QString& circuit, const QString& gauge);

// Replaces every circuit: one per zone, split where a zone's taps exceed
// the library's largest channel at 80 % (see assign_circuits). The chosen
// amplifiers stay; the circuits start without channels, and a circuit
// whose name was in use keeps that circuit's gauge. False when no
// zone has speakers.
bool assign_circuits(DesignDocument& document, const AmplifierLibrary& library);

// What "Set Taps for Target" did.
struct TapsResult {
    int zones_set = 0;    // zones whose speakers now reach the target
    QStringList problems; // "Zone: reason" for every zone left short or unpredicted
};
// Every zone's speakers to the smallest tap that brings the zone's median
// level to its target (see taps_for_target), as one step; nothing is
// pushed when every speaker already has its tap.
TapsResult set_taps_for_target(DesignDocument& document);

// Picks the fewest amplifiers that drive every circuit at 80 % or less and
// puts each circuit on its channel, as one step. The choice is returned
// whether or not anything changed.
AmplifierChoice choose_amplifiers(DesignDocument& document, const AmplifierLibrary& library);

// Moves speakers of one zone onto the circuit named `circuit`, taking them
// off any other circuit, or onto a new circuit of that zone when `circuit`
// is empty or names no circuit of that zone. Circuits left without speakers are removed.
// Returns the circuit's name, empty when nothing moved.
QString move_to_circuit(DesignDocument& document, const QString& zone_id,
                        const QStringList& speaker_ids, const QString& circuit);

} // namespace circuit_edits
} // namespace divuzez
