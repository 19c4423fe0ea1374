/*
 * Styles a plain QLabel as a fixed-height pill; the constructor sets everything once, taking
 * colours, font and padding from the shared style constants.
 */
#include "ui/projects/tag_chip.h"

#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

namespace divuzez {

namespace {

constexpr int CHIP_HEIGHT = 24;

} // namespace

TagChip::TagChip(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setObjectName(QStringLiteral("tag_chip"));
    // Markup in the text is shown literally instead of being rendered.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFixedHeight(CHIP_HEIGHT);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QLabel#tag_chip { background-color: %1; color: %2;"
                                 " font-size: %3px; font-weight: %4; border-radius: %5px;"
                                 " padding: 0px %6px; }")
                      .arg(Colors::PRIMARY_LIGHT, Colors::PRIMARY)
                      .arg(Typography::FONT_SIZE_SM)
                      .arg(Typography::FONT_WEIGHT_MEDIUM)
                      .arg(CHIP_HEIGHT / 2)
                      .arg(Spacing::MD));
}

} // namespace divuzez
