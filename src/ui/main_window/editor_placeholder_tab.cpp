/*
 * Fills an editor page with a toolbar strip on top and one centred label below it. The label first
 * shows the page title alone, and the title with the project's name once a project is set. The
 * navigation bar is created here and handed out through toolbar(), so its signals have to be
 * connected from outside.
 */
#include "ui/main_window/editor_placeholder_tab.h"

#include "ui/editor/navigation_bar.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace divuzez {

EditorPlaceholderTab::EditorPlaceholderTab(const QString& page_title, QWidget* parent)
    : EditorPage(parent), page_title_(page_title) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar_frame = new QFrame(this);
    toolbar_frame->setObjectName(QStringLiteral("editor_toolbar"));
    toolbar_frame->setStyleSheet(
        QStringLiteral(
            "QFrame#editor_toolbar { background-color: %1; border-bottom: 1px solid %2; }")
            .arg(Colors::WHITE, Colors::BORDER_MEDIUM));
    auto* toolbar_layout = new QHBoxLayout(toolbar_frame);
    toolbar_layout->setContentsMargins(Spacing::BASE, Spacing::SM, Spacing::BASE, Spacing::SM);
    toolbar_ = new NavigationBar(toolbar_frame);
    toolbar_layout->addWidget(toolbar_);
    // The stretch takes the spare width, so the navigation controls stay together at the left.
    toolbar_layout->addStretch();
    layout->addWidget(toolbar_frame);

    body_label_ = new QLabel(page_title_, this);
    body_label_->setObjectName(QStringLiteral("placeholder_body"));
    body_label_->setAlignment(Qt::AlignCenter);
    body_label_->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                   .arg(Colors::TEXT_MUTED)
                                   .arg(Typography::FONT_SIZE_LG));
    // The factor of 1 gives the label all the remaining height, while the toolbar keeps its
    // natural one.
    layout->addWidget(body_label_, 1);
}

void EditorPlaceholderTab::set_current_project(const QString& project_id, const QString& name) {
    current_project_id_ = project_id;
    // Both values go into one arg call, so a name that contains "%1" is shown unchanged. The title
    // "Zones" with the project "Hall" gives "Zones — Hall".
    body_label_->setText(QStringLiteral("%1 \u2014 %2").arg(page_title_, name));
}

} // namespace divuzez
