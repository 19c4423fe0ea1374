#pragma once

#include <QWidget>

namespace divuzez {

// A small key to the sound level map: the map's colour ramp from its
// quietest level (left) to its loudest (right), with the levels in dB under
// the ends and the middle. The colours come from the map's own colour
// function, so the key always matches what the plan shows.
class SplLegend : public QWidget {
    Q_OBJECT

public:
    explicit SplLegend(QWidget* parent = nullptr);

    void set_range(double low_db, double high_db);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double low_db_ = 80.0;
    double high_db_ = 90.0;
};

} // namespace divuzez
