#pragma once

#include <QLabel>

namespace divuzez {

// Rounded label showing a project's status on a colour that follows the
// status; hidden when there is no status.
class StatusBadge : public QLabel {
    Q_OBJECT

public:
    explicit StatusBadge(QWidget* parent = nullptr);

    void set_status(const QString& status);

    // Background colour token for a status, compared without regard to case.
    static const char* color_for_status(const QString& status);
};

} // namespace divuzez
