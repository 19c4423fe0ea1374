/*
 * Gives the base legend its width, a tooltip, the heatmap's colours and three captions, while
 * RampLegend does the drawing and calls the two overrides as it paints.
 */
#include "ui/plotter_panels/heatmap_legend.h"

#include "core/rendering/heatmap_colors.h"

namespace divuzez {

namespace {

constexpr int PREFERRED_WIDTH = 180;

} // namespace

HeatmapLegend::HeatmapLegend(QWidget* parent) : RampLegend(PREFERRED_WIDTH, parent) {
    setObjectName(QStringLiteral("heatmap_legend"));
    setToolTip(QStringLiteral("Coverage quality: red where no speaker reaches, green right under "
                              "a speaker"));
}

// Alpha is passed on, so the base class's white underlay shows through translucent colours.
QColor HeatmapLegend::ramp_color(double at) const {
    const HeatmapRgba rgba = heatmap_color(at);
    return {rgba.red, rgba.green, rgba.blue, rgba.alpha};
}

std::array<QString, 3> HeatmapLegend::captions() const {
    return {QStringLiteral("Poor"), QStringLiteral("Fair"), QStringLiteral("Good")};
}

} // namespace divuzez
