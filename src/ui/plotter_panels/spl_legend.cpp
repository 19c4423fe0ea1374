/*
 * Turns a pair of sound levels into the colours and captions the base RampLegend asks for;
 * set_range stores the pair and requests the repaint that shows it.
 */
#include "ui/plotter_panels/spl_legend.h"

#include "core/rendering/spl_image.h"
#include "core/rendering/spl_renderer.h"

namespace divuzez {

namespace {

constexpr int PREFERRED_WIDTH = 200;

QString level_text(double db) {
    return QStringLiteral("%1 dB").arg(db, 0, 'f', 1);
}

} // namespace

SplLegend::SplLegend(QWidget* parent) : RampLegend(PREFERRED_WIDTH, parent) {
    setObjectName(QStringLiteral("spl_legend"));
    setToolTip(QStringLiteral("Predicted sound level at listening height"));
}

void SplLegend::set_range(double low_db, double high_db) {
    low_db_ = low_db;
    high_db_ = high_db;
    update();
}

QColor SplLegend::ramp_color(double at) const {
    // `at` is the fraction of the way from low to high: with the initial 80 and 90 dB, 0.5 gives
    // 85 dB.
    QColor color = spl_color(low_db_ + (high_db_ - low_db_) * at, low_db_, high_db_);
    color.setAlpha(SplRenderer::MAP_ALPHA);
    return color;
}

std::array<QString, 3> SplLegend::captions() const {
    return {level_text(low_db_), level_text((low_db_ + high_db_) / 2.0), level_text(high_db_)};
}

} // namespace divuzez
