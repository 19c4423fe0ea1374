#pragma once

#include <QLabel>
#include <QUrl>

namespace divuzez {

// Underlined phone number; a left click hands a "tel:" address to the
// desktop (the system dialer) and emits clicked().
class ClickablePhoneLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickablePhoneLabel(QWidget* parent = nullptr);

    // The dialer address for a typed phone number: the "tel" scheme with only
    // the digits (and a leading "+") of the text, so that nothing stored in a
    // project file can turn into another kind of address. Invalid when the
    // text holds no digits.
    static QUrl dial_url(const QString& phone);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace divuzez
