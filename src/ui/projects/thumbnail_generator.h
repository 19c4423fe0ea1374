#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace divuzez {

// Makes and reads the small project preview pictures: a widget (the zones
// view) rendered into a fixed-size image, stored as Base64 text of a PNG file.
class ThumbnailGenerator {
public:
    static constexpr int DEFAULT_WIDTH = 300;
    static constexpr int DEFAULT_HEIGHT = 200;

    // The widget as shown on screen, scaled to fit and centred on white;
    // the placeholder when there is no widget, it has no size, or painting fails.
    QString generate_from_zones_view(QWidget* zones_view, int width = DEFAULT_WIDTH,
                                     int height = DEFAULT_HEIGHT) const;

    // The grey "Preview Not Available" picture; empty text when it cannot be made.
    QString generate_placeholder(int width = DEFAULT_WIDTH, int height = DEFAULT_HEIGHT) const;

    // PNG bytes in standard Base64; empty text for a null image or a failed encoding.
    QString image_to_base64(const QImage& image) const;

    // The decoded image; a null image for empty text, text that decodes to
    // nothing, or bytes that are not a readable image.
    QImage base64_to_image(const QString& base64_string) const;

    // Decodes the text and writes it as a PNG file, creating the folder first.
    bool save_thumbnail_to_file(const QString& base64_string, const QString& file_path) const;
};

} // namespace divuzez
