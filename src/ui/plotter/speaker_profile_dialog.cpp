/*
 * Shows a form for a new or existing speaker profile and builds a SpeakerProfile from what was
 * entered. The constructor creates all fields and then fills them, either from the given profile
 * or from starting values. Power comes from a single field or from a list of tap rows, and the
 * check box decides which of the two is validated and read. accept() closes the dialog only after
 * the form's own checks and then the profile's checks have passed. Nothing is stored here;
 * get_profile() gives the result as a new object.
 */
#include "ui/plotter/speaker_profile_dialog.h"

#include "core/plotter/speaker_layout.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/form_dialog_parts.h"
#include "ui/dialogs/number_field.h"
#include "ui/styles/spacing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace divuzez {

namespace {

constexpr int MIN_WIDTH = 440;
constexpr int LABEL_WIDTH = 110;
// Leaves the general number fields without a practical upper limit; tighter limits come from the
// checks made on saving.
constexpr double MAX_ENTRY = std::numeric_limits<double>::max();
constexpr double MIN_TAP_ENTRY = 0.1;
constexpr double MAX_TAP_ENTRY = 9999.0;

// Values the form falls back on when a field cannot be read.
constexpr double DEFAULT_POWER = 30.0;
constexpr double DEFAULT_DIAMETER = 6.0;
constexpr double DEFAULT_SENSITIVITY = 89.0;
constexpr double DEFAULT_IMPEDANCE = 8.0;
constexpr double DEFAULT_DISPERSION = 90.0;
constexpr int DEFAULT_LOW_HZ = 80;
constexpr int DEFAULT_HIGH_HZ = 20000;

// Both limits are also written out in the message in validate(), so a change here needs the same
// change there.
constexpr double MIN_SENSITIVITY = 70.0;
constexpr double MAX_SENSITIVITY = 110.0;

QString text_of(const ProfileNumber& number) {
    return QString::fromStdString(number.to_string());
}

// A frequency cut to whole hertz. Values too large for an integer stay
// reals (still whole), so no input can overflow the conversion.
ProfileNumber whole_hertz(double hertz) {
    // Cuts toward zero and does not round, so 80.9 becomes 80.
    const double whole = std::trunc(hertz);
    // Below this limit a double holds every whole number exactly, so the conversion to an integer
    // loses nothing. An entry of 1e16 is above it and stays a real; infinity fails the comparison
    // as well and is never converted.
    constexpr double LARGEST_EXACT = 9007199254740992.0; // 2^53
    if (std::fabs(whole) < LARGEST_EXACT) {
        return static_cast<long long>(whole);
    }
    return whole;
}

// What the form shows for a new profile: no name, one 30 W tap, and the
// profile defaults otherwise (angles as reals, like every entered number).
SpeakerProfile new_profile_entries() {
    // Designated initializers must follow the order in which the fields are declared, so a
    // reordering there has to be repeated here.
    return SpeakerProfile({.name = QString(),
                           .power_taps = std::vector<ProfileNumber>{DEFAULT_POWER},
                           .dispersion_angle_h = DEFAULT_DISPERSION,
                           .dispersion_angle_v = DEFAULT_DISPERSION});
}

QLabel* unit_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("unit"));
    return label;
}

} // namespace

