#pragma once

#include <QWidget>

namespace divuzez {

// A small key to the coverage heatmap: the heatmap's colour ramp from poor
// coverage (left) to good coverage (right), with captions under its ends.
// The ramp comes from the heatmap's own colour function, so the key always
// matches what the plan shows.
class HeatmapLegend : public QWidget {
    Q_OBJECT

public:
    explicit HeatmapLegend(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace divuzez
