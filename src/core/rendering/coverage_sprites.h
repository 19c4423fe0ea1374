#pragma once

#include <QColor>
#include <QImage>
#include <map>
#include <utility>

class QPainter;

namespace divuzez {

// Coverage discs drawn once per colour and on-screen size and then copied,
// so a zone of thousands of speakers does not fill thousands of gradients
// each frame. A sprite is painted with the same gradient and dotted rim as a
// disc drawn in place, at the resolution it is shown at.
class CoverageSprites {
public:
    // Draws a disc of `radius` world units centred at `center` (world) with
    // `base` as the gradient colour, on a painter whose transform is a plain
    // scale of `device_scale` plus a translation. Sprites are kept for the
    // last few sizes in use.
    void draw(QPainter& painter, QPointF center, int radius, const QColor& base,
              double device_scale) const;

    // Paints one disc directly (also what a sprite is made of).
    static void paint_disc(QPainter& painter, QPointF center, int radius, const QColor& base);

private:
    static constexpr std::size_t MAX_SPRITES = 32;

    mutable std::map<std::pair<QRgb, int>, QImage> sprites_;
};

} // namespace divuzez
