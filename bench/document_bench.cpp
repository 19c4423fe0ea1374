// Edits through the design document: what one drag costs in a large zone and
// what a long history costs in memory.

#include "core/document/design_document.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/project_document.h"
#include "core/plotter/json_fields.h"
#include "core/plotter/speaker_data_manager.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <cmath>

namespace divuzez {
namespace {

// A design of `zones` square zones of `per_zone` speakers each, 8 ft apart.
struct LargeDesign {
    ScaleManager scale;
    ProjectDocument project;
    DesignDocument design{scale};

    LargeDesign(int zones, int per_zone) {
        scale.set_scale_factor_without_callback(16.0);
        const int side = static_cast<int>(std::ceil(std::sqrt(per_zone)));
        const double pitch = 8 * 16.0;
        QList<ZoneRecord> records;
        Json layout = Json::object();
        for (int z = 0; z < zones; ++z) {
            const std::string id = "zone-" + std::to_string(z);
            const double extent = side * pitch;
            records << ZoneRecord(Json{
                {"id", id},
                {"name", "Hall " + std::to_string(z)},
                {"points", Json::array({{0, 0}, {extent, 0}, {extent, extent}, {0, extent}})}});
            Json& speakers = layout[id] = Json::object();
            for (int i = 0; i < per_zone; ++i) {
                const std::string speaker = id + "-s" + std::to_string(i);
                speakers[speaker] =
                    Json{{"id", speaker},
                         {"position", json_fields::point_array(pitch / 2 + (i % side) * pitch,
                                                               pitch / 2 + (i / side) * pitch)},
                         {"type", "In-Ceiling"},
                         {"power", 15},
                         {"dispersion_angle", 90}};
            }
        }
        project.set_zones_data(ZonesData(16.0, std::nullopt, records));
        project.set("speaker_layout", layout);
        design.open(&project);
    }

    // One drag of one speaker as the plotter makes it: the record as it was
    // when the press picked it, ten moves, and one step at the release.
    void drag(const QString& zone, const QString& speaker, double dx) {
        SpeakerDataManager& speakers = design.speakers();
        const Json before = *speakers.get_speaker(speaker);
        const QPointF start = *json_fields::position(before);
        for (int move = 1; move <= MOVES_PER_DRAG; ++move)
            speakers.update_speaker(speaker, "position",
                                    json_fields::point_array(start.x() + dx * move, start.y()));
        RecordChanges moved;
        moved.add(speaker.toStdString(), 0, before, *speakers.get_speaker(speaker));
        design.record_speaker_changes(zone, "Move Speaker", std::move(moved));
    }

    static constexpr int MOVES_PER_DRAG = 10;
};

// Resident memory of this process in bytes.
double resident_bytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 : 0.0;
}

void BM_DocumentEdit(benchmark::State& state) {
    LargeDesign large(1, static_cast<int>(state.range(0)));
    const QString zone = QStringLiteral("zone-0");
    const QString speaker = QStringLiteral("zone-0-s2500");
    large.design.speakers().set_current_zone(zone);
    for (auto _ : state)
        large.drag(zone, speaker, 0.5);
    // Per move of the pointer, with the release's step shared among them.
    state.counters["moves"] =
        benchmark::Counter(double(state.iterations()) * LargeDesign::MOVES_PER_DRAG,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DocumentEdit)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The reference the history replaced: a copy of the zone's speakers taken
// before every change, as a snapshot undo keeps them.
void BM_DocumentEditSnapshotReference(benchmark::State& state) {
    LargeDesign large(1, static_cast<int>(state.range(0)));
    SpeakerDataManager& speakers = large.design.speakers();
    speakers.set_current_zone(QStringLiteral("zone-0"));
    const QString speaker = QStringLiteral("zone-0-s2500");
    double x = 0.0;
    for (auto _ : state) {
        Json snapshot = speakers.current_speakers();
        benchmark::DoNotOptimize(snapshot);
        speakers.update_speaker(speaker, "position", json_fields::point_array(x += 0.5, 10.0));
    }
}
BENCHMARK(BM_DocumentEditSnapshotReference)->Arg(5000)->Unit(benchmark::kMicrosecond);

// 1,000 edits on a project of 40 zones x 1,000 speakers: drags, power
// changes and placements spread over the zones; the counter is what the
// history made the process grow by.
void BM_DocumentHistoryMemory(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        LargeDesign large(40, 1000);
        SpeakerDataManager& speakers = large.design.speakers();
        const double before = resident_bytes();
        state.ResumeTiming();
        for (int edit = 0; edit < 1000; ++edit) {
            const QString zone = QStringLiteral("zone-%1").arg(edit % 40);
            const QString speaker = QStringLiteral("%1-s%2").arg(zone).arg(edit % 1000);
            speakers.set_current_zone(zone);
            switch (edit % 3) {
            case 0:
                large.drag(zone, speaker, 1.0);
                break;
            case 1: {
                const Json old = *speakers.get_speaker(speaker);
                speakers.update_speaker(speaker, "power", 30);
                RecordChanges changed;
                changed.add(speaker.toStdString(), 0, old, *speakers.get_speaker(speaker));
                large.design.record_speaker_changes(zone, "Change Speaker Power",
                                                    std::move(changed));
                break;
            }
            default:
                large.design.edit_speakers(zone, "Place Speaker",
                                           [&] { speakers.add_speaker(40.0, 40.0 + edit, zone); });
                break;
            }
        }
        state.PauseTiming();
        state.counters["history_mb"] = (resident_bytes() - before) / (1024.0 * 1024.0);
        state.counters["steps"] = large.design.undo_stack().count();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocumentHistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace divuzez
