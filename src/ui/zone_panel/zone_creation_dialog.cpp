/*
 * Asks for the data of a rectangular zone and hands it back as a JSON object. The constructor lays
 * the fields out in a three-column grid of label, input and unit; the environment box decides
 * whether the ceiling row is visible and whether its value is exported. The Add button runs
 * try_accept, which closes the dialog only when the name and the two dimensions are usable, and
 * the caller then reads get_zone_data while the dialog still exists.
 */
#include "ui/zone_panel/zone_creation_dialog.h"

#include "core/zones/zone_record.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/form_dialog_parts.h"
#include "ui/dialogs/number_field.h"
#include "ui/styles/spacing.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace divuzez {

namespace {

constexpr int MIN_WIDTH = 420;
constexpr int LABEL_COLUMN_WIDTH = 110;
// These stand in for a field that cannot be read and equal the texts the fields start with, so
// change both together.
constexpr double DEFAULT_LENGTH_FT = 10.0;
constexpr double DEFAULT_TARGET_SPL = 85.0;

} // namespace

ZoneCreationDialog::ZoneCreationDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Add Zone"));
    setModal(true);
    setSizeGripEnabled(false);
    setMinimumWidth(MIN_WIDTH);
    setStyleSheet(form_dialog::style_sheet());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Spacing::XXL, Spacing::XL, Spacing::XXL, Spacing::XL);
    layout->setSpacing(0);
    form_dialog::add_heading(layout, tr("Add Zone"), this);

    grid_ = new QGridLayout();
    grid_->setHorizontalSpacing(Spacing::MD);
    grid_->setVerticalSpacing(Spacing::BASE);
    grid_->setColumnMinimumWidth(0, LABEL_COLUMN_WIDTH);
    grid_->setColumnStretch(1, 1);
    layout->addLayout(grid_);

    name_edit_ = new QLineEdit(this);
    name_edit_->setObjectName(QStringLiteral("zone_name"));
    name_edit_->setPlaceholderText(tr("e.g., Main Hall"));
    grid_->addWidget(new QLabel(tr("Zone Name"), this), 0, 0);
    grid_->addWidget(name_edit_, 0, 1, 1, 2);

    environment_ = new QComboBox(this);
    environment_->setObjectName(QStringLiteral("environment"));
    // Index 0 must stay Indoor: the ceiling row and the exported data test the index, since the
    // labels vary with the language.
    environment_->addItems({tr("Indoor"), tr("Outdoor")});
    grid_->addWidget(new QLabel(tr("Environment"), this), 1, 0);
    grid_->addWidget(environment_, 1, 1, 1, 2);

    const QString feet = tr("ft");
    length_edit_ =
        add_number_row(tr("Length"), QStringLiteral("10.00"), feet, QStringLiteral("length"));
    width_edit_ =
        add_number_row(tr("Width"), QStringLiteral("10.00"), feet, QStringLiteral("width"));
    ceiling_edit_ = add_number_row(tr("Ceiling Height"), QStringLiteral("9.00"), feet,
                                   QStringLiteral("ceiling_height"));
    // The ceiling row's widgets, shown only for indoor zones.
    const int ceiling_row = grid_->rowCount() - 1;
    // Must follow the ceiling row directly, as it takes the last row: name 0, environment 1,
    // length 2, width 3, so ceiling 4. Its three cells are all filled, so itemAtPosition does not
    // return null here.
    for (int column = 0; column < grid_->columnCount(); ++column) {
        ceiling_row_ << grid_->itemAtPosition(ceiling_row, column)->widget();
    }
    target_spl_edit_ = add_number_row(tr("Target SPL"), QStringLiteral("85.00"), tr("dB"),
                                      QStringLiteral("target_spl"));
    connect(environment_, &QComboBox::currentIndexChanged, this,
            &ZoneCreationDialog::update_ceiling_visibility);

    layout->addSpacing(Spacing::XXL);
    const form_dialog::Buttons buttons = form_dialog::add_buttons(this, layout, tr("Add Zone"));
    buttons.accept->setObjectName(QStringLiteral("add_zone"));
    connect(buttons.accept, &QPushButton::clicked, this, &ZoneCreationDialog::try_accept);
}

QLineEdit* ZoneCreationDialog::add_number_row(const QString& label, const QString& initial,
                                              const QString& unit, const QString& object_name) {
    auto* edit = new QLineEdit(initial, this);
    edit->setObjectName(object_name);
    // Zero is within this range, so try_accept has to turn it away for the length and width.
    number_field::restrict_to_number(edit, 0.0, std::numeric_limits<double>::max(), 2);

    auto* unit_label = new QLabel(unit, this);
    unit_label->setObjectName(QStringLiteral("unit"));
    // Taken once, before any widget goes in, because adding to this row raises rowCount(). The
    // first call gets 2, after the two rows placed by hand.
    const int row = grid_->rowCount();
    grid_->addWidget(new QLabel(label, this), row, 0);
    grid_->addWidget(edit, row, 1);
    grid_->addWidget(unit_label, row, 2);
    return edit;
}

// Hiding keeps the typed height, so switching to Outdoor and back loses nothing.
void ZoneCreationDialog::update_ceiling_visibility() {
    const bool indoor = environment_->currentIndex() == 0;
    for (QWidget* widget : ceiling_row_) {
        widget->setVisible(indoor);
    }
}

void ZoneCreationDialog::try_accept() {
    if (name_edit_->text().trimmed().isEmpty()) {
        AlertDialog::show_warning(this, tr("Missing Name"), tr("Please enter a zone name."));
        name_edit_->setFocus();
        return;
    }
    const std::optional<double> length = number_field::value(length_edit_);
    const std::optional<double> width = number_field::value(width_edit_);
    // An unreadable field counts as a bad dimension. Ceiling height and target SPL are not checked
    // here; get_zone_data gives them defaults when they cannot be read.
    if (!length || !width || *length <= 0.0 || *width <= 0.0) {
        AlertDialog::show_warning(this, tr("Invalid Dimensions"),
                                  tr("Length and Width must be greater than zero."));
        return;
    }
    accept();
}

Json ZoneCreationDialog::get_zone_data() const {
    const bool indoor = environment_->currentIndex() == 0;
    // After a successful try_accept both values are readable and positive, so the defaults only
    // matter to a caller that skips it. 12.5 by 10 gives an area of 125.
    const double length = number_field::value(length_edit_).value_or(DEFAULT_LENGTH_FT);
    const double width = number_field::value(width_edit_).value_or(DEFAULT_LENGTH_FT);
    Json data = Json::object();
    data["name"] = name_edit_->text().trimmed().toStdString();
    data["room_name"] = "";
    // Fixed record values, independent of the translated labels in the box.
    data["environment_type"] = indoor ? "enclosed" : "outdoor";
    data["target_spl"] = number_field::value(target_spl_edit_).value_or(DEFAULT_TARGET_SPL);
    data["length"] = length;
    data["width"] = width;
    data["area"] = length * width;
    if (indoor) {
        data["ceiling_height"] =
            number_field::value(ceiling_edit_).value_or(ZoneRecord::DEFAULT_CEILING_HEIGHT_FT);
    }
    return data;
}

} // namespace divuzez
