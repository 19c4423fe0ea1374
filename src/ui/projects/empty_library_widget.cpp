/*
 * Lays out the page for a library without projects: a title, a short explanation and two buttons,
 * centred in the row. The widget acts on neither button itself; each click is passed on as a
 * signal of its own. Colours and font sizes for the labels come from style_rules, which matches
 * them by the object names given in the constructor.
 */
#include "ui/projects/empty_library_widget.h"

#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace divuzez {

namespace {

QLabel* make_label(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Must equal the name used in style_rules, or the label loses its look.
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QPushButton* make_button(const QString& text, const char* look, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // style_rules covers the labels only; a button carries its look as a property for a style
    // sheet to select on.
    button->setProperty("look", QString::fromLatin1(look));
    return button;
}

} // namespace

EmptyLibraryWidget::EmptyLibraryWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("empty_library"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(Spacing::MD);
    // One part of the spare height goes above and two parts below, so the block sits above the
    // middle: 300 spare pixels split into 100 and 200.
    column->addStretch(1);
    column->addWidget(make_label(tr("No projects yet"), "empty_library_title", this));
    column->addWidget(make_label(
        tr("Start a project from your own floor plan, or open the sample project to see a "
           "finished design: a restaurant with its dining room, bar and lobby laid out with "
           "speakers. The sample is copied into your library, so you can change it freely."),
        "empty_library_text", this));

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(Spacing::BASE);
    buttons->addStretch(1);
    new_button_ = make_button(tr("New Project"), "secondary", this);
    sample_button_ = make_button(tr("Open Sample Project"), "primary", this);
    buttons->addWidget(new_button_);
    buttons->addWidget(sample_button_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(2);

    connect(new_button_, &QPushButton::clicked, this, &EmptyLibraryWidget::new_project_requested);
    connect(sample_button_, &QPushButton::clicked, this,
            &EmptyLibraryWidget::open_sample_requested);
}

// Only returns the text; the constructor sets no sheet, so these rules work once the caller puts
// them in a sheet that applies to this widget.
QString EmptyLibraryWidget::style_rules() {
    return QStringLiteral("QLabel#empty_library_title { color: %1; font-size: %2px;"
                          " font-weight: %3; }\n"
                          "QLabel#empty_library_text { color: %4; font-size: %5px; }\n")
        .arg(Colors::TEXT_PRIMARY)
        .arg(Typography::FONT_SIZE_XL)
        .arg(Typography::FONT_WEIGHT_SEMIBOLD)
        .arg(Colors::TEXT_SECONDARY)
        .arg(Typography::FONT_SIZE_MD);
}

} // namespace divuzez
