#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStaticText>
#include <QString>

class QPainter;

namespace divuzez {

// The labels of one drawing of dimension lines: the label font and each
// distinct text laid out once, however many lines carry it.
class DimensionLabels {
public:
    struct Label {
        QStaticText text;
        double width = 0.0;
        double height = 0.0;
    };

    explicit DimensionLabels(const QPainter& painter);

    const QFont& font() const { return font_; }
    const Label& label(const QString& text);

private:
    QFont font_;
    QFontMetricsF metrics_;
    QHash<QString, Label> labels_;
};

} // namespace divuzez
