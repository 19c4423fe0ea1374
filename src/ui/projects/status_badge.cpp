/*
 * Shows a status word as a coloured pill and takes no layout space while there is no status.
 * set_status() handles both the text and the visibility, asking color_for_status() for the
 * background.
 */
#include "ui/projects/status_badge.h"

#include "ui/styles/border_radius.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

namespace divuzez {

namespace {

constexpr int MIN_WIDTH = 80;

} // namespace

StatusBadge::StatusBadge(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("status_badge"));
    setAlignment(Qt::AlignCenter);
    setMinimumWidth(MIN_WIDTH);
    // Plain text keeps a status containing markup from being read as rich text.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An explicit hide keeps the badge out of sight when its parent is shown, until set_status()
    // gets a non-empty text.
    hide();
}

void StatusBadge::set_status(const QString& status) {
    if (status.isEmpty()) {
        clear();
        hide();
        return;
    }
    setText(status);
    setStyleSheet(QStringLiteral("QLabel#status_badge { background-color: %1; color: %2;"
                                 " font-size: %3px; font-weight: %4; border-radius: %5px;"
                                 " padding: %6px %7px; }")
                      .arg(color_for_status(status), Colors::TEXT_LIGHT)
                      .arg(Typography::FONT_SIZE_SM)
                      .arg(Typography::FONT_WEIGHT_BOLD)
                      .arg(BorderRadius::XL)
                      .arg(Spacing::SM)
                      .arg(Spacing::MD));
    show();
}

const char* StatusBadge::color_for_status(const QString& status) {
    // Matching ignores case: "In Progress" becomes "in progress" and gives WARNING, while an
    // unlisted word such as "Draft" falls through to SECONDARY.
    const QString key = status.toLower();
    if (key == QLatin1String("design")) {
        return Colors::PRIMARY;
    }
    if (key == QLatin1String("approved") || key == QLatin1String("completed")) {
        return Colors::SUCCESS;
    }
    if (key == QLatin1String("in progress")) {
        return Colors::WARNING;
    }
    return Colors::SECONDARY;
}

} // namespace divuzez
