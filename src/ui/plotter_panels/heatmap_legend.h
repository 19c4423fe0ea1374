#pragma once

#include "ui/plotter_panels/ramp_legend.h"

namespace divuzez {

// A small key to the coverage heatmap: the heatmap's colour ramp from poor
// coverage (left) to good coverage (right). The ramp comes from the heatmap's
// own colour function, so the key always matches what the plan shows.
class HeatmapLegend : public RampLegend {
    Q_OBJECT

public:
    explicit HeatmapLegend(QWidget* parent = nullptr);

protected:
    QColor ramp_color(double at) const override;
    std::array<QString, 3> captions() const override;
};

} // namespace divuzez
