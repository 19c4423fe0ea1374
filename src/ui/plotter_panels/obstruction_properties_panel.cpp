#include "ui/plotter_panels/obstruction_properties_panel.h"

#include "core/plotter/json_fields.h"
#include "core/zones/record_id.h"
#include "ui/plotter_panels/property_panel_style.h"
#include "ui/styles/spacing.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace divuzez {

namespace {

constexpr double MIN_DIAMETER_IN = 2.0;
constexpr double MAX_DIAMETER_IN = 72.0;
constexpr double START_DIAMETER_IN = 12.0;
constexpr int NOTES_MAX_HEIGHT = 80;

} // namespace

ObstructionPropertiesPanel::ObstructionPropertiesPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("property_panel"));
    setStyleSheet(property_panel_style::style_sheet());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing::BASE);

    content_ = new QWidget(this);
    auto* content_layout = new QVBoxLayout(content_);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->setSpacing(Spacing::BASE);
    content_layout->addWidget(
        property_panel_style::make_title(QStringLiteral("Obstruction Properties"), content_));

    auto* form = new QFormLayout();
    type_value_ = new QLabel(QStringLiteral("Column"), content_);
    type_value_->setObjectName(QStringLiteral("type_value"));
    type_value_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    form->addRow(QStringLiteral("Type:"), type_value_);
    diameter_ = new QDoubleSpinBox(content_);
    diameter_->setObjectName(QStringLiteral("diameter"));
    diameter_->setRange(MIN_DIAMETER_IN, MAX_DIAMETER_IN);
    diameter_->setSingleStep(1.0);
    diameter_->setDecimals(1);
    diameter_->setValue(START_DIAMETER_IN);
    diameter_->setSuffix(QStringLiteral(" in"));
    // One announcement per finished entry instead of one per keystroke.
    diameter_->setKeyboardTracking(false);
    form->addRow(QStringLiteral("Diameter:"), diameter_);
    notes_ = new QPlainTextEdit(content_);
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setFixedHeight(NOTES_MAX_HEIGHT);
    form->addRow(QStringLiteral("Notes:"), notes_);
    content_layout->addLayout(form);

    QPushButton* remove =
        property_panel_style::make_delete_button(QStringLiteral("Delete Obstruction"), content_);
    content_layout->addWidget(remove);
    layout->addWidget(content_);

    placeholder_ = property_panel_style::make_placeholder(
        QStringLiteral("Select an obstruction to edit properties"), this);
    layout->addWidget(placeholder_);
    layout->addStretch();

    connect(diameter_, &QDoubleSpinBox::valueChanged, this,
            [this](double diameter) { announce("radius", diameter / 2.0); });
    // Every keystroke is announced, so the notes are never behind the text.
    connect(notes_, &QPlainTextEdit::textChanged, this,
            [this] { announce("notes", notes_->toPlainText().toStdString()); });
    connect(remove, &QPushButton::clicked, this, &ObstructionPropertiesPanel::on_delete_clicked);
    clear();
}

void ObstructionPropertiesPanel::show_obstruction_properties(const Json* obstruction) {
    if (obstruction == nullptr || !obstruction->is_object()) {
        clear();
        return;
    }
    obstruction_id_ = record_id_text(obstruction->value("id", Json()));
    type_value_->setText(json_fields::text_or(*obstruction, "type", QStringLiteral("Column")));
    {
        const QSignalBlocker diameter_blocker(diameter_);
        const QSignalBlocker notes_blocker(notes_);
        diameter_->setValue(2.0 *
                            json_fields::number_or(*obstruction, "radius", DEFAULT_RADIUS_IN));
        notes_->setPlainText(json_fields::text_or(*obstruction, "notes", QString()));
    }
    content_->show();
    placeholder_->hide();
}

void ObstructionPropertiesPanel::clear() {
    obstruction_id_.clear();
    content_->hide();
    placeholder_->show();
}

void ObstructionPropertiesPanel::announce(const char* property_name, const Json& value) {
    if (obstruction_id_.isEmpty()) {
        return;
    }
    emit property_changed(obstruction_id_, QString::fromLatin1(property_name), value);
}

void ObstructionPropertiesPanel::on_delete_clicked() {
    announce("delete", true);
    clear();
}

} // namespace divuzez
