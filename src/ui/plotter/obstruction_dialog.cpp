/*
 * Builds the form for choosing an obstruction and converts the chosen radius from feet to the
 * inches used when placing. Picking a type fills in its description and usual size through
 * show_type, which the constructor also calls once for the first entry. The start button stores
 * the choice and then accepts, so a caller that sees the dialog accepted can read the result.
 */
#include "ui/plotter/obstruction_dialog.h"

#include "core/plotter/obstruction_types.h"
#include "core/support/formatting.h"
#include "ui/dialogs/form_dialog_parts.h"
#include "ui/styles/spacing.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace divuzez {

namespace {

constexpr int MIN_WIDTH = 360;
// In inches, the limits of the size field come to 1.2 and 240.
constexpr double MIN_SIZE_FT = 0.1;
constexpr double MAX_SIZE_FT = 20.0;
constexpr double SIZE_STEP_FT = 0.5;
constexpr double INCHES_PER_FOOT = 12.0;

} // namespace

ObstructionDialog::ObstructionDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Place Obstruction"));
    setModal(true);
    setMinimumWidth(MIN_WIDTH);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Spacing::XXL, Spacing::XL, Spacing::XXL, Spacing::XL);
    layout->setSpacing(Spacing::BASE);

    layout->addWidget(form_dialog::section_caption(tr("OBSTRUCTION TYPE"), this));
    type_combo_ = new QComboBox(this);
    type_combo_->setObjectName(QStringLiteral("obstruction_type"));
    // Items are added in the order of obstruction_types(), which lets show_type use the combo's
    // index directly as an index into that list. Sorting or filtering the combo would break this
    // link.
    for (const ObstructionType& type : obstruction_types()) {
        type_combo_->addItem(type.name);
    }
    layout->addWidget(type_combo_);
    description_ = form_dialog::note(QString(), this);
    description_->setObjectName(QStringLiteral("type_description"));
    layout->addWidget(description_);

    layout->addSpacing(Spacing::MD);
    layout->addWidget(form_dialog::section_caption(tr("SIZE (radius in feet)"), this));
    size_ = new QDoubleSpinBox(this);
    size_->setObjectName(QStringLiteral("radius_ft"));
    size_->setRange(MIN_SIZE_FT, MAX_SIZE_FT);
    size_->setSingleStep(SIZE_STEP_FT);
    // One decimal is also what start_placing relies on when it rounds the product to tenths of an
    // inch.
    size_->setDecimals(1);
    size_->setSuffix(tr(" ft"));
    layout->addWidget(size_);

    layout->addSpacing(Spacing::MD);
    layout->addWidget(form_dialog::note(
        tr("Click on the floor plan to stamp-place. Press Escape or click Place again to stop."),
        this));

    layout->addSpacing(Spacing::LG);
    const form_dialog::Buttons buttons =
        form_dialog::add_buttons(this, layout, tr("Start Placing"));
    buttons.accept->setObjectName(QStringLiteral("start_placing"));
    connect(buttons.accept, &QPushButton::clicked, this, &ObstructionDialog::start_placing);
    // Connected after the combo is filled and the other fields exist. Adding the first item
    // changes the current index, and an earlier connection would run show_type before it could
    // work.
    connect(type_combo_, &QComboBox::currentIndexChanged, this, &ObstructionDialog::show_type);
    // The first item was selected before the connection was made, so its description and size have
    // to be filled in by hand.
    show_type(type_combo_->currentIndex());

    form_dialog::use_fusion_style(this);
    setStyleSheet(form_dialog::style_sheet());
}

// Replaces the size field's value with the type's usual one, discarding a size typed for the
// previous type. The spin box limits the value to 0.1 to 20.0 ft.
void ObstructionDialog::show_type(int index) {
    const std::vector<ObstructionType>& types = obstruction_types();
    // An empty combo reports index -1.
    if (index < 0 || index >= static_cast<int>(types.size())) {
        return;
    }
    description_->setText(types[index].description);
    size_->setValue(dialog_initial_size_ft(types[index]));
}

void ObstructionDialog::start_placing() {
    // The size has one decimal in feet, so whole tenths of an inch are exact;
    // rounding drops binary noise (1.3 ft would otherwise give
    // 15.600000000000001 in) before it reaches the project file.
    const double radius_inches = format::round_decimals(size_->value() * INCHES_PER_FOOT, 1);
    // Stored before accept(), which closes the dialog. The text is the type's name, the key that
    // PlacementManager looks up when placement starts.
    result_ = ObstructionChoice{type_combo_->currentText(), radius_inches};
    accept();
}

} // namespace divuzez
