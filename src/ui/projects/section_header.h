#pragma once

#include <QWidget>

namespace divuzez {

// Title of one group of details, over a thin light line.
class SectionHeader : public QWidget {
    Q_OBJECT

public:
    explicit SectionHeader(const QString& title, QWidget* parent = nullptr);
};

} // namespace divuzez
