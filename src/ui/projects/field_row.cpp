/*
 * Builds one caption-and-value line in the constructor: the caption label is made here, the value
 * widget comes from the caller, and a horizontal layout sets them side by side.
 */
#include "ui/projects/field_row.h"

#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QHBoxLayout>
#include <QLabel>

namespace divuzez {

FieldRow::FieldRow(const QString& caption, QWidget* value, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, Spacing::XS, 0, Spacing::XS);
    layout->setSpacing(Spacing::LG);
    auto* caption_label = new QLabel(caption, this);
    caption_label->setObjectName(QStringLiteral("field_caption"));
    // The same width in every row makes the values of stacked rows start at one x position.
    caption_label->setFixedWidth(CAPTION_WIDTH);
    caption_label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // A caption wider than its column ("CONTROL METHODS:") wraps instead of being cut.
    caption_label->setWordWrap(true);
    caption_label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
                                     .arg(Colors::TEXT_SECONDARY)
                                     .arg(Typography::FONT_SIZE_SM)
                                     .arg(Typography::FONT_WEIGHT_SEMIBOLD));
    layout->addWidget(caption_label, 0, Qt::AlignTop);
    // The row takes ownership here, so callers may pass a value made without a parent.
    value->setParent(this);
    layout->addWidget(value, 1);
}

} // namespace divuzez
