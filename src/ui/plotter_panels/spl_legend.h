#pragma once

#include "ui/plotter_panels/ramp_legend.h"

namespace divuzez {

// A small key to the sound level map: the map's colour ramp from its
// quietest level (left) to its loudest (right), with the levels in dB under
// the ends and the middle. The colours come from the map's own colour
// function and opacity, so the key always matches what the plan shows.
class SplLegend : public RampLegend {
    Q_OBJECT

public:
    explicit SplLegend(QWidget* parent = nullptr);

    void set_range(double low_db, double high_db);

protected:
    QColor ramp_color(double at) const override;
    std::array<QString, 3> captions() const override;

private:
    double low_db_ = 80.0;
    double high_db_ = 90.0;
};

} // namespace divuzez
