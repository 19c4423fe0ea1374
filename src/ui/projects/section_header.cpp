/*
 * Stacks a title label on a one-pixel line in a vertical layout; the constructor does all the
 * work, and the child widgets belong to the header.
 */
#include "ui/projects/section_header.h"

#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace divuzez {

SectionHeader::SectionHeader(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, Spacing::LG, 0, Spacing::BASE);
    layout->setSpacing(Spacing::SM);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("section_title"));
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
                             .arg(Colors::TEXT_PRIMARY)
                             .arg(Typography::FONT_SIZE_MD)
                             .arg(Typography::FONT_WEIGHT_SEMIBOLD));
    layout->addWidget(label);
    auto* line = new QFrame(this);
    line->setFixedHeight(1);
    // The line is the frame's background colour. Without "border: none" an inherited style sheet
    // border could cover the single pixel of height.
    line->setStyleSheet(
        QStringLiteral("background-color: %1; border: none;").arg(Colors::BORDER_LIGHT));
    layout->addWidget(line);
}

} // namespace divuzez
