/*
 * Times how long the text, HTML and CSV formatters take to produce a report from the same
 * synthetic project. Each benchmark constructs its own formatter and passes it, with an output
 * file name, to a shared loop that calls it through the base formatter interface. The loop builds
 * the project once per call, then generates the report repeatedly to one path in a temporary
 * folder. A cost difference between the three therefore comes from the formatter, not from the
 * input.
 */
#include "core/reports/csv_report_formatter.h"
#include "core/reports/html_report_formatter.h"
#include "core/reports/text_report_formatter.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace divuzez;

namespace {

// A project of 50 zones with 100 speakers each (5,000 in all) on a 10 ft
// grid, every zone with two controllers and three materials.
ReportData large_project() {
    ReportData data;
    data.project_data = Json{{"id", 1700000000},
                             {"name", "Convention Centre & Hotel"},
                             {"description", std::string(600, 'd')},
                             {"project_status", "Design"},
                             {"primary_audio_sources", Json::array({"Streaming", "Mic", "TV"})},
                             {"ups_required", true},
                             {"created_at", "2026-01-07T10:15:00.000000"}};
    Json zones = Json::array();
    Json layout = Json::object();
    for (int z = 0; z < 50; ++z) {
        // The layout is keyed by the id as a string while the zone record holds it as a number, so
        // zone 3 is 1003 in one and "1003" in the other; both must come from the same sum.
        const std::string zone_id = std::to_string(1000 + z);
        // The names hold characters that are special in HTML, and one material detail holds a
        // comma, the CSV separator. The modulo gives five distinct volume controller types, each
        // shared by ten zones.
        zones.push_back(Json{
            {"id", 1000 + z},
            {"name", "Hall " + std::to_string(z) + " <A&B>"},
            {"ceiling_height", 12.0},
            {"target_spl", 85.0},
            {"area", 10000.0},
            {"controllers",
             Json::array({Json{{"type", "Keypad"}, {"quantity", 2}},
                          Json{{"type", "Volume " + std::to_string(z % 5)}, {"quantity", 1}}})},
            {"materials",
             Json::array({Json{{"type", "Cable"}, {"details", "Cat6, plenum"}, {"quantity", 40}},
                          Json{{"type", "Backbox"}, {"quantity", 100}},
                          Json{{"type", "Tile bridge"}, {"details", "2x2"}, {"quantity", 100}}})}});
        Json speakers = Json::object();
        for (int i = 0; i < 100; ++i) {
            const std::string id = "spk-" + zone_id + "-" + std::to_string(i) + "-4f1c9a7e";
            // Positions are in pixels: at the scale factor of 12 set below, 120 is 10 ft, so
            // speaker 37 sits at (840, 360), or 70 ft by 30 ft.
            speakers[id] = Json{{"id", id},
                                {"position", {(i % 10) * 120.0, (i / 10) * 120.0}},
                                {"type", i % 7 == 0 ? "Pendant" : "In-Ceiling"},
                                {"dispersion_angle", 90},
                                {"sensitivity", 89.5},
                                {"power", 15},
                                {"manufacturer", "Acme"},
                                {"name", "C6"},
                                {"diameter", 6.5},
                                {"mounting_height", 10}};
        }
        layout[zone_id] = speakers;
    }
    data.zones_data = Json{{"scale_factor", 12.0}, {"zones", zones}};
    data.speaker_layout = layout;
    return data;
}

void run_report(benchmark::State& state, BaseReportFormatter& formatter, const char* file_name) {
    // Built before the loop, so its cost stays out of the measured time.
    const ReportData data = large_project();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(file_name));
    for (auto _ : state) {
        const ReportGenerationResult result = formatter.generate(data, path);
        if (!result.success)
            state.SkipWithError("report failed");
        benchmark::DoNotOptimize(result);
    }
}

void BM_ReportText(benchmark::State& state) {
    TextReportFormatter formatter;
    run_report(state, formatter, "report.txt");
}

void BM_ReportHtml(benchmark::State& state) {
    HTMLReportFormatter formatter;
    run_report(state, formatter, "report.html");
}

void BM_ReportCsv(benchmark::State& state) {
    CSVReportFormatter formatter;
    run_report(state, formatter, "report.csv");
}

} // namespace

BENCHMARK(BM_ReportText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCsv)->Unit(benchmark::kMillisecond);
