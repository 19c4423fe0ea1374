#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <functional>
#include <map>
#include <tuple>

class QPainter;

namespace divuzez {

// Small pictures drawn once per look and on-screen size and then copied, so
// a zone of thousands of speakers does not paint thousands of gradients and
// outlines each frame. A sprite is painted with the same calls as a picture
// drawn in place, at the resolution it is shown at.
class SpriteCache {
public:
    // Paints the picture centred on the origin, in world units.
    using Painter = std::function<void(QPainter&)>;

    // Whether `painter` maps world units with a plain, uniform scale (and a
    // translation), which is what copying a sprite reproduces.
    static bool can_copy_to(const QPainter& painter);

    // Draws the picture `paint` makes centred on `center` (world units).
    // `look` and `kind` tell pictures apart; `extent` is how far (world
    // units) the picture reaches from its centre.
    void draw(QPainter& painter, QPointF center, QRgb look, int kind, double extent,
              const Painter& paint) const;

private:
    static constexpr std::size_t MAX_SPRITES = 64;

    mutable std::map<std::tuple<QRgb, int, long>, QImage> sprites_;
};

} // namespace divuzez
