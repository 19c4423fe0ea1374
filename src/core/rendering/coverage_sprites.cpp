/*
 * Draws coverage discs from cached images, so that a gradient is rendered once per color and
 * on-screen size and then only copied. On a miss, draw has paint_disc render into a transparent
 * image; either way the image is then placed in device pixels.
 */
#include "core/rendering/coverage_sprites.h"

#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace divuzez {

namespace {

// Sprites are keyed by their on-screen radius in quarter pixels.
constexpr double KEY_STEPS_PER_PIXEL = 4.0;
constexpr int SPRITE_MARGIN = 2;

} // namespace

void CoverageSprites::paint_disc(QPainter& painter, QPointF center, int radius,
                                 const QColor& base) {
    QRadialGradient gradient(center, radius);
    QColor inner = base;
    inner.setAlpha(120);
    QColor middle = base;
    middle.setAlpha(40);
    QColor outer = base;
    outer.setAlpha(0);
    gradient.setColorAt(0.0, inner);
    gradient.setColorAt(0.8, middle);
    gradient.setColorAt(1.0, outer);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(center, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(80, 80, 80, 180), 1, Qt::DotLine));
    painter.drawEllipse(center, radius, radius);
}

void CoverageSprites::draw(QPainter& painter, QPointF center, int radius, const QColor& base,
                           double device_scale) const {
    const double device_radius = radius * device_scale;
    // Radius 10 gives 12.5 pixels at scale 1.25 and 12.6 at 1.26; both round to key 50 and share
    // whichever sprite was rendered first.
    const auto key =
        std::pair(base.rgba(), static_cast<int>(std::lround(device_radius * KEY_STEPS_PER_PIXEL)));
    auto found = sprites_.find(key);
    if (found == sprites_.end()) {
        // Emptying the whole cache invalidates its iterators, which is harmless here because found
        // is reassigned by the emplace below.
        if (sprites_.size() >= MAX_SPRITES)
            sprites_.clear();
        // A device radius of 12.6 gives 26 + 4 = 30 pixels; the margin keeps the outline and its
        // smoothed edge from being cut off.
        const int side = static_cast<int>(std::ceil(2.0 * device_radius)) + 2 * SPRITE_MARGIN;
        QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter sprite_painter(&sprite);
        sprite_painter.setRenderHints(painter.renderHints());
        sprite_painter.translate(side / 2.0, side / 2.0);
        sprite_painter.scale(device_scale, device_scale);
        paint_disc(sprite_painter, QPointF(0, 0), radius, base);
        sprite_painter.end();
        found = sprites_.emplace(key, std::move(sprite)).first;
    }
    const QImage& sprite = found->second;
    const QPointF device_center = painter.worldTransform().map(center);
    const QTransform saved = painter.worldTransform();
    // The sprite already has its device size, so drawing it under the painter's transform would
    // scale it twice. Whole-pixel positions keep the copy sharp, at most half a pixel off per
    // axis.
    painter.resetTransform();
    painter.drawImage(QPointF(std::round(device_center.x() - sprite.width() / 2.0),
                              std::round(device_center.y() - sprite.height() / 2.0)),
                      sprite);
    painter.setWorldTransform(saved);
}

} // namespace divuzez
