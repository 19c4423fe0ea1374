/*
 * Switches a panel between the content for a shown record and a placeholder. The stored id decides
 * whether edits count: show_record() sets it before a subclass fills its fields, clear() empties
 * it, and both announce() and the delete click do nothing while it is empty.
 */
#include "ui/plotter_panels/record_properties_panel.h"

#include "core/zones/record_id.h"
#include "ui/plotter_panels/property_panel_style.h"
#include "ui/styles/spacing.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace divuzez {

namespace {

QVBoxLayout* make_column(QWidget* parent) {
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing::BASE);
    return layout;
}

} // namespace

RecordPropertiesPanel::RecordPropertiesPanel(const QString& title, const QString& delete_text,
                                             const QString& placeholder_text, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("property_panel"));
    setStyleSheet(property_panel_style::style_sheet());
    QVBoxLayout* layout = make_column(this);

    content_ = new QWidget(this);
    QVBoxLayout* content_layout = make_column(content_);
    content_layout->addWidget(property_panel_style::make_title(title, content_));
    // Left empty here; subclass constructors run after this one and add their rows through body().
    body_ = new QVBoxLayout();
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(Spacing::BASE);
    content_layout->addLayout(body_);
    QPushButton* remove = property_panel_style::make_delete_button(delete_text, content_);
    content_layout->addWidget(remove);
    layout->addWidget(content_);

    placeholder_ = property_panel_style::make_placeholder(placeholder_text, this);
    layout->addWidget(placeholder_);
    layout->addStretch();

    connect(remove, &QPushButton::clicked, this, &RecordPropertiesPanel::on_delete_clicked);
    // Comes last because it needs both content_ and placeholder_; a new panel therefore starts on
    // its placeholder.
    clear();
}

void RecordPropertiesPanel::clear() {
    record_id_.clear();
    content_->hide();
    placeholder_->show();
}

bool RecordPropertiesPanel::show_record(const Json* record) {
    if (record == nullptr || !record->is_object()) {
        clear();
        return false;
    }
    // value() returns the null default when the record has no "id" key, instead of throwing.
    record_id_ = record_id_text(record->value("id", Json()));
    content_->show();
    placeholder_->hide();
    return true;
}

void RecordPropertiesPanel::announce(const char* property_name, const Json& value) {
    if (record_id_.isEmpty()) {
        return;
    }
    // The name is read as Latin-1, so property names must stay within that character set.
    emit property_changed(record_id_, QString::fromLatin1(property_name), value);
}

void RecordPropertiesPanel::on_delete_clicked() {
    if (record_id_.isEmpty()) {
        return;
    }
    // Copied first because clear() empties record_id_. Clearing before the signal means a handler
    // finds the panel already empty, and a record it shows in response is not wiped afterwards.
    const QString id = record_id_;
    clear();
    emit delete_requested(id);
}

} // namespace divuzez