// A null profile means a new one. The pointer is used only while the form is being built;
// afterwards the entries live in the fields, and the caller's profile is not changed.
SpeakerProfileDialog::SpeakerProfileDialog(QWidget* parent, const SpeakerProfile* profile)
    : QDialog(parent), editing_(profile != nullptr) {
    setWindowTitle(tr("Speaker Profile"));
    setModal(true);
    setMinimumWidth(MIN_WIDTH);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Spacing::XXL, Spacing::XL, Spacing::XXL, Spacing::XL);
    layout->setSpacing(0);
    form_dialog::add_heading(
        layout, editing_ ? tr("Edit Speaker Profile") : tr("New Speaker Profile"), this);

    // Three columns: label, field and unit. Rows without a unit let their field span the last two.
    grid_ = new QGridLayout();
    grid_->setHorizontalSpacing(Spacing::MD);
    grid_->setVerticalSpacing(Spacing::BASE);
    grid_->setColumnMinimumWidth(0, LABEL_WIDTH);
    grid_->setColumnStretch(1, 1);
    layout->addLayout(grid_);

    // Each helper appends below the rows already present, so the order of these calls is the order
    // on screen.
    name_edit_ = add_text_row(tr("Name"), QStringLiteral("name"));
    manufacturer_edit_ = add_text_row(tr("Manufacturer"), QStringLiteral("manufacturer"));
    manufacturer_edit_->setText(QStringLiteral("Generic"));

    type_combo_ = new QComboBox(this);
    type_combo_->setObjectName(QStringLiteral("model_type"));
    // The first entry doubles as the fallback for unknown types in fill_from(), so the order
    // matters.
    type_combo_->addItems({speaker_layout::TYPE_IN_CEILING, speaker_layout::TYPE_PENDANT});
    const int type_row = grid_->rowCount();
    grid_->addWidget(new QLabel(tr("Type"), this), type_row, 0);
    grid_->addWidget(type_combo_, type_row, 1, 1, 2);

    diameter_edit_ = add_number_row(tr("Diameter"), tr("in"), QStringLiteral("diameter"));
    sensitivity_edit_ = add_number_row(tr("Sensitivity"), tr("dB"), QStringLiteral("sensitivity"));
    impedance_edit_ =
        add_number_row(tr("Impedance"), QStringLiteral("Ω"), QStringLiteral("impedance"));
    add_frequency_row();
    dispersion_h_edit_ =
        add_number_row(tr("H Dispersion"), QStringLiteral("°"), QStringLiteral("dispersion_h"));
    dispersion_v_edit_ =
        add_number_row(tr("V Dispersion"), QStringLiteral("°"), QStringLiteral("dispersion_v"));

    layout->addSpacing(Spacing::LG);
    layout->addWidget(form_dialog::divider(this));
    layout->addSpacing(Spacing::MD);
    build_power_section(layout);

    layout->addSpacing(Spacing::XXL);
    const form_dialog::Buttons buttons = form_dialog::add_buttons(this, layout, tr("Save Profile"));
    buttons.accept->setObjectName(QStringLiteral("save_profile"));
    // Goes to this class's accept(), which validates first, rather than straight to closing the
    // dialog.
    connect(buttons.accept, &QPushButton::clicked, this, &SpeakerProfileDialog::accept);

    // Must come after all rows and the power section are built, because it writes to those fields
    // and may tick the check box, which runs set_taps_enabled().
    fill_from(profile != nullptr ? *profile : new_profile_entries());

    fusion_ = form_dialog::use_fusion_style(this);
    setStyleSheet(form_dialog::style_sheet());
    adjustSize();
}

QLineEdit* SpeakerProfileDialog::add_text_row(const QString& label, const QString& object_name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(object_name);
    const int row = grid_->rowCount();
    grid_->addWidget(new QLabel(label, this), row, 0);
    grid_->addWidget(edit, row, 1, 1, 2);
    return edit;
}

QLineEdit* SpeakerProfileDialog::add_number_row(const QString& label, const QString& unit,
                                                const QString& object_name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(object_name);
    number_field::restrict_to_number(edit, 0.0, MAX_ENTRY, 2);
    const int row = grid_->rowCount();
    grid_->addWidget(new QLabel(label, this), row, 0);
    grid_->addWidget(edit, row, 1);
    grid_->addWidget(unit_label(unit, this), row, 2);
    return edit;
}

// Two fields share one grid cell through a nested layout, so the row cannot use add_number_row().
// Neither field gets an input restriction here; text that is not a number is caught in validate().
void SpeakerProfileDialog::add_frequency_row() {
    auto* fields = new QHBoxLayout();
    fields->setSpacing(Spacing::SM);
    frequency_low_edit_ = new QLineEdit(this);
    frequency_low_edit_->setObjectName(QStringLiteral("frequency_low"));
    frequency_high_edit_ = new QLineEdit(this);
    frequency_high_edit_->setObjectName(QStringLiteral("frequency_high"));
    fields->addWidget(frequency_low_edit_);
    fields->addWidget(new QLabel(QStringLiteral("–"), this));
    fields->addWidget(frequency_high_edit_);
    const int row = grid_->rowCount();
    grid_->addWidget(new QLabel(tr("Freq. Range"), this), row, 0);
    grid_->addLayout(fields, row, 1);
    grid_->addWidget(unit_label(tr("Hz"), this), row, 2);
}

