// Zones editor: painting a large floor plan with many zones, and loading
// large floor plans from PNG and vector PDF files.

#include "core/document/design_document.h"
#include "core/document/project_manager.h"
#include "core/floorplan/floor_plan.h"
#include "core/persistence/storage.h"
#include "core/zones/zone_record.h"
#include "ui/zones/grid_manager.h"
#include "ui/zones/zones_canvas.h"
#include "ui/zones/zones_view.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

using namespace divuzez;

// Measures painting and loading on one synthetic plan. draw_plan() draws it into both a PNG and a
// PDF, which plan_files() writes once and both benchmarks share. The paint benchmark opens the PNG
// with the zones of many_zones() in a project and renders the canvas into an image; the load
// benchmark reads either file again in each pass.
constexpr int PLAN_WIDTH = 12000;
constexpr int PLAN_HEIGHT = 8000;
const QSize VIEWPORT(1600, 1000);

// A plan-like drawing: a grid of rooms with walls and some text.
void draw_plan(QPainter& painter, double unit) {
    painter.setPen(QPen(Qt::black, 3 * unit));
    for (int x = 0; x <= PLAN_WIDTH; x += 600) {
        painter.drawLine(QPointF(x * unit, 0), QPointF(x * unit, PLAN_HEIGHT * unit));
    }
    for (int y = 0; y <= PLAN_HEIGHT; y += 400) {
        painter.drawLine(QPointF(0, y * unit), QPointF(PLAN_WIDTH * unit, y * unit));
    }
    QFont font = painter.font();
    font.setPointSizeF(40 * unit);
    painter.setFont(font);
    // One label per room: 20 columns by 20 rows, each 100 units right of a wall and halfway down
    // the room.
    for (int x = 100; x < PLAN_WIDTH; x += 600) {
        for (int y = 200; y < PLAN_HEIGHT; y += 400) {
            painter.drawText(QPointF(x * unit, y * unit), QStringLiteral("Room"));
        }
    }
}

// The folder and its files are deleted with this object, so the paths are valid only while it
// lives.
struct PlanFiles {
    QTemporaryDir dir;
    QString png;
    QString pdf;
};

// The first call writes the files and later calls reuse them. Callers must ask for them before
// their timed loop, or the writing is measured too.
const PlanFiles& plan_files() {
    static const std::unique_ptr<PlanFiles> files = [] {
        auto made = std::make_unique<PlanFiles>();
        made->png = made->dir.filePath(QStringLiteral("plan.png"));
        QImage image(PLAN_WIDTH, PLAN_HEIGHT, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so the background has to be filled before
        // drawing.
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            draw_plan(painter, 1.0);
        }
        image.save(made->png);
        // The PDF page is half the plan's size in points, so that it
        // rasterises at twice its size to the same pixels.
        made->pdf = made->dir.filePath(QStringLiteral("plan.pdf"));
        QPdfWriter writer(made->pdf);
        // At 72 dots per inch one painter unit is one point, so drawing at unit 0.5 fills the 6000
        // by 4000 point page exactly.
        writer.setResolution(72);
        writer.setPageSize(
            QPageSize(QSizeF(PLAN_WIDTH / 2.0, PLAN_HEIGHT / 2.0), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Declared after the writer, so it is destroyed first and finishes the PDF before the
        // writer goes.
        QPainter painter(&writer);
        draw_plan(painter, 0.5);
        return made;
    }();
    return *files;
}

// 200 zones of 20 vertices spread over the plan.
QList<ZoneRecord> many_zones() {
    QList<ZoneRecord> zones;
    for (int index = 0; index < 200; ++index) {
        // 20 columns by 10 rows. The last centre is (11320, 7140), and with a radius of 250 its
        // zone still lies inside the plan; the spacing of 580 keeps neighbours apart.
        const QPointF centre(300 + (index % 20) * 580, 300 + (index / 20) * 760);
        QPolygonF outline;
        for (int vertex = 0; vertex < 20; ++vertex) {
            const double angle = vertex * 2 * M_PI / 20;
            // Alternating radii give a ten-pointed star, so the outlines are not convex.
            const double radius = vertex % 2 == 0 ? 250 : 200;
            outline << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        }
        ZoneRecord zone;
        zone.set("name", QStringLiteral("Zone %1").arg(index + 1).toStdString());
        zone.set_points(outline);
        zone.set("target_spl", 85.0);
        zone.set("ceiling_height", 9.0);
        zone.set("color_index", index % 6);
        zones << zone;
    }
    return zones;
}

// One frame of the zones canvas as its paint handler draws it: the
// viewport-sized part of the canvas around the middle of the plan.
void BM_ZonesPaint(benchmark::State& state) {
    // Benchmark arguments are whole numbers, so zoom comes in tenths: 3 means 0.3.
    const double zoom = state.range(0) / 10.0;
    Storage storage;
    ProjectManager manager(storage);
    ZonesView view(manager);
    ZonesCanvas& canvas = view.canvas();
    FloorPlan::Loaded plan = FloorPlan::load(plan_files().png);
    if (!plan.plan) {
        state.SkipWithError("floor plan did not load");
        return;
    }
    ProjectDocument project;
    project.set_zones_data(ZonesData(12.0, plan_files().png, many_zones()));
    manager.design().open(&project, plan.plan);
    canvas.set_zoom_factor(zoom);
    canvas.update_canvas_size();
    QImage frame(VIEWPORT, QImage::Format_ARGB32_Premultiplied);
    // Scroll is in zoomed pixels: (1000, 700) at zoom 0.3 and (5200, 3500) at 1.0. The lower bound
    // of 0 covers a plan smaller than the viewport.
    const QPointF scroll(std::max(0.0, PLAN_WIDTH * zoom / 2 - VIEWPORT.width() / 2.0),
                         std::max(0.0, PLAN_HEIGHT * zoom / 2 - VIEWPORT.height() / 2.0));
    for (auto _ : state) {
        frame.fill(Qt::white);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(QRect(QPoint(0, 0), VIEWPORT));
        // Shifting before scaling keeps the scroll from being multiplied by the zoom. At 0.3 the
        // plan's middle (6000, 4000) lands on (800, 500), the frame's centre.
        painter.translate(-scroll);
        painter.scale(zoom, zoom);
        canvas.render_content(painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_ZonesPaint)->Arg(3)->Arg(10)->ArgName("zoom_tenths")->Unit(benchmark::kMillisecond);

void BM_FloorplanLoad(benchmark::State& state) {
    const QString path = state.range(0) == 0 ? plan_files().png : plan_files().pdf;
    for (auto _ : state) {
        const FloorPlan::Loaded loaded = FloorPlan::load(path);
        if (!loaded.plan) {
            state.SkipWithError("floor plan did not load");
            return;
        }
        benchmark::DoNotOptimize(loaded.plan->size());
    }
}
BENCHMARK(BM_FloorplanLoad)->Arg(0)->Arg(1)->ArgName("pdf")->Unit(benchmark::kMillisecond);

} // namespace
