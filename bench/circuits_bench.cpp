// Speaker lines for a large design: 5,000 speakers in 50 zones of 100,
// each zone's 5 W taps (500 W) more than one 250 W channel carries at 80 %,
// so every zone is split. BM_Circuits assigns the circuits and works out
// every route, cable length and line loss as the program does;
// BM_CircuitsReference does the same and then works every line loss out
// again the straightforward way, reporting the largest difference in dB:
// each speaker's voltage is the line voltage less, for every stretch before
// it, the currents of all speakers beyond that stretch times its resistance,
// each current the speaker's voltage over its load V² / tap; starting from
// the line voltage everywhere, this is repeated until no voltage moves.

#include "core/circuits/amplifier_choice.h"
#include "core/circuits/circuit_assignment.h"
#include "core/circuits/circuit_figures.h"
#include "core/circuits/wire_gauge.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace divuzez;

constexpr double PPF = 12.0;
constexpr int ZONES = 50;
constexpr int SIDE = 10; // speakers per row and per column of a zone
constexpr double ZONE_FT = 60.0;

struct Design {
    QList<ZoneRecord> zones;
    Json layout = Json::object();
};

const Design& design() {
    static const Design d = [] {
        Design made;
        for (int z = 0; z < ZONES; ++z) {
            const double x0 = (z % 10) * ZONE_FT * PPF;
            const double y0 = (z / 10) * ZONE_FT * PPF;
            const double side = ZONE_FT * PPF;
            const std::string id = "zone-" + std::to_string(z);
            Json zone = {
                {"id", id},
                {"points",
                 Json::array({Json::array({x0, y0}), Json::array({x0 + side, y0}),
                              Json::array({x0 + side, y0 + side}), Json::array({x0, y0 + side})})}};
            made.zones.append(ZoneRecord(zone));
            for (int i = 0; i < SIDE * SIDE; ++i) {
                const double x = x0 + (3.0 + 6.0 * (i % SIDE)) * PPF;
                const double y = y0 + (3.0 + 6.0 * (i / SIDE)) * PPF;
                made.layout[id]["s" + std::to_string(i)] = {
                    {"position", Json::array({x, y})}, {"type", "In-Ceiling"}, {"power", 5}};
            }
        }
        return made;
    }();
    return d;
}

CircuitPlan assigned_plan() {
    CircuitPlan plan;
    plan.head_end = QPointF(0.0, 0.0);
    plan.circuits = assign_circuits(design().zones, design().layout, plan.head_end,
                                    250.0 * MAX_CHANNEL_LOAD, default_wire_gauge().id);
    return plan;
}

// The loss at the last speaker by repeating the voltage sums until they
// settle (a fixed point of the description above).
double reference_loss_db(const CircuitFigures& f, const CircuitPlan& plan) {
    const double volts = line_volts(plan.line);
    const double ohms_per_ft =
        find_wire_gauge(f.circuit.gauge).value_or(default_wire_gauge()).ohms_per_1000_ft / 1000.0;
    const size_t n = f.positions.size();
    std::vector<double> loop_ohms(n);
    QPointF at = f.start;
    for (size_t k = 0; k < n; ++k) {
        const double run_ft =
            std::hypot(f.positions[k].x() - at.x(), f.positions[k].y() - at.y()) / PPF;
        loop_ohms[k] = 2.0 * (run_ft + plan.drop_ft) * (1.0 + CABLE_SLACK) * ohms_per_ft;
        at = f.positions[k];
    }
    std::vector<double> voltages(n, volts);
    for (int round = 0; round < 1000; ++round) {
        std::vector<double> next(n);
        double voltage = volts;
        double moved = 0.0;
        for (size_t k = 0; k < n; ++k) {
            double beyond = 0.0;
            for (size_t j = k; j < n; ++j)
                beyond += voltages[j] * f.taps_w[j] / (volts * volts);
            voltage -= beyond * loop_ohms[k];
            next[k] = voltage;
            moved = std::max(moved, std::abs(next[k] - voltages[k]));
        }
        voltages = std::move(next);
        if (moved < 1e-12)
            break;
    }
    return n == 0 ? 0.0 : -20.0 * std::log10(voltages.back() / volts);
}

void count(benchmark::State& state, const std::vector<CircuitFigures>& figures) {
    size_t speakers = 0;
    for (const CircuitFigures& f : figures)
        speakers += f.order.size();
    state.counters["speakers"] = double(speakers);
    state.counters["circuits"] = double(figures.size());
}

void BM_Circuits(benchmark::State& state) {
    std::vector<CircuitFigures> figures;
    for (auto _ : state) {
        const CircuitPlan plan = assigned_plan();
        figures = plan_figures(plan, design().layout, PPF);
        benchmark::DoNotOptimize(figures);
    }
    count(state, figures);
}
BENCHMARK(BM_Circuits)->Unit(benchmark::kMillisecond);

void BM_CircuitsReference(benchmark::State& state) {
    std::vector<CircuitFigures> figures;
    std::vector<double> reference;
    CircuitPlan plan;
    for (auto _ : state) {
        plan = assigned_plan();
        figures = plan_figures(plan, design().layout, PPF);
        reference.clear();
        for (const CircuitFigures& f : figures)
            reference.push_back(reference_loss_db(f, plan));
        benchmark::DoNotOptimize(reference);
    }
    count(state, figures);
    double largest = 0.0;
    for (size_t i = 0; i < figures.size(); ++i)
        largest = std::max(largest, std::abs(figures[i].loss.loss_db - reference[i]));
    state.counters["max_diff_db"] = largest;
}
BENCHMARK(BM_CircuitsReference)->Unit(benchmark::kMillisecond);

} // namespace
