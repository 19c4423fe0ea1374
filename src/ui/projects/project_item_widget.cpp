/*
 * Builds a row of the project list from a project document and reports clicks on it by project id.
 * The constructor lays out the thumbnail, name, description and dates once; after that only the
 * name label changes, shortened again on each resize from the full name kept in the row. A damaged
 * file takes the same path: a small substitute document is made up for it and passed to the
 * constructor, then a badge and a restore button are added to the finished layout. Object names
 * tie the parts together, since both style rules and a later lookup depend on them.
 */
#include "ui/projects/project_item_widget.h"

#include "ui/projects/project_details_format.h"
#include "ui/projects/project_fields.h"
#include "ui/projects/thumbnail_generator.h"
#include "ui/styles/border_radius.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace divuzez {

namespace {

// Two margins and the 75 pixel thumbnail take 85 pixels, which fits in the minimum row height of
// 90.
const int ROW_MARGIN = 5;

QLabel* make_text(const QString& text, QWidget* parent, const QString& object_name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(object_name);
    // With the default format QLabel would render a project text that contains HTML tags as rich
    // text instead of showing its characters.
    label->setTextFormat(Qt::PlainText);
    // The row never grows wider than the list because of a long text.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(0);
    return label;
}

} // namespace

ProjectItemWidget::ProjectItemWidget(const Json& project, QWidget* parent)
    : QFrame(parent), project_id_(project_fields::text_value(project, "id")) {
    setObjectName(QStringLiteral("project_item"));
    setMinimumHeight(MIN_ROW_HEIGHT);
    // Asks Qt to repaint the row when the pointer enters or leaves, so the hover style follows it.
    setAttribute(Qt::WA_Hover);
    // The selector names the object because QLabel is a QFrame too, and a bare QFrame rule would
    // also frame the labels inside the row. The transparent border has the same width as the hover
    // border, so the contents don't shift when it appears.
    setStyleSheet(QStringLiteral("QFrame#project_item { background: transparent;"
                                 " border: 1px solid transparent; border-radius: %1px; }"
                                 " QFrame#project_item:hover { border: 1px solid %2;"
                                 " background-color: %3; }")
                      .arg(BorderRadius::LG)
                      .arg(Colors::PRIMARY, Colors::PRIMARY_LIGHT));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ROW_MARGIN, ROW_MARGIN, ROW_MARGIN, ROW_MARGIN);
    row->setSpacing(Spacing::MD);
    row->addWidget(build_thumbnail(project), 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout();
    column->setSpacing(Spacing::XS);
    name_ = project_details::shown_text(project_fields::text_value(project, "name"));
    // The fallback goes into name_ itself, so the label, the tooltip and later shortening all use
    // it.
    if (name_.isEmpty()) {
        name_ = tr("Unnamed Project");
    }
    name_label_ = make_text(name_, this, QStringLiteral("item_name"));
    name_label_->setToolTip(name_);
    name_label_->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
            .arg(Colors::TEXT_PRIMARY)
            .arg(Typography::FONT_SIZE_BASE)
            .arg(Typography::FONT_WEIGHT_SEMIBOLD));
    column->addWidget(name_label_);

    QLabel* description = make_text(
        project_details::short_description(project_fields::text_value(project, "description")),
        this, QStringLiteral("item_description"));
    description->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px; background: transparent;")
            .arg(Colors::TEXT_SECONDARY)
            .arg(Typography::FONT_SIZE_SM));
    column->addWidget(description);

    auto* dates = new QHBoxLayout();
    dates->setSpacing(Spacing::MD);
    const QString date_style =
        QStringLiteral("color: %1; font-size: %2px; background: transparent;")
            .arg(Colors::TEXT_MUTED)
            .arg(Typography::FONT_SIZE_XS);
    // Only the presence of the key decides: a null value still gets a label, while the substitute
    // document of a damaged row has no dates and shows none.
    if (project.contains("created_at")) {
        QLabel* created =
            make_text(tr("Created: %1").arg(project_details::date_part(project, "created_at")),
                      this, QStringLiteral("item_created"));
        // Undoes the ignored width from make_text, so the date keeps its natural width and the
        // stretch at the end takes the rest.
        created->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        created->setStyleSheet(date_style);
        dates->addWidget(created);
    }
    if (project.contains("last_modified")) {
        QLabel* modified =
            make_text(tr("Modified: %1").arg(project_details::date_part(project, "last_modified")),
                      this, QStringLiteral("item_modified"));
        modified->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        modified->setStyleSheet(date_style);
        dates->addWidget(modified);
    }
    dates->addStretch();
    column->addLayout(dates);
    column->addStretch();
    // The stretch factor of 1 gives the text column the width that the thumbnail leaves free.
    row->addLayout(column, 1);
}

