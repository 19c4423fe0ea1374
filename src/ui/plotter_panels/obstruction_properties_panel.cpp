/*
 * Builds the form for an obstruction record inside the base panel's body and turns its edits into
 * announcements. The record holds a radius while the field shows a diameter, so the value is
 * doubled for display and halved on edit. Showing a record first lets the base class take its id,
 * then fills the widgets with their signals blocked.
 */
#include "ui/plotter_panels/obstruction_properties_panel.h"

#include "core/plotter/json_fields.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace divuzez {

namespace {

// Limits in inches for the diameter, so the radius announced lies between 1 and 36.
constexpr double MIN_DIAMETER_IN = 2.0;
constexpr double MAX_DIAMETER_IN = 72.0;
constexpr double START_DIAMETER_IN = 12.0;
constexpr int NOTES_MAX_HEIGHT = 80;

} // namespace

ObstructionPropertiesPanel::ObstructionPropertiesPanel(QWidget* parent)
    : RecordPropertiesPanel(QStringLiteral("Obstruction Properties"),
                            QStringLiteral("Delete Obstruction"),
                            QStringLiteral("Select an obstruction to edit properties"), parent) {
    auto* form = new QFormLayout();
    type_value_ = new QLabel(QStringLiteral("Column"), content());
    type_value_->setObjectName(QStringLiteral("type_value"));
    type_value_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    form->addRow(QStringLiteral("Type:"), type_value_);
    diameter_ = new QDoubleSpinBox(content());
    diameter_->setObjectName(QStringLiteral("diameter"));
    diameter_->setRange(MIN_DIAMETER_IN, MAX_DIAMETER_IN);
    diameter_->setSingleStep(1.0);
    diameter_->setDecimals(1);
    diameter_->setValue(START_DIAMETER_IN);
    diameter_->setSuffix(QStringLiteral(" in"));
    // One announcement per finished entry instead of one per keystroke.
    diameter_->setKeyboardTracking(false);
    form->addRow(QStringLiteral("Diameter:"), diameter_);
    notes_ = new QPlainTextEdit(content());
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setFixedHeight(NOTES_MAX_HEIGHT);
    form->addRow(QStringLiteral("Notes:"), notes_);
    body()->addLayout(form);

    // Connected after the range and start value are set, so building the form does not run the
    // handler. An entry of 24.0 in goes out as a radius of 12.0.
    connect(diameter_, &QDoubleSpinBox::valueChanged, this,
            [this](double diameter) { announce("radius", diameter / 2.0); });
    // Every keystroke is announced, so the notes are never behind the text.
    connect(notes_, &QPlainTextEdit::textChanged, this,
            [this] { announce("notes", notes_->toPlainText().toStdString()); });
}

void ObstructionPropertiesPanel::show_obstruction_properties(const Json* obstruction) {
    if (!show_record(obstruction)) {
        return;
    }
    type_value_->setText(json_fields::text_or(*obstruction, "type", QStringLiteral("Column")));
    // show_record() has already stored the new id, so without the blockers filling the fields
    // would be announced as edits of this record. The spin box also clamps: a radius of 40 shows
    // as 72.0 in, and the record keeps its 40 until the field is edited.
    const QSignalBlocker diameter_blocker(diameter_);
    const QSignalBlocker notes_blocker(notes_);
    diameter_->setValue(2.0 * json_fields::number_or(*obstruction, "radius", DEFAULT_RADIUS_IN));
    notes_->setPlainText(json_fields::text_or(*obstruction, "notes", QString()));
}

} // namespace divuzez
