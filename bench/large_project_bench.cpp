#include "core/persistence/project_document.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/reports/spacing_summary.h"
#include "core/support/json_io.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>

using namespace divuzez;

namespace {

// One zone of `count` in-ceiling speakers on a 7.65 ft hexagonal lattice at
// 12 px/ft (the automatic layout's spacing), with records shaped like the
// ones the plotter writes and random-looking ids, in a project that has the
// other sections a saved project has.
Json one_zone_project(int count) {
    constexpr double SPACING = 91.8;
    const int columns = static_cast<int>(std::ceil(std::sqrt(count)));
    Json speakers = Json::object();
    unsigned state = 12345u;
    const auto hex = [&state] {
        state = state * 1664525u + 1013904223u;
        char text[9];
        std::snprintf(text, sizeof text, "%08x", state);
        return std::string(text);
    };
    for (int i = 0; i < count; ++i) {
        const std::string id = hex() + "-" + hex().substr(0, 4) + "-4" + hex().substr(0, 3) + "-a" +
                               hex().substr(0, 3) + "-" + hex() + hex().substr(0, 4);
        const int row = i / columns;
        const double x = (i % columns) * SPACING + (row % 2) * SPACING / 2;
        const double y = row * SPACING * 0.866;
        speakers[id] = Json{{"id", id},
                            {"position", {x, y}},
                            {"type", "In-Ceiling"},
                            {"dispersion_angle", 90},
                            {"dispersion_angle_h", 90},
                            {"dispersion_angle_v", 90},
                            {"sensitivity", 89.5},
                            {"power", 15},
                            {"power_taps", {15, 7.5, 3.75}},
                            {"manufacturer", "Acme"},
                            {"name", "C6 \u00e9dition"},
                            {"diameter", 6.5}};
    }
    const double side = columns * SPACING;
    Json zone = {{"id", 1800000001},
                 {"name", "Concourse"},
                 {"points", {{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}}},
                 {"ceiling_height", 10.0}};
    return Json{
        {"id", 1800000000},
        {"name", "Airport concourse"},
        {"client_name", "Client"},
        {"created_date", "2026-01-07T10:15:00.000000"},
        {"last_modified", "2026-01-07T10:15:00.000000"},
        {"app_version", "0.9.2"},
        {"scale_data", {{"scale_factor", 12.0}}},
        {"zones_data",
         {{"zones", Json::array({zone})}, {"scale_factor", 12.0}, {"background_path", nullptr}}},
        {"speaker_layout", {{"1800000001", speakers}}},
        {"obstruction_layout", Json::object()}};
}

void per_speaker(benchmark::State& state) {
    state.counters["per_speaker"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reading a project file's text into the document, as Storage does.
void BM_ProjectLoad(benchmark::State& state) {
    const std::string text = json_io::dump(one_zone_project(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::optional<Json> parsed = json_io::parse(text);
        std::optional<ProjectDocument> document = ProjectDocument::from_json(std::move(*parsed));
        benchmark::DoNotOptimize(document);
    }
    per_speaker(state);
}
BENCHMARK(BM_ProjectLoad)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The yardstick: the JSON library's own parser (sorted objects) on the same text.
void BM_ProjectLoadPlainParse(benchmark::State& state) {
    const std::string text = json_io::dump(one_zone_project(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    per_speaker(state);
}
BENCHMARK(BM_ProjectLoadPlainParse)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);

// Writing the document's file text, as Storage does on every save.
void BM_ProjectSave(benchmark::State& state) {
    const std::optional<ProjectDocument> document =
        ProjectDocument::from_json(one_zone_project(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(document->dump_text());
    per_speaker(state);
}
BENCHMARK(BM_ProjectSave)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The yardstick: the JSON library's dump(2) of the same document.
void BM_ProjectSavePlainDump(benchmark::State& state) {
    const nlohmann::json plain =
        nlohmann::json::parse(json_io::dump(one_zone_project(static_cast<int>(state.range(0)))));
    for (auto _ : state)
        benchmark::DoNotOptimize(plain.dump(2));
    per_speaker(state);
}
BENCHMARK(BM_ProjectSavePlainDump)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);

const Json& zone_speakers(const Json& project) {
    return project["speaker_layout"]["1800000001"];
}

// The reports' nearest-neighbour spacing of one zone.
void BM_SpacingSummary(benchmark::State& state) {
    const Json project = one_zone_project(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            SpacingSummary::of_zone(zone_speakers(project), project["zones_data"]));
    per_speaker(state);
}
BENCHMARK(BM_SpacingSummary)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The straightforward every-pair spacing the summary replaced (same figures).
double spacing_every_pair(const Json& speakers) {
    struct Placed {
        std::string id;
        double x, y;
    };
    std::vector<Placed> taken;
    for (const auto& [key, speaker] : speakers.items())
        taken.push_back({speaker["id"].get<std::string>(), speaker["position"][0].get<double>(),
                         speaker["position"][1].get<double>()});
    std::set<std::pair<std::string, std::string>> measured;
    double sum = 0.0;
    for (const Placed& a : taken) {
        const Placed* nearest = nullptr;
        double best = std::numeric_limits<double>::infinity();
        for (const Placed& b : taken) {
            const double d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
            if (b.id != a.id && d < best) {
                nearest = &b;
                best = d;
            }
        }
        if (nearest && measured.insert(std::minmax(a.id, nearest->id)).second)
            sum += best;
    }
    return sum;
}

void BM_SpacingSummaryReference(benchmark::State& state) {
    const Json project = one_zone_project(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(spacing_every_pair(zone_speakers(project)));
    per_speaker(state);
}
BENCHMARK(BM_SpacingSummaryReference)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// Placing speakers one by one into one zone, as a layout written by the
// command line or a long drawing session does.
void BM_AddSpeakers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        SpeakerDataManager manager;
        manager.set_current_zone("1800000001");
        for (int i = 0; i < count; ++i)
            manager.add_speaker((i % 200) * 91.8, (i / 200) * 91.8);
        benchmark::DoNotOptimize(manager.current_speakers());
    }
    per_speaker(state);
}
BENCHMARK(BM_AddSpeakers)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
