/*
 * Turns a widget into a small Base64 PNG preview, and such text back into an image or a file.
 * Rendering falls back to the placeholder when the view, the target size, the painter or the
 * encoding cannot deliver a picture. The conversions are delegated to the thumbnail helpers in
 * core, and saving decodes the text first, so unreadable text stops before the disk is touched.
 */
#include "ui/projects/thumbnail_generator.h"

#include "core/persistence/thumbnail_placeholder.h"
#include "core/support/atomic_file.h"
#include "core/support/logger.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace divuzez {

namespace {

Logger thumbnail_log() {
    return get_logger("thumbnail_generator");
}

} // namespace

QString ThumbnailGenerator::generate_from_zones_view(QWidget* zones_view, int width,
                                                     int height) const {
    if (zones_view == nullptr || width <= 0 || height <= 0) {
        return generate_placeholder(width, height);
    }
    const QSize size = zones_view->size();
    if (size.width() <= 0 || size.height() <= 0) {
        LOG_DEBUG(thumbnail_log(), "Zones view has no size; using the placeholder");
        return generate_placeholder(width, height);
    }

    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The smaller ratio keeps the whole view visible: a 600x300 view in a 300x200 image gives
    // min(0.5, 0.67) = 0.5 and covers 300x150.
    const double scale = std::min(static_cast<double>(width) / size.width(),
                                  static_cast<double>(height) / size.height());
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&image);
        if (!painter.isActive()) {
            LOG_WARNING(thumbnail_log(), "Cannot paint the thumbnail image");
            return generate_placeholder(width, height);
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        // The painter is already scaled, so the margin is divided by the scale: in that example
        // (200 - 150) / 2 / 0.5 = 50 view units, which is 25 pixels above and below.
        painter.translate((width - size.width() * scale) / 2.0 / scale,
                          (height - size.height() * scale) / 2.0 / scale);
        zones_view->render(&painter, QPoint(), QRegion(),
                           QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    const QString encoded = image_to_base64(image);
    if (encoded.isEmpty()) {
        LOG_WARNING(thumbnail_log(), "Cannot encode the thumbnail; using the placeholder");
        return generate_placeholder(width, height);
    }
    return encoded;
}

QString ThumbnailGenerator::generate_placeholder(int width, int height) const {
    return thumbnail::generate_placeholder(width, height);
}

QString ThumbnailGenerator::image_to_base64(const QImage& image) const {
    return thumbnail::image_to_base64(image);
}

QImage ThumbnailGenerator::base64_to_image(const QString& base64_string) const {
    return thumbnail::base64_to_image(base64_string);
}

bool ThumbnailGenerator::save_thumbnail_to_file(const QString& base64_string,
                                                const QString& file_path) const {
    const QImage image = base64_to_image(base64_string);
    if (image.isNull()) {
        LOG_ERROR(thumbnail_log(), "Cannot save thumbnail to {}: not a readable image", file_path);
        return false;
    }
    // The image is written only if the folder step succeeded; whichever step failed supplies the
    // logged detail.
    FileWriteResult written = atomic_file::make_parent_folder(file_path);
    if (written)
        written = atomic_file::write_image(file_path, image, "PNG");
    if (!written)
        LOG_ERROR(thumbnail_log(), "Cannot write thumbnail file: {}", written.detail());
    return written.ok();
}

} // namespace divuzez
