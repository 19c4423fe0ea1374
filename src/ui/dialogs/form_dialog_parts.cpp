/*
 * Supplies the styled pieces from which modal forms are put together. Object names tie them to
 * their look: style_sheet() has selectors such as QLabel#note, and the builder functions give
 * their widgets the matching names, so both sides must change together. New widgets belong to the
 * parent or dialog passed in. Fusion should be applied once the form is filled, because
 * apply_style() reaches only the widgets that exist at that moment.
 */
#include "ui/dialogs/form_dialog_parts.h"

#include "ui/dialogs/project_dialog_style.h"
#include "ui/styles/border_radius.h"
#include "ui/styles/button_styles.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace divuzez::form_dialog {

QString style_sheet() {
    // The arg() calls fill the lowest markers still open, so their order must follow the numbers:
    // WHITE is %1, the LG size %2, the semibold weight %3, and so on up to PRIMARY for %10. The
    // two-argument calls fill two markers at once, %4 with %5 and %7 with %8. A repeated marker
    // gets the same value everywhere. The calls bind to the literal alone, so a percent sign in
    // the project sheet is left as it is.
    return project_dialog_style_sheet() +
           QStringLiteral("QDialog { background-color: %1; }\n"
                          "QLabel#dialog_heading { font-size: %2px; font-weight: %3; }\n"
                          "QLabel#unit { color: %4; }\n"
                          "QFrame#divider { background-color: %5; border: none; }\n"
                          "QLabel#section_caption { color: %4; font-size: %6px; font-weight: %3;"
                          " letter-spacing: 0.5px; }\n"
                          "QLabel#note { color: %4; font-size: %6px; }\n"
                          "QDoubleSpinBox { background-color: %1; color: %7; border: 1px solid %8;"
                          " border-radius: %9px; padding: 3px 6px; min-height: 26px; }\n"
                          "QDoubleSpinBox:focus { border: 2px solid %10; }\n")
               .arg(Colors::WHITE)
               .arg(Typography::FONT_SIZE_LG)
               .arg(Typography::FONT_WEIGHT_SEMIBOLD)
               .arg(Colors::TEXT_SECONDARY, Colors::BORDER_LIGHT)
               .arg(Typography::FONT_SIZE_SM)
               .arg(Colors::TEXT_PRIMARY, Colors::BORDER_MEDIUM)
               .arg(BorderRadius::MD)
               .arg(Colors::PRIMARY);
}

QStyle* use_fusion_style(QWidget* root) {
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (fusion == nullptr) {
        return nullptr;
    }
    // setStyle() does not take ownership, so the parent link is what deletes the style along with
    // root.
    fusion->setParent(root);
    apply_style(root, fusion);
    return fusion;
}

void apply_style(QWidget* root, QStyle* style) {
    // Null is accepted, so the result of use_fusion_style() can be passed on unchecked.
    if (style == nullptr) {
        return;
    }
    // A widget's style does not pass to its children, so each one gets it.
    root->setStyle(style);
    // findChildren() searches the whole tree by default, so nested widgets are reached too.
    for (QWidget* child : root->findChildren<QWidget*>()) {
        child->setStyle(style);
    }
}

QLabel* add_heading(QVBoxLayout* layout, const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setObjectName(QStringLiteral("dialog_heading"));
    layout->addWidget(heading);
    layout->addSpacing(Spacing::MD);
    layout->addWidget(divider(parent));
    layout->addSpacing(Spacing::LG);
    return heading;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("divider"));
    line->setFixedHeight(1);
    return line;
}

QLabel* section_caption(const QString& text, QWidget* parent) {
    auto* caption = new QLabel(text, parent);
    caption->setObjectName(QStringLiteral("section_caption"));
    return caption;
}

QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("note"));
    label->setWordWrap(true);
    return label;
}

Buttons add_buttons(QDialog* dialog, QVBoxLayout* layout, const QString& accept_text) {
    auto* row = new QHBoxLayout();
    row->setSpacing(Spacing::BASE);
    // The stretch comes first and takes the spare width, which pushes both buttons to the right.
    row->addStretch();
    Buttons buttons;
    buttons.cancel = new QPushButton(QObject::tr("Cancel"), dialog);
    buttons.cancel->setObjectName(QStringLiteral("cancel"));
    buttons.cancel->setStyleSheet(ButtonStyles::get_secondary_button_style());
    // Push buttons in a QDialog are auto-default, so a focused Cancel would take over Enter; with
    // this off, Enter stays with the accept button.
    buttons.cancel->setAutoDefault(false);
    buttons.accept = new QPushButton(accept_text, dialog);
    buttons.accept->setStyleSheet(ButtonStyles::get_primary_button_style());
    buttons.accept->setDefault(true);
    row->addWidget(buttons.cancel);
    row->addWidget(buttons.accept);
    layout->addLayout(row);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

} // namespace divuzez::form_dialog
