/*
 * Shows a phone number that can be both selected with the mouse and clicked to dial. A release of
 * the left button is checked first, then dial_url reduces the text to a "tel" address for the
 * desktop to open.
 */
#include "ui/projects/clickable_phone_label.h"

#include "core/support/logger.h"
#include "ui/styles/colors.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace divuzez {

ClickablePhoneLabel::ClickablePhoneLabel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("phone_label"));
    // Stored text is shown literally, never read as markup.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QLabel#phone_label { color: %1; text-decoration: underline; }")
                      .arg(Colors::PRIMARY));
}

QUrl ClickablePhoneLabel::dial_url(const QString& phone) {
    const QString trimmed = phone.trimmed();
    QString number;
    if (trimmed.startsWith(QLatin1Char('+'))) {
        number += QLatin1Char('+');
    }
    bool has_digit = false;
    for (const QChar c : trimmed) {
        // Accepts ASCII digits only, where QChar::isDigit would also take those of other scripts.
        // "+44 (20) 1" becomes "+44201".
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += c;
            has_digit = true;
        }
    }
    if (!has_digit) {
        return {};
    }
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(number);
    return url;
}

void ClickablePhoneLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A drag that selected part of the number is a selection, not a click.
    if (event->button() != Qt::LeftButton || hasSelectedText() || text().trimmed().isEmpty()) {
        return;
    }
    const QUrl url = dial_url(text());
    if (url.isValid()) {
        if (!QDesktopServices::openUrl(url)) {
            LOG_WARNING(get_logger("project_tab"), "No dialer could open {}", url.toString());
        }
    }
    // Emitted even when the text has no digits or no dialer opened.
    emit clicked();
}

} // namespace divuzez
