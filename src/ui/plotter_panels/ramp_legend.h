#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <array>

namespace divuzez {

// A small key to a colour map drawn over the plan: the map's colour ramp as a
// bar (left end first) over white, as the map looks over a mostly white plan,
// with captions under its left end, middle and right end. Subclasses give the
// ramp's colours and the captions.
class RampLegend : public QWidget {
    Q_OBJECT

public:
    QSize sizeHint() const override;

protected:
    RampLegend(int preferred_width, QWidget* parent);

    // The colour at `at`, from 0 (left end) to 1 (right end).
    virtual QColor ramp_color(double at) const = 0;
    // Left, middle and right captions.
    virtual std::array<QString, 3> captions() const = 0;

    void paintEvent(QPaintEvent* event) override;

private:
    int preferred_width_;
};

} // namespace divuzez
