#pragma once

#include <QWidget>

class QLabel;

namespace divuzez {

// One "LABEL:" value line of the details panel: a fixed-width caption,
// then the value widget.
class FieldRow : public QWidget {
    Q_OBJECT

public:
    FieldRow(const QString& caption, QWidget* value, QWidget* parent = nullptr);

    static constexpr int CAPTION_WIDTH = 110;
};

} // namespace divuzez