void SpeakerProfileDialog::build_power_section(QVBoxLayout* layout) {
    layout->addWidget(form_dialog::section_caption(tr("Power"), this));
    layout->addSpacing(Spacing::BASE);

    // The single field and the tap list are separate containers, so each can be shown or hidden as
    // a whole.
    single_power_row_ = new QWidget(this);
    auto* single = new QHBoxLayout(single_power_row_);
    single->setContentsMargins(0, 0, 0, 0);
    single->setSpacing(Spacing::MD);
    auto* power_label = new QLabel(tr("Power"), single_power_row_);
    power_label->setFixedWidth(LABEL_WIDTH);
    power_edit_ = new QLineEdit(single_power_row_);
    power_edit_->setObjectName(QStringLiteral("power"));
    number_field::restrict_to_number(power_edit_, 0.0, MAX_ENTRY, 2);
    single->addWidget(power_label);
    single->addWidget(power_edit_, 1);
    single->addWidget(unit_label(tr("W"), single_power_row_));
    layout->addWidget(single_power_row_);
    layout->addSpacing(Spacing::BASE);

    taps_check_ = new QCheckBox(tr("70V Distribution / Multiple Taps"), this);
    taps_check_->setObjectName(QStringLiteral("multiple_taps"));
    layout->addWidget(taps_check_);

    tap_list_ = new QWidget(this);
    auto* list_layout = new QVBoxLayout(tap_list_);
    list_layout->setContentsMargins(0, Spacing::BASE, 0, 0);
    list_layout->setSpacing(Spacing::SM);
    tap_rows_layout_ = new QVBoxLayout();
    tap_rows_layout_->setSpacing(Spacing::SM);
    list_layout->addLayout(tap_rows_layout_);
    auto* add_tap = new QPushButton(tr("+ Add Tap"), tap_list_);
    add_tap->setObjectName(QStringLiteral("add_tap"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text field
    // could then add a tap instead of saving.
    add_tap->setAutoDefault(false);
    list_layout->addWidget(add_tap, 0, Qt::AlignLeft);
    tap_list_->setVisible(false);
    layout->addWidget(tap_list_);

    connect(add_tap, &QPushButton::clicked, this, &SpeakerProfileDialog::add_empty_tap);
    // Also runs when fill_from() ticks the box, so loading a profile and clicking take the same
    // path.
    connect(taps_check_, &QCheckBox::toggled, this, &SpeakerProfileDialog::set_taps_enabled);
}

void SpeakerProfileDialog::fill_from(const SpeakerProfile& profile) {
    name_edit_->setText(profile.name);
    manufacturer_edit_->setText(profile.manufacturer);
    // A type the form does not offer leaves the first one, "In-Ceiling".
    type_combo_->setCurrentIndex(std::max(0, type_combo_->findText(profile.model_type)));
    diameter_edit_->setText(text_of(profile.diameter));
    sensitivity_edit_->setText(text_of(profile.sensitivity));
    impedance_edit_->setText(text_of(profile.impedance));
    frequency_low_edit_->setText(text_of(profile.frequency_range.low));
    frequency_high_edit_->setText(text_of(profile.frequency_range.high));
    dispersion_h_edit_->setText(text_of(profile.dispersion_angle_h));
    dispersion_v_edit_->setText(text_of(profile.dispersion_angle_v));

    // A profile without taps (possible in a hand-edited file) shows its rating.
    if (profile.power_taps.empty()) {
        power_edit_->setText(text_of(profile.power_rating));
        return;
    }
    // The first tap also goes into the single field, which is what appears if the user later turns
    // the tap list off. A profile with exactly one tap needs nothing more.
    power_edit_->setText(text_of(profile.power_taps.front()));
    if (profile.power_taps.size() > 1) {
        // The rows must exist before the box is ticked, because set_taps_enabled() adds a row of
        // its own to an empty list. Taps of 7.5, 15 and 30 give three rows; ticking first would
        // give four, with 7.5 twice.
        for (const ProfileNumber& tap : profile.power_taps) {
            add_tap_row(text_of(tap));
        }
        taps_check_->setChecked(true);
    }
}

// Appends one row to both the layout and tap_rows_, so the two keep the same order. Returns the
// field so that the caller can give it the focus.
QLineEdit* SpeakerProfileDialog::add_tap_row(const QString& value) {
    auto* row = new QWidget(tap_list_);
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 0, 0, 0);
    row_layout->setSpacing(Spacing::BASE);
    auto* field = new QLineEdit(value, row);
    field->setObjectName(QStringLiteral("tap"));
    field->setPlaceholderText(tr("e.g. 7.5"));
    number_field::restrict_to_number(field, MIN_TAP_ENTRY, MAX_TAP_ENTRY, 2);
    auto* remove = new QPushButton(QStringLiteral("×"), row);
    remove->setObjectName(QStringLiteral("remove_tap"));
    remove->setToolTip(tr("Remove this tap"));
    remove->setAutoDefault(false);
    remove->setFixedWidth(28);
    row_layout->addWidget(field, 1);
    row_layout->addWidget(unit_label(tr("W"), row));
    row_layout->addWidget(remove);
    tap_rows_layout_->addWidget(row);
    // The list only refers to the widgets; they belong to tap_list_ through their parent. A row
    // must therefore leave this list before it is deleted.
    tap_rows_.append({row, field});
    // Qt does not pass a style set on a widget down to its children, so a row created later has to
    // be given it separately.
    form_dialog::apply_style(row, fusion_);
    connect(remove, &QPushButton::clicked, this, [this, row] { remove_tap_row(row); });
    adjustSize();
    return field;
}

void SpeakerProfileDialog::add_empty_tap() {
    add_tap_row(QString())->setFocus();
}

void SpeakerProfileDialog::remove_tap_row(QWidget* row) {
    // Taken out of the list at once, so that validation and reading no longer see a field that is
    // about to be deleted.
    tap_rows_.removeIf([row](const TapRow& tap) { return tap.row == row; });
    // Hidden right away because the deletion happens later; otherwise the row would still take up
    // space when the dialog is resized below.
    row->hide();
    // The row's own button is still delivering this click.
    row->deleteLater();
    adjustSize();
}

void SpeakerProfileDialog::set_taps_enabled(bool enabled) {
    // Only an empty list gets a first row. It takes over the text of the single field as typed, so
    // "45" becomes a 45 W tap, while unreadable text gives the default of 30. Rows kept from an
    // earlier use are left as they are.
    if (enabled && tap_rows_.isEmpty()) {
        const bool readable = number_field::value(power_edit_).has_value();
        add_tap_row(readable ? power_edit_->text().trimmed() : text_of(DEFAULT_POWER));
    }
    // Turning the list off keeps its rows for when it is turned on again.
    single_power_row_->setVisible(!enabled);
    tap_list_->setVisible(enabled);
    adjustSize();
}

QList<QLineEdit*> SpeakerProfileDialog::tap_fields() const {
    QList<QLineEdit*> fields;
    for (const TapRow& tap : tap_rows_) {
        fields << tap.field;
    }
    return fields;
}

// Stops at the first problem and returns its message; on success the message is empty. Diameter,
// impedance and dispersion are not checked here, as get_profile() replaces unreadable entries with
// defaults.
std::pair<bool, QString> SpeakerProfileDialog::validate() const {
    const auto invalid = [](const QString& message) { return std::pair{false, message}; };
    if (name_edit_->text().trimmed().isEmpty()) {
        return invalid(tr("Speaker name is required"));
    }
    if (manufacturer_edit_->text().trimmed().isEmpty()) {
        return invalid(tr("Manufacturer is required"));
    }
    const std::optional<double> sensitivity = number_field::value(sensitivity_edit_);
    if (!sensitivity) {
        return invalid(tr("Sensitivity must be a number"));
    }
    // Both ends are allowed: 70 and 110 pass, 69.9 does not.
    if (*sensitivity < MIN_SENSITIVITY || *sensitivity > MAX_SENSITIVITY) {
        return invalid(tr("Sensitivity must be between 70 and 110 dB"));
    }
    const std::optional<double> low = number_field::value(frequency_low_edit_);
    const std::optional<double> high = number_field::value(frequency_high_edit_);
    if (!low || !high) {
        return invalid(tr("Frequency range values must be numbers"));
    }
    // Equal values are refused too, so a range from 80 to 80 does not pass.
    if (*low >= *high) {
        return invalid(tr("Low frequency must be less than high frequency"));
    }
    // Only the visible power input is checked. Bad text left in the hidden one cannot keep the
    // user from saving.
    if (taps_check_->isChecked()) {
        if (tap_rows_.isEmpty()) {
            return invalid(tr("Add at least one power tap"));
        }
        for (const TapRow& tap : tap_rows_) {
            const std::optional<double> value = number_field::value(tap.field);
            if (!value) {
                return invalid(tr("All power tap values must be numbers"));
            }
            if (*value <= 0.0) {
                return invalid(tr("Power tap values must be greater than 0"));
            }
        }
        return {true, QString()};
    }
    const std::optional<double> power = number_field::value(power_edit_);
    if (!power) {
        return invalid(tr("Power must be a number"));
    }
    if (*power <= 0.0) {
        return invalid(tr("Power must be greater than 0"));
    }
    return {true, QString()};
}

void SpeakerProfileDialog::accept() {
    // The form's checks must come before get_profile(), which fills gaps with defaults.
    // Sensitivity text that is not a number would there become 89 and pass unnoticed.
    auto [valid, message] = validate();
    if (valid) {
        // The library refuses what its own rules reject (angles, diameter,
        // tap range); catching that here keeps the user's entries.
        std::tie(valid, message) = get_profile().validate();
    }
    // Returning without calling the base class keeps the dialog open with all entries in place.
    if (!valid) {
        AlertDialog::show_warning(this, tr("Validation Error"), message);
        return;
    }
    QDialog::accept();
}

// The result is never empty: a single unreadable field, or a list without one readable tap, gives
// the default power. Unreadable taps among readable ones are skipped.
std::vector<ProfileNumber> SpeakerProfileDialog::entered_taps() const {
    if (!taps_check_->isChecked()) {
        return {number_field::value(power_edit_).value_or(DEFAULT_POWER)};
    }
    std::vector<double> values;
    for (const TapRow& tap : tap_rows_) {
        if (const std::optional<double> value = number_field::value(tap.field)) {
            values.push_back(*value);
        }
    }
    if (values.empty()) {
        return {DEFAULT_POWER};
    }
    // Ascending, so the rating (the last tap) is the largest.
    std::sort(values.begin(), values.end());
    // The range constructor turns each double into a ProfileNumber.
    return {values.begin(), values.end()};
}

// Can be called at any time, even with invalid entries, because each unreadable number has a
// default. The values match what the user typed only after validate() has passed.
SpeakerProfile SpeakerProfileDialog::get_profile() const {
    SpeakerProfileOptions options;
    options.name = name_edit_->text().trimmed();
    options.manufacturer = manufacturer_edit_->text().trimmed();
    options.model_type = type_combo_->currentText();
    options.power_taps = entered_taps();
    options.diameter = number_field::value(diameter_edit_).value_or(DEFAULT_DIAMETER);
    options.sensitivity = number_field::value(sensitivity_edit_).value_or(DEFAULT_SENSITIVITY);
    options.impedance = number_field::value(impedance_edit_).value_or(DEFAULT_IMPEDANCE);
    const std::optional<double> low = number_field::value(frequency_low_edit_);
    const std::optional<double> high = number_field::value(frequency_high_edit_);
    // The range is taken as a pair: if either end is unreadable, both are replaced. A low of 100
    // with an unreadable high gives 80 to 20000, not 100 to 20000.
    options.frequency_range = low && high ? FrequencyRange{whole_hertz(*low), whole_hertz(*high)}
                                          : FrequencyRange{DEFAULT_LOW_HZ, DEFAULT_HIGH_HZ};
    options.dispersion_angle_h =
        number_field::value(dispersion_h_edit_).value_or(DEFAULT_DISPERSION);
    options.dispersion_angle_v =
        number_field::value(dispersion_v_edit_).value_or(DEFAULT_DISPERSION);
    return SpeakerProfile(options);
}

} // namespace divuzez
