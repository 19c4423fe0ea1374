// The visual report's pictures for large venues: every zone's snapshot and
// thumbnail drawn and encoded as the report does (at the size the page
// shows them, encoded on every core while the next are drawn), against the
// reference the report used before (larger pictures, encoded one after
// another on the drawing thread).
#include "core/geometry/scale_manager.h"
#include "core/rendering/picture_encoder.h"
#include "core/rendering/snapshot_renderer.h"
#include "core/reports/visual_report_formatter.h"
#include "venue_fixture.h"

#include <benchmark/benchmark.h>

using namespace divuzez;

namespace {

// Times two ways of turning the same venue into pictures. Both benchmarks build it with venue(),
// pair each zone with its speakers through scene_of() and draw a thumbnail and a snapshot per zone
// at the same scale. One hands its drawings to a PictureEncoder and collects the results at the
// end; the other encodes each drawing before starting the next. The sizes here serve the second,
// so the two differ in pixels as well as in threading.
constexpr int REFERENCE_SNAPSHOT_WIDTH = 1400;
constexpr int REFERENCE_SNAPSHOT_HEIGHT = 1000;
constexpr int REFERENCE_THUMBNAIL_SIZE = 300;

struct Venue {
    QList<ZoneRecord> zones;
    Json layout;
};

Venue venue(int zones, int per_zone) {
    const Json project = bench::venue_project(zones, per_zone);
    Venue venue;
    for (const Json& zone : project["zones_data"]["zones"])
        venue.zones << ZoneRecord(zone);
    venue.layout = project["speaker_layout"];
    return venue;
}

// The layout is keyed by zone id as text and is const here, so the lookup cannot add a missing
// entry: the venue must hold one for each zone.
ZoneSnapshotScene scene_of(const Venue& venue, const ZoneRecord& zone) {
    return ZoneSnapshotScene{zone, venue.layout[zone.id_text().toStdString()], Json::object(),
                             nullptr};
}

void BM_VisualPictures(benchmark::State& state) {
    const Venue data = venue(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ScaleManager scale;
    scale.set_scale_factor(12.0);
    const SnapshotRenderer renderer(scale);
    for (auto _ : state) {
        // Made anew in each pass, so no pictures carry over and its set-up and tear-down are timed
        // too.
        PictureEncoder encoder;
        std::vector<size_t> pictures;
        for (const ZoneRecord& zone : data.zones) {
            const ZoneSnapshotScene scene = scene_of(data, zone);
            pictures.push_back(encoder.add(
                renderer.capture_zone_snapshot(scene, VisualReportFormatter::THUMBNAIL_SIZE,
                                               VisualReportFormatter::THUMBNAIL_SIZE, false)));
            pictures.push_back(encoder.add(
                renderer.capture_zone_snapshot(scene, VisualReportFormatter::SNAPSHOT_WIDTH,
                                               VisualReportFormatter::SNAPSHOT_HEIGHT, true)));
        }
        // Results are asked for after the last picture is handed over; asking while drawing could
        // make the drawing thread wait for an encoder.
        qsizetype bytes = 0;
        for (const size_t picture : pictures)
            bytes += encoder.result(picture).size();
        state.counters["mb"] = static_cast<double>(bytes) / 1e6;
    }
}
// One zone gives 2 pictures, 50 zones give 100. Wall-clock time is reported because the drawing
// thread's CPU time would miss encoding done on other threads.
BENCHMARK(BM_VisualPictures)
    ->Args({1, 40000})
    ->Args({50, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_VisualPicturesReference(benchmark::State& state) {
    const Venue data = venue(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ScaleManager scale;
    scale.set_scale_factor(12.0);
    const SnapshotRenderer renderer(scale);
    for (auto _ : state) {
        qsizetype bytes = 0;
        for (const ZoneRecord& zone : data.zones) {
            const ZoneSnapshotScene scene = scene_of(data, zone);
            bytes += SnapshotRenderer::png_data_url(
                         renderer.capture_zone_snapshot(scene, REFERENCE_THUMBNAIL_SIZE,
                                                        REFERENCE_THUMBNAIL_SIZE, false))
                         .size();
            bytes += SnapshotRenderer::png_data_url(
                         renderer.capture_zone_snapshot(scene, REFERENCE_SNAPSHOT_WIDTH,
                                                        REFERENCE_SNAPSHOT_HEIGHT, true))
                         .size();
        }
        state.counters["mb"] = static_cast<double>(bytes) / 1e6;
    }
}
BENCHMARK(BM_VisualPicturesReference)
    ->Args({1, 40000})
    ->Args({50, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
