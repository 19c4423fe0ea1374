#include "ui/plotter_panels/heatmap_legend.h"

#include "core/rendering/heatmap_coverage.h"
#include "ui/styles/border_radius.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QPainter>
#include <QPainterPath>

namespace divuzez {

namespace {

constexpr int BAR_HEIGHT = 10;
constexpr int PREFERRED_WIDTH = 180;

QColor ramp_color(double quality) {
    const HeatmapRgba rgba = heatmap_color(quality);
    return {rgba.red, rgba.green, rgba.blue, rgba.alpha};
}

} // namespace

HeatmapLegend::HeatmapLegend(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("heatmap_legend"));
    setToolTip(QStringLiteral("Coverage quality: red where no speaker reaches, green right under "
                              "a speaker"));
    QFont small = font();
    small.setPixelSize(Typography::FONT_SIZE_XS);
    setFont(small);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize HeatmapLegend::sizeHint() const {
    const int text_height = fontMetrics().height();
    return {PREFERRED_WIDTH, 2 * Spacing::SM + BAR_HEIGHT + Spacing::XS + text_height};
}

void HeatmapLegend::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect().adjusted(Spacing::SM, Spacing::SM, -Spacing::SM, -Spacing::SM);
    if (area.width() <= 0 || area.height() <= 0) {
        return;
    }

    // The heatmap is translucent over a (mostly white) plan, so the ramp is
    // shown over white to look as it does there.
    const QRectF bar(area.left(), area.top(), area.width(), BAR_HEIGHT);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    constexpr int STEPS = 20;
    for (int step = 0; step <= STEPS; ++step) {
        const double quality = double(step) / STEPS;
        gradient.setColorAt(quality, ramp_color(quality));
    }
    QPainterPath outline;
    outline.addRoundedRect(bar, BorderRadius::SM, BorderRadius::SM);
    painter.fillPath(outline, QColor(Colors::WHITE));
    painter.fillPath(outline, gradient);
    painter.setPen(QColor(Colors::BORDER_MEDIUM));
    painter.drawPath(outline);

    painter.setPen(QColor(Colors::TEXT_SECONDARY));
    const QRect captions(area.left(), int(bar.bottom()) + Spacing::XS, area.width(),
                         area.bottom() - int(bar.bottom()) - Spacing::XS + 1);
    painter.drawText(captions, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Poor"));
    painter.drawText(captions, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Fair"));
    painter.drawText(captions, Qt::AlignRight | Qt::AlignTop, QStringLiteral("Good"));
}

} // namespace divuzez
