#pragma once

#include "core/circuits/circuit_plan.h"
#include "core/circuits/line_loss.h"
#include "core/support/json_io.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace divuzez {

// Loads above these shares of the channel are flagged.
inline constexpr double LOAD_WARNING_PCT = 80.0;
inline constexpr double LOAD_ERROR_PCT = 100.0;
// Losses at the last speaker above these are flagged.
inline constexpr double LOSS_WARNING_DB = 0.5;
inline constexpr double LOSS_ERROR_DB = 1.0;
// Cable bought beyond the measured run, for bends and terminations.
inline constexpr double CABLE_SLACK = 0.10;

enum class FlagLevel { Warning, Error };

struct CircuitFlag {
    FlagLevel level = FlagLevel::Warning;
    QString text;
};

// A circuit as it is on the plan: its cable route, length and what the
// line delivers.
struct CircuitFigures {
    Circuit circuit;
    QString gauge_label;
    // Speaker ids in the order the cable reaches them, with their positions
    // (floor-plan pixels) and taps; ids the zone no longer holds are left out.
    QStringList order;
    std::vector<QPointF> positions;
    std::vector<double> taps_w;
    // Where the run starts: the head end, or the first speaker without one.
    QPointF start;
    double tap_total_w = 0.0;
    std::optional<double> channel_watts;
    std::optional<double> load_pct;
    double route_ft = 0.0;  // along the plan
    double length_ft = 0.0; // cable to buy: (route + a drop per speaker) plus slack
    LineLoss loss;
    std::vector<CircuitFlag> flags;

    // The speaker's label on the drawing, "A-3 · 5 W"; empty for a speaker
    // not on this circuit.
    QString speaker_label(const QString& speaker_id) const;
    bool has_errors() const;
};

// The figures of one circuit with the plan's line voltage, head end, drop
// and amplifiers, the project's speaker layout (zone id -> speaker id ->
// record) and scale in pixels per foot.
CircuitFigures circuit_figures(const Circuit& circuit, const CircuitPlan& plan,
                               const Json& speaker_layout, double pixels_per_foot);
std::vector<CircuitFigures> plan_figures(const CircuitPlan& plan, const Json& speaker_layout,
                                         double pixels_per_foot);

// "5 W", "2.5 W": a power as printed on labels and schedules.
QString watts_text(double watts);

} // namespace divuzez
