/*
 * Times loading, saving, measuring the spacing of and placing speakers in a single zone of growing
 * size, with plainer yardsticks for the first three. The project or its text is prepared before
 * the timed loop; only the placing benchmark starts from nothing in each iteration. Every
 * benchmark ends with per_speaker, so a figure that stays level from one size to the next means
 * the cost grows in proportion to the speakers.
 */
#include "core/persistence/project_document.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/reports/spacing_summary.h"
#include "core/support/json_io.h"
#include "venue_fixture.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>

using namespace divuzez;

namespace {

// One zone of `count` speakers (see venue_project).
Json one_zone_project(int count) {
    return bench::venue_project(1, count);
}

// Expects the first benchmark argument to be the speaker count. The count is taken per iteration
// and divided by the time, then inverted into seconds per speaker: 10,000 speakers in 20 ms are
// 500,000 a second, or 2 microseconds each.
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
        // Moving the parsed tree in avoids timing a copy of it; the next iteration parses the text
        // afresh.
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
    // Going through text converts the project into the library's default type, so the loop times
    // that type's own dump. The conversion itself stays outside the timing.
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

// Returns a reference into the project, which must outlive it. The key has to be the id of the
// project's one zone, since a const lookup cannot add a missing entry.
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
    // Ids and coordinates are copied out once, so the inner loop does no JSON lookups.
    std::vector<Placed> taken;
    for (const auto& [key, speaker] : speakers.items())
        taken.push_back({speaker["id"].get<std::string>(), speaker["position"][0].get<double>(),
                         speaker["position"][1].get<double>()});
    // Pairs already counted, stored with the smaller id first, so two speakers that are each
    // other's nearest add their distance once. With speakers at 0, 10 and 25 on a line, the first
    // two share the pair of 10 and the third adds 15, for a sum of 25.
    std::set<std::pair<std::string, std::string>> measured;
    double sum = 0.0;
    for (const Placed& a : taken) {
        const Placed* nearest = nullptr;
        double best = std::numeric_limits<double>::infinity();
        for (const Placed& b : taken) {
            const double d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
            // Speakers are told apart by id, and the strict comparison keeps the first of several
            // equally near ones. A lone speaker finds no neighbour and adds nothing.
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
// The work grows with the square of the count: 4,000 speakers take 16 million distances per pass,
// and 40,000 would take 1.6 billion.
BENCHMARK(BM_SpacingSummaryReference)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// Placing speakers one by one into one zone, as a layout written by the
// command line or a long drawing session does.
void BM_AddSpeakers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A new manager per iteration keeps the zone from growing across iterations, which would
        // make later ones dearer.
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
