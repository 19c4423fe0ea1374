#include "ui/plotter_panels/spl_legend.h"

#include "core/rendering/spl_image.h"
#include "core/rendering/spl_renderer.h"
#include "ui/styles/border_radius.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QPainter>
#include <QPainterPath>

namespace divuzez {

namespace {

constexpr int BAR_HEIGHT = 10;
constexpr int PREFERRED_WIDTH = 200;

QString level_text(double db) {
    return QStringLiteral("%1 dB").arg(db, 0, 'f', 1);
}

} // namespace

SplLegend::SplLegend(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("spl_legend"));
    setToolTip(QStringLiteral("Predicted sound level at listening height"));
    QFont small = font();
    small.setPixelSize(Typography::FONT_SIZE_XS);
    setFont(small);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SplLegend::set_range(double low_db, double high_db) {
    low_db_ = low_db;
    high_db_ = high_db;
    update();
}

QSize SplLegend::sizeHint() const {
    const int text_height = fontMetrics().height();
    return {PREFERRED_WIDTH, 2 * Spacing::SM + BAR_HEIGHT + Spacing::XS + text_height};
}

void SplLegend::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect().adjusted(Spacing::SM, Spacing::SM, -Spacing::SM, -Spacing::SM);
    if (area.width() <= 0 || area.height() <= 0)
        return;

    // Shown with the map's own translucency over white, as over a plan.
    const QRectF bar(area.left(), area.top(), area.width(), BAR_HEIGHT);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    constexpr int STEPS = 20;
    for (int step = 0; step <= STEPS; ++step) {
        const double at = double(step) / STEPS;
        QColor color = spl_color(low_db_ + (high_db_ - low_db_) * at, low_db_, high_db_);
        color.setAlpha(SplRenderer::MAP_ALPHA);
        gradient.setColorAt(at, color);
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
    painter.drawText(captions, Qt::AlignLeft | Qt::AlignTop, level_text(low_db_));
    painter.drawText(captions, Qt::AlignHCenter | Qt::AlignTop,
                     level_text((low_db_ + high_db_) / 2.0));
    painter.drawText(captions, Qt::AlignRight | Qt::AlignTop, level_text(high_db_));
}

} // namespace divuzez
