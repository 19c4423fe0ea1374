// Visual report: a project of 20 zones with 100 speakers each (2,000 in
// all) over a drawn floor plan, written with thumbnails, one snapshot per
// zone and the spacing analysis.
#include "core/floorplan/floor_plan.h"
#include "core/geometry/scale_manager.h"
#include "core/reports/visual_report_formatter.h"
#include "venue_fixture.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace divuzez;

namespace {

constexpr int ZONE_COLUMNS = 5;
constexpr int ZONE_ROWS = 4;
constexpr int ZONE_WIDTH = 700;
constexpr int ZONE_HEIGHT = 560;
constexpr int GAP = 100;
constexpr double SCALE = 12.0; // px per ft

// A floor plan with walls around every zone, a corridor grid and room names,
// so the pictures carry the kind of detail a real plan has.
std::shared_ptr<const FloorPlan> floor_plan() {
    QImage image(ZONE_COLUMNS * (ZONE_WIDTH + GAP) + GAP, ZONE_ROWS * (ZONE_HEIGHT + GAP) + GAP,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 6));
    for (int c = 0; c < ZONE_COLUMNS; ++c)
        for (int r = 0; r < ZONE_ROWS; ++r)
            painter.drawRect(GAP + c * (ZONE_WIDTH + GAP), GAP + r * (ZONE_HEIGHT + GAP),
                             ZONE_WIDTH, ZONE_HEIGHT);
    painter.setPen(QPen(Qt::gray, 1));
    for (int x = 0; x < image.width(); x += 24)
        painter.drawLine(x, 0, x, image.height());
    painter.setPen(Qt::darkGray);
    for (int c = 0; c < ZONE_COLUMNS; ++c)
        for (int r = 0; r < ZONE_ROWS; ++r)
            painter.drawText(GAP + c * (ZONE_WIDTH + GAP) + 20, GAP + r * (ZONE_HEIGHT + GAP) + 30,
                             QStringLiteral("Hall %1").arg(r * ZONE_COLUMNS + c));
    painter.end();
    return FloorPlan::from_image(image);
}

ReportData visual_project() {
    ReportData data;
    data.project_data = Json{{"id", 1700000000}, {"name", "Convention Centre"}};
    Json zones = Json::array();
    Json layout = Json::object();
    for (int z = 0; z < ZONE_COLUMNS * ZONE_ROWS; ++z) {
        const double left = GAP + (z % ZONE_COLUMNS) * (ZONE_WIDTH + GAP);
        const double top = GAP + (z / ZONE_COLUMNS) * (ZONE_HEIGHT + GAP);
        const std::string zone_id = std::to_string(1000 + z);
        zones.push_back(Json{
            {"id", 1000 + z},
            {"name", "Hall " + std::to_string(z)},
            {"points", Json::array({Json::array({left, top}), Json::array({left + ZONE_WIDTH, top}),
                                    Json::array({left + ZONE_WIDTH, top + ZONE_HEIGHT}),
                                    Json::array({left, top + ZONE_HEIGHT})})},
            {"ceiling_height", 12.0},
            {"target_spl", 85.0},
            {"area", ZONE_WIDTH * ZONE_HEIGHT / (SCALE * SCALE)}});
        Json speakers = Json::object();
        for (int i = 0; i < 100; ++i) {
            const std::string id = "spk-" + zone_id + "-" + std::to_string(i);
            speakers[id] =
                Json{{"id", id},
                     {"position", {left + 35 + (i % 10) * 70.0, top + 28 + (i / 10) * 56.0}},
                     {"type", "In-Ceiling"},
                     {"dispersion_angle", 90},
                     {"sensitivity", 89.5},
                     {"power", 15},
                     {"mounting_height", 12}};
        }
        layout[zone_id] = speakers;
    }
    data.zones_data = Json{{"scale_factor", SCALE}, {"zones", zones}};
    data.speaker_layout = layout;
    return data;
}

void BM_VisualReport(benchmark::State& state) {
    const ReportData data = visual_project();
    const std::shared_ptr<const FloorPlan> plan = floor_plan();
    ScaleManager scale;
    scale.set_scale_factor(SCALE);
    VisualReportFormatter formatter(ReportPictureSource{&scale, [&plan] { return plan.get(); }});
    ReportConfig config;
    config.include_thumbnails = true;
    config.include_snapshots = true;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("visual.html"));
    for (auto _ : state) {
        const ReportGenerationResult result = formatter.generate(data, path, config);
        if (!result.success)
            state.SkipWithError("report failed");
    }
    state.counters["html_mb"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_VisualReport)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole visual report of a large venue (bench::venue_project: `zones`
// zones of `per_zone` speakers, no floor plan), as `divuzez-cli report
// --visual` writes it: thumbnails, one snapshot per zone, the sound level
// figures, the speaker tables and the spacing analysis. CPU time counts
// every thread, so work moved onto other cores is not hidden.
void BM_VisualReportVenue(benchmark::State& state) {
    const Json project =
        bench::venue_project(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ReportData data;
    data.project_data = project;
    data.zones_data = project["zones_data"];
    data.speaker_layout = project["speaker_layout"];
    data.obstruction_layout = project["obstruction_layout"];
    ScaleManager scale;
    scale.set_scale_factor(12.0);
    VisualReportFormatter formatter(ReportPictureSource{&scale, [] { return nullptr; }});
    ReportConfig config;
    config.include_thumbnails = true;
    config.include_snapshots = true;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("visual.html"));
    for (auto _ : state) {
        if (!formatter.generate(data, path, config).success)
            state.SkipWithError("report failed");
    }
    state.counters["html_mb"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_VisualReportVenue)
    ->Args({1, 40000})
    ->Args({50, 1000})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);

} // namespace
