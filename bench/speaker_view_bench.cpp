// Plotter view: repainting a zone of 2,000 speakers with coverage circles
// and spacing measurements, the same with the heatmap between edits, and the
// work of one mouse move while a speaker is dragged.

#include "core/document/design_document.h"
#include "core/geometry/scale_manager.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/rendering/viewport_manager.h"
#include "core/zones/zone_record.h"
#include "ui/plotter/speaker_view.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

using namespace divuzez;

const QSize FRAME(1600, 1000);

// A square zone holding `count` speakers on a regular grid 8 ft apart at
// 16 px/ft, framed to fill the view as a designer would look at it.
struct BusyZone {
    ScaleManager scale;
    DesignDocument design{scale};
    std::unique_ptr<SpeakerView> view;

    explicit BusyZone(int count) {
        scale.set_scale_factor_without_callback(16.0);
        const int side = static_cast<int>(std::ceil(std::sqrt(count)));
        const double pitch = 8 * 16.0;
        const double extent = side * pitch;
        ZoneRecord zone(
            Json{{"id", "zone"},
                 {"name", "Concourse"},
                 {"points", Json::array({{0, 0}, {extent, 0}, {extent, extent}, {0, extent}})}});
        view = std::make_unique<SpeakerView>(design);
        view->resize(FRAME);
        view->viewport()->set_view_size(FRAME.width(), FRAME.height());
        view->set_current_zone(zone);
        view->set_grid_snapping_enabled(false);
        for (int i = 0; i < count; ++i)
            view->speaker_data_manager()->add_speaker(pitch / 2 + (i % side) * pitch,
                                                      pitch / 2 + (i / side) * pitch, "zone");
        view->set_selected_speaker_id(QString());
    }

    void paint(QImage& frame) const { view->render(&frame); }
};

void BM_SpeakerViewPaint(benchmark::State& state) {
    BusyZone busy(static_cast<int>(state.range(0)));
    busy.view->set_measurements_visible(state.range(1) & 1);
    busy.view->set_viz_mode(state.range(1) & 2 ? CoverageDisplay::Circles
                                               : CoverageDisplay::Hidden);
    QImage frame(FRAME, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        busy.paint(frame);
}
BENCHMARK(BM_SpeakerViewPaint)
    ->Args({200, 3})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({2000, 2})
    ->Args({2000, 3})
    ->Unit(benchmark::kMillisecond);

// With the heatmap on, repaints between edits reuse the cached picture.
void BM_SpeakerViewPaintHeatmapCached(benchmark::State& state) {
    BusyZone busy(static_cast<int>(state.range(0)));
    busy.view->set_measurements_visible(true);
    busy.view->set_viz_mode(CoverageDisplay::Heatmap);
    QImage frame(FRAME, QImage::Format_ARGB32_Premultiplied);
    busy.paint(frame); // computes the heatmap once
    for (auto _ : state)
        busy.paint(frame);
}
BENCHMARK(BM_SpeakerViewPaintHeatmapCached)->Arg(2000)->Unit(benchmark::kMillisecond);

// One mouse move of a speaker drag, without the repaint it schedules.
void BM_SpeakerDragMove(benchmark::State& state) {
    BusyZone busy(static_cast<int>(state.range(0)));
    // A speaker from the middle of the map, so a lookup that scanned the map
    // would show.
    const Json speakers = busy.view->speakers();
    auto middle = speakers.begin();
    std::advance(middle, speakers.size() / 2);
    const QPointF world(middle.value()["position"][0].get<double>(),
                        middle.value()["position"][1].get<double>());
    const QPointF start = busy.view->viewport()->world_to_screen(world.x(), world.y());
    QMouseEvent press(QEvent::MouseButtonPress, start, start, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(busy.view.get(), &press);
    double step = 0.0;
    for (auto _ : state) {
        step = step > 40 ? 0 : step + 1;
        const QPointF at = start + QPointF(step, step / 2);
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(busy.view.get(), &move);
    }
}
BENCHMARK(BM_SpeakerDragMove)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
