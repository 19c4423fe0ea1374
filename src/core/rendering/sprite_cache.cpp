/*
 * Draws a picture by painting it once into an image at its device size, keeping that image in a
 * map, and copying it to the target on later calls with the same key. The copy is made in device
 * pixels, so draw() depends on the uniform positive scale that can_copy_to() checks for.
 */
#include "core/rendering/sprite_cache.h"

#include <QPainter>
#include <QTransform>
#include <cmath>

namespace divuzez {

namespace {

// Sprites are told apart by their on-screen size in quarter pixels.
constexpr double KEY_STEPS_PER_PIXEL = 4.0;
constexpr int SPRITE_MARGIN = 2;

} // namespace

bool SpriteCache::can_copy_to(const QPainter& painter) {
    const QTransform transform = painter.worldTransform();
    // Rotation, shear and perspective rank above TxScale and are refused; the sign test also
    // refuses mirroring, which draw() would lose by reading only m11.
    return transform.type() <= QTransform::TxScale && transform.m11() == transform.m22() &&
           transform.m11() > 0.0;
}

void SpriteCache::draw(QPainter& painter, QPointF center, QRgb look, int kind, double extent,
                       const Painter& paint) const {
    const QTransform saved = painter.worldTransform();
    const double scale = saved.m11();
    const double device_extent = extent * scale;
    // Extent 5 at scale 2 reaches 10 pixels, giving key 40; 10.1 pixels also rounds to 40 and
    // reuses that sprite.
    const auto key = std::tuple(look, kind, std::lround(device_extent * KEY_STEPS_PER_PIXEL));
    auto found = sprites_.find(key);
    if (found == sprites_.end()) {
        if (sprites_.size() >= MAX_SPRITES)
            sprites_.clear();
        const int side = static_cast<int>(std::ceil(2.0 * device_extent)) + 2 * SPRITE_MARGIN;
        QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it must be cleared before painting.
        sprite.fill(Qt::transparent);
        QPainter sprite_painter(&sprite);
        sprite_painter.setRenderHints(painter.renderHints());
        sprite_painter.translate(side / 2.0, side / 2.0);
        sprite_painter.scale(scale, scale);
        paint(sprite_painter);
        // Painting must end before the image is moved into the map.
        sprite_painter.end();
        found = sprites_.emplace(key, std::move(sprite)).first;
    }
    const QImage& sprite = found->second;
    const QPointF device_center = saved.map(center);
    painter.resetTransform();
    painter.drawImage(QPointF(std::round(device_center.x() - sprite.width() / 2.0),
                              std::round(device_center.y() - sprite.height() / 2.0)),
                      sprite);
    painter.setWorldTransform(saved);
}

} // namespace divuzez
