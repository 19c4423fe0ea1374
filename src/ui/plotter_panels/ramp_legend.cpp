/*
 * Paints a horizontal colour bar with three captions under it, asking the subclass for colours and
 * captions on each repaint. sizeHint() adds up the same margins, bar height and gap that
 * paintEvent() lays out, so a change to one must be made in the other.
 */
#include "ui/plotter_panels/ramp_legend.h"

#include "ui/styles/border_radius.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QPainter>
#include <QPainterPath>

namespace divuzez {

namespace {

constexpr int BAR_HEIGHT = 10;
// Gives 21 stops, at 0, 0.05, 0.1 and so on up to 1; the gradient interpolates between them.
constexpr int RAMP_STEPS = 20;

} // namespace

RampLegend::RampLegend(int preferred_width, QWidget* parent)
    : QWidget(parent), preferred_width_(preferred_width) {
    // The small font must be set on the widget itself, because sizeHint() takes the caption height
    // from its metrics.
    QFont small = font();
    small.setPixelSize(Typography::FONT_SIZE_XS);
    setFont(small);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize RampLegend::sizeHint() const {
    const int text_height = fontMetrics().height();
    return {preferred_width_, 2 * Spacing::SM + BAR_HEIGHT + Spacing::XS + text_height};
}

void RampLegend::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect().adjusted(Spacing::SM, Spacing::SM, -Spacing::SM, -Spacing::SM);
    if (area.width() <= 0 || area.height() <= 0)
        return;

    const QRectF bar(area.left(), area.top(), area.width(), BAR_HEIGHT);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    for (int step = 0; step <= RAMP_STEPS; ++step) {
        const double at = double(step) / RAMP_STEPS;
        gradient.setColorAt(at, ramp_color(at));
    }
    QPainterPath outline;
    outline.addRoundedRect(bar, BorderRadius::SM, BorderRadius::SM);
    // Without this white layer, translucent ramp colours would mix with the widget's background.
    painter.fillPath(outline, QColor(Colors::WHITE));
    painter.fillPath(outline, gradient);
    painter.setPen(QColor(Colors::BORDER_MEDIUM));
    painter.drawPath(outline);

    painter.setPen(QColor(Colors::TEXT_SECONDARY));
    // QRect::bottom() is top + height - 1, while QRectF::bottom() is the real lower edge, hence
    // the + 1. The captions get the area's height less the 10 px bar and the gap.
    const QRect under(area.left(), int(bar.bottom()) + Spacing::XS, area.width(),
                      area.bottom() - int(bar.bottom()) - Spacing::XS + 1);
    const auto [left, middle, right] = captions();
    painter.drawText(under, Qt::AlignLeft | Qt::AlignTop, left);
    painter.drawText(under, Qt::AlignHCenter | Qt::AlignTop, middle);
    painter.drawText(under, Qt::AlignRight | Qt::AlignTop, right);
}

} // namespace divuzez
