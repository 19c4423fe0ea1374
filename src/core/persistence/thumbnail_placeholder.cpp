#include "core/persistence/thumbnail_placeholder.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>

namespace divuzez::thumbnail {

QImage placeholder_image(int width, int height) {
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    painter.setPen(QColor(200, 200, 200));
    painter.drawRect(5, 5, width - 10, height - 10);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("Arial"), 10));
        painter.drawText(QRect(10, height / 2 - 20, width - 20, 40), Qt::AlignCenter,
                         QStringLiteral("Preview Not Available"));
    }
    // Ends painting before the image is returned, because an active painter still refers to it.
    painter.end();
    return image;
}

QString generate_placeholder(int width, int height) {
    return image_to_base64(placeholder_image(width, height));
}

QString image_to_base64(const QImage& image) {
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return QString::fromLatin1(bytes.toBase64());
}

QImage base64_to_image(const QString& base64_string) {
    if (base64_string.isEmpty())
        return {};
    // With this option one invalid character fails the whole text; the default would skip it and
    // decode the rest.
    const auto decoded = QByteArray::fromBase64Encoding(base64_string.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return {};
    return QImage::fromData(decoded.decoded);
}

} // namespace divuzez::thumbnail
