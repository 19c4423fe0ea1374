#pragma once

#include <QLabel>

namespace divuzez {

// Small pill showing one item of a list (an audio input, a control method).
class TagChip : public QLabel {
    Q_OBJECT

public:
    explicit TagChip(const QString& text, QWidget* parent = nullptr);
};

} // namespace divuzez
