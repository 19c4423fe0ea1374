/*
 * Lays out and measures each distinct text on its first request, with metrics for the painter's
 * device, and answers repeats from the hash.
 */
#include "core/rendering/dimension_labels.h"

#include <QPainter>

namespace divuzez {

namespace {

QFont label_font() {
    QFont font(QStringLiteral("Arial"), 8);
    font.setBold(true);
    return font;
}

} // namespace

DimensionLabels::DimensionLabels(const QPainter& painter)
    : font_(label_font()), metrics_(font_, painter.device()) {}

const DimensionLabels::Label& DimensionLabels::label(const QString& text) {
    auto found = labels_.find(text);
    if (found == labels_.end()) {
        Label made;
        made.text = QStaticText(text);
        made.text.setTextFormat(Qt::PlainText);
        made.width = metrics_.horizontalAdvance(text);
        made.height = metrics_.height();
        found = labels_.insert(text, made);
    }
    // This refers into the hash, so use it before requesting another text, whose insertion may
    // move entries.
    return *found;
}

} // namespace divuzez