// The file name stands in for the project name and the reason for the description, so the
// constructor needs no special case. The returned row belongs to parent; without one, the caller
// owns it.
ProjectItemWidget* ProjectItemWidget::damaged(const ProjectSummary& summary, QWidget* parent) {
    Json shown = Json::object();
    shown["id"] = summary.id;
    shown["name"] = QFileInfo(summary.file_path).fileName().toStdString();
    const QString reason = tr("Cannot be opened: %1").arg(summary.damage.value_or(QString()));
    shown["description"] = reason.toStdString();
    auto* row = new ProjectItemWidget(shown, parent);
    auto* badge = new QLabel(tr("Damaged"), row);
    badge->setObjectName(QStringLiteral("item_damaged"));
    badge->setStyleSheet(QStringLiteral("color: %1; font-weight: %2; background: transparent;")
                             .arg(Colors::ERROR)
                             .arg(Typography::FONT_WEIGHT_SEMIBOLD));
    // The label holds only the shortened description, so the full reason goes into the tooltip.
    // The lookup depends on the object name set in the constructor; renaming it there would make
    // this a null pointer.
    row->findChild<QLabel*>(QStringLiteral("item_description"))->setToolTip(reason);
    auto* restore = new QPushButton(tr("Restore from Backup\u2026"), row);
    restore->setObjectName(QStringLiteral("item_restore"));
    auto* actions = new QVBoxLayout();
    actions->setSpacing(Spacing::XS);
    actions->addWidget(badge, 0, Qt::AlignRight);
    actions->addWidget(restore);
    actions->addStretch();
    // The cast holds because the constructor installs a QHBoxLayout on the row; changing the
    // layout type there means changing it here.
    static_cast<QHBoxLayout*>(row->layout())->addLayout(actions);
    const QString id = summary.id_text();
    // The id is captured by value because summary is a reference that may be gone by the time of
    // the click. With row as context, the connection ends when the row is destroyed.
    connect(restore, &QPushButton::clicked, row, [row, id] { emit row->restore_requested(id); });
    return row;
}

QLabel* ProjectItemWidget::build_thumbnail(const Json& project) {
    auto* box = new QLabel(this);
    box->setObjectName(QStringLiteral("item_thumbnail"));
    box->setFixedSize(THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(QStringLiteral("QLabel#item_thumbnail { background-color: %1;"
                                      " border: 1px solid %2; border-radius: %3px; color: %4;"
                                      " font-size: %5px; }")
                           .arg(Colors::GRAY_200, Colors::BORDER_MEDIUM)
                           .arg(BorderRadius::BASE)
                           .arg(Colors::TEXT_SECONDARY)
                           .arg(Typography::FONT_SIZE_XS));
    const QImage image = shared_generator().base64_to_image(
        project_fields::text_value(project, "preview_thumbnail"));
    if (image.isNull()) {
        box->setText(tr("No Preview"));
    } else {
        // Fits the picture into the box without distortion: 400 by 200 becomes 100 by 50, centred
        // by the label's alignment. Smaller pictures are enlarged.
        box->setPixmap(QPixmap::fromImage(image.scaled(
            THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    return box;
}

// Created on the first call and kept until the program ends, so building many rows does not build
// many generators.
const ThumbnailGenerator& ProjectItemWidget::shared_generator() {
    static const ThumbnailGenerator generator;
    return generator;
}

// Reacts to the press, not the release. Presses on the labels arrive here because QLabel passes
// them on, whereas the restore button consumes a left press, so restoring does not also emit
// clicked.
void ProjectItemWidget::mousePressEvent(QMouseEvent* event) {
    QFrame::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit clicked(project_id_);
    }
}

void ProjectItemWidget::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Qt lets the row's layout handle the resize before this method runs, so the label already has
    // its new width.
    update_elided_name();
}

void ProjectItemWidget::update_elided_name() {
    const int width = name_label_->width();
    if (width <= 0) {
        return;
    }
    // Starts from name_, not from the label's current text; otherwise a name once cut short would
    // stay short after the row widens.
    name_label_->setText(name_label_->fontMetrics().elidedText(name_, Qt::ElideRight, width));
}

} // namespace divuzez
