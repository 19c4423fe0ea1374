#pragma once

#include <QImage>
#include <QString>

namespace divuzez::thumbnail {

inline constexpr int DEFAULT_WIDTH = 300;
inline constexpr int DEFAULT_HEIGHT = 200;

// The grey picture shown when no preview can be rendered: a light grey
// fill, a frame 5 px inside the edge and the words "Preview Not Available".
// The words are left out when no GUI application exists to provide fonts.
QImage placeholder_image(int width = DEFAULT_WIDTH, int height = DEFAULT_HEIGHT);

// The placeholder as Base64 PNG text; empty when it cannot be made.
QString generate_placeholder(int width = DEFAULT_WIDTH, int height = DEFAULT_HEIGHT);

// The image as PNG in standard Base64 (no line breaks); empty for a null
// image or when encoding fails.
QString image_to_base64(const QImage& image);

// The image stored in Base64 PNG text; a null image when the text is empty,
// not Base64 or not a readable image.
QImage base64_to_image(const QString& base64_string);

} // namespace divuzez::thumbnail
