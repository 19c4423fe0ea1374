/*
 * Lets the user create a project or edit an existing one in a modal form, and turns the form into
 * a project document. The constructor builds the widgets, styles them and then fills them from the
 * existing document, in that order, since the later steps use widgets the first one creates.
 * get_project_data() goes the other way: it reads the widgets into a new document and then adds
 * the existing keys the form does not cover. Nothing is saved here, and existing_ is not changed
 * by editing. A key handled in fill_from() has its counterpart in get_project_data(), so the two
 * need to change together.
 */
#include "ui/projects/project_dialog.h"

#include "core/circuits/circuit_plan.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/dialog_responder.h"
#include "ui/dialogs/form_dialog_parts.h"
#include "ui/dialogs/multi_select_combo_box.h"
#include "ui/dialogs/project_dialog_style.h"
#include "ui/projects/project_choices.h"
#include "ui/projects/project_fields.h"
#include "ui/projects/stored_choice.h"
#include "ui/styles/button_styles.h"
#include "ui/styles/spacing.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

namespace divuzez {

namespace {

constexpr int MIN_WIDTH = 600;
constexpr int MIN_HEIGHT = 700;
constexpr int DESCRIPTION_MAX_HEIGHT = 80;
constexpr int NOTES_MIN_HEIGHT = 120;
constexpr int STATE_MAX_WIDTH = 100;
constexpr int ZIP_MAX_WIDTH = 120;
constexpr int DEFAULT_COMPLETION_MONTHS = 3;

// The text is decoded with QString::fromUtf8() in build_notes_section(), so the bullets must be
// compiled as UTF-8.
const char* const NOTES_PLACEHOLDER =
    "Enter project notes here...\n"
    "\n"
    "Examples:\n"
    "\u2022 Initial client requirements and expectations\n"
    "\u2022 Architectural constraints or special considerations\n"
    "\u2022 Timeline requirements or scheduling notes\n"
    "\u2022 Budget discussions and priorities\n"
    "\u2022 Existing equipment to integrate or replace\n"
    "\u2022 Input sources needed: CD player, FM tuner, satellite radio, etc.";

// The first entry is current once the items are added. setCurrentText() moves to the entry with
// exactly the same text, and a text that is not in the list leaves the first entry selected.
QComboBox* make_choice_list(QWidget* parent, const QStringList& choices, const QString& initial) {
    auto* combo = new QComboBox(parent);
    combo->addItems(choices);
    combo->setCurrentText(initial);
    return combo;
}

MultiSelectComboBox* make_multi_select(QWidget* parent, const QStringList& choices) {
    auto* combo = new MultiSelectComboBox(parent);
    combo->addItems(choices);
    return combo;
}

QLineEdit* make_line(QWidget* parent, const QString& placeholder) {
    auto* line = new QLineEdit(parent);
    line->setPlaceholderText(placeholder);
    return line;
}

QLabel* make_hint(QWidget* parent, const QString& text) {
    auto* hint = new QLabel(text, parent);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    return hint;
}

// A stored multi-select value; a single string that stands for "nothing
// special" counts as no choice at all.
QStringList stored_checked_items(const Json& project, const char* key,
                                 const QString& nothing_marker) {
    // Only a lone string is compared with the marker. With the marker "TBD", the value "TBD" gives
    // no items, while a list that contains "TBD" goes on to text_list_value() like any other list.
    const auto it = project.find(key);
    if (it != project.end() && it->is_string() &&
        QString::fromStdString(it->get<std::string>()) == nothing_marker) {
        return {};
    }
    return project_fields::text_list_value(project, key);
}

// Just a JSON true ticks a box; a missing key, the number 1 or the string "true" leaves it clear.
bool stored_flag(const Json& project, const char* key) {
    const auto it = project.find(key);
    return it != project.end() && it->is_boolean() && it->get<bool>();
}

// Tries a plain date first and a date-time second. When neither fits, the returned date is
// invalid, and the caller has to test for that.
QDate parse_stored_date(const QString& text) {
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid()) {
        return date;
    }
    return QDateTime::fromString(text, Qt::ISODateWithMs).date();
}

// Gives the labels of every section the same width, right-aligned, so the
// fields of all cards line up in one column; a label beside a one-line field
// is centred on it.
void align_form_labels(QWidget* content) {
    constexpr int ONE_LINE_MAX_HEIGHT = 40;
    struct Row {
        QLabel* label;
        int field_height;
    };
    // Two passes are needed, because the common width is known only after the labels of all
    // sections have been measured.
    QList<Row> rows;
    int widest = 0;
    // The forms are found through the object tree under the content widget, so the sections must
    // have been added to its column before this runs.
    for (QFormLayout* form : content->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* label_item = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* field_item = form->itemAt(row, QFormLayout::FieldRole);
            auto* label =
                label_item != nullptr ? qobject_cast<QLabel*>(label_item->widget()) : nullptr;
            // Hints, check boxes and the notes field span the whole row and have no label, so they
            // are left out.
            if (label == nullptr) {
                continue;
            }
            rows.append({label, field_item != nullptr ? field_item->sizeHint().height() : 0});
            widest = std::max(widest, label->sizeHint().width());
        }
    }
    for (const Row& row : rows) {
        row.label->setMinimumWidth(widest);
        // A field 26 pixels high gives its label the same minimum height and centres it; one 90
        // pixels high gets a label aligned with its top edge.
        if (row.field_height <= ONE_LINE_MAX_HEIGHT) {
            row.label->setMinimumHeight(row.field_height);
            row.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else {
            row.label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        }
    }
}

Json to_json(const QString& text) {
    return text.toStdString();
}

Json to_json(const QStringList& texts) {
    // Starting from an explicit array makes an empty selection come out as [] and not as null.
    Json list = Json::array();
    for (const QString& text : texts) {
        list.push_back(text.toStdString());
    }
    return list;
}

} // namespace

ProjectDialog::ProjectDialog(QWidget* parent, const std::optional<Json>& existing_project)
    : QDialog(parent), existing_(existing_project) {
    // Later code looks up keys with value() and walks items(), which need an object. Replacing the
    // content instead of clearing existing_ keeps the dialog working on an existing project.
    if (existing_ && !existing_->is_object()) {
        existing_ = Json::object();
    }
    setWindowTitle(is_edit_mode() ? tr("Edit Project") : tr("New Project"));
    setModal(true);
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    // This creates the widgets that the two steps after it use, so it has to come first. Filling
    // comes last so that stored values replace the presets.
    build_form();
    apply_look();
    if (existing_) {
        fill_from(*existing_);
    }
    // Typing starts in the name; otherwise the first keystrokes would go to
    // whichever widget Qt picks when the dialog is shown.
    name_edit_->setFocus();
}

void ProjectDialog::build_form() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("dialogContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(Spacing::LG, Spacing::LG, Spacing::LG, Spacing::BASE);
    column->setSpacing(Spacing::MD);

    build_project_section(column);
    build_contact_section(column);
    build_requirements_section(column);
    build_power_section(column);
    build_notes_section(column);
    if (is_edit_mode()) {
        build_edit_notice(column);
    }
    column->addStretch();
    // Runs once the sections are in place, because a section added later would keep its own label
    // width.
    align_form_labels(content);
    // The content already has its layout at this point, as QScrollArea requires; widgets in a
    // layout added afterwards would not show.
    scroll->setWidget(content);
    root->addWidget(scroll, 1);

    // The bar goes into the outer layout and not into the scrolled content, so the buttons stay in
    // view however long the form is.
    build_button_bar(root);
}

// Adds a titled card to the column and returns the empty form inside it for the caller to fill.
// The card starts as a child of the dialog and moves to the content widget when the column takes
// it in.
QFormLayout* ProjectDialog::add_section(QVBoxLayout* column, const QString& title) {
    auto* card = new QFrame(this);
    QVBoxLayout* layout = setup_section_card(
        card, title, QMargins(Spacing::LG, Spacing::MD, Spacing::LG, Spacing::LG));

    auto* form = new QFormLayout();
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(Spacing::MD);
    form->setVerticalSpacing(Spacing::BASE);
    layout->addLayout(form);
    column->addWidget(card);
    return form;
}

void ProjectDialog::build_project_section(QVBoxLayout* column) {
    QFormLayout* form = add_section(column, tr("Project Information"));
    name_edit_ = make_line(this, tr("Enter project name"));
    form->addRow(tr("Project Name:"), name_edit_);
    status_combo_ = make_choice_list(this, ProjectChoices::STATUS, QStringLiteral("Planning"));
    form->addRow(tr("Project Status:"), status_combo_);
    description_edit_ = new QPlainTextEdit(this);
    description_edit_->setPlaceholderText(tr("Enter project description"));
    description_edit_->setMaximumHeight(DESCRIPTION_MAX_HEIGHT);
    // Tab moves on to the next field instead of putting a tab character into the text.
    description_edit_->setTabChangesFocus(true);
    form->addRow(tr("Description:"), description_edit_);
    project_type_combo_ =
        make_choice_list(this, ProjectChoices::PROJECT_TYPE, QStringLiteral("Background Music"));
    form->addRow(tr("Project Type:"), project_type_combo_);
    facility_combo_ = make_choice_list(this, ProjectChoices::FACILITY, QStringLiteral("Retail"));
    form->addRow(tr("Facility Type:"), facility_combo_);
    budget_combo_ = make_choice_list(this, ProjectChoices::BUDGET, QStringLiteral("TBD"));
    form->addRow(tr("Budget Range:"), budget_combo_);
    installation_combo_ =
        make_choice_list(this, ProjectChoices::INSTALLATION, QStringLiteral("New Construction"));
    form->addRow(tr("Installation Type:"), installation_combo_);
    completion_date_edit_ = new QDateEdit(this);
    completion_date_edit_->setCalendarPopup(true);
    completion_date_edit_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // A day that does not exist in the target month is moved to that month's last day: three
    // months after 30 November is 28 or 29 February.
    completion_date_edit_->setDate(QDate::currentDate().addMonths(DEFAULT_COMPLETION_MONTHS));
    form->addRow(tr("Target Completion:"), completion_date_edit_);
}

void ProjectDialog::build_contact_section(QVBoxLayout* column) {
    QFormLayout* form = add_section(column, tr("Client & Contact Information"));
    client_edit_ = make_line(this, tr("Client or company name"));
    form->addRow(tr("Client Name:"), client_edit_);
    contact_edit_ = make_line(this, tr("Primary contact person"));
    form->addRow(tr("Project Contact:"), contact_edit_);
    phone_edit_ = make_line(this, tr("(555) 123-4567"));
    // editingFinished comes on Enter or when the field loses focus, so the number is not rewritten
    // under the user's fingers while typing.
    connect(phone_edit_, &QLineEdit::editingFinished, this, &ProjectDialog::format_phone);
    form->addRow(tr("Contact Phone:"), phone_edit_);
    address_edit_ = make_line(this, tr("Street address"));
    form->addRow(tr("Address:"), address_edit_);
    city_edit_ = make_line(this, tr("City"));
    form->addRow(tr("City:"), city_edit_);

    // Two short fields share one form row. The stretch at the end keeps them to the left at their
    // limited widths.
    auto* state_zip = new QHBoxLayout();
    state_zip->setSpacing(Spacing::BASE);
    state_edit_ = make_line(this, tr("State"));
    state_edit_->setMaximumWidth(STATE_MAX_WIDTH);
    zip_edit_ = make_line(this, tr("ZIP Code"));
    zip_edit_->setMaximumWidth(ZIP_MAX_WIDTH);
    state_zip->addWidget(state_edit_);
    state_zip->addWidget(zip_edit_);
    state_zip->addStretch();
    form->addRow(tr("State / ZIP:"), state_zip);
}

void ProjectDialog::build_requirements_section(QVBoxLayout* column) {
    QFormLayout* form = add_section(column, tr("System Requirements"));
    audio_inputs_combo_ = make_multi_select(this, ProjectChoices::AUDIO_INPUTS);
    form->addRow(tr("Primary Audio Inputs:"), audio_inputs_combo_);
    control_methods_combo_ = make_multi_select(this, ProjectChoices::CONTROL_METHODS);
    form->addRow(tr("Control Methods:"), control_methods_combo_);
    network_combo_ =
        make_choice_list(this, ProjectChoices::NETWORK, QStringLiteral("Existing Network"));
    form->addRow(tr("Network Infrastructure:"), network_combo_);
    environment_combo_ = make_multi_select(this, ProjectChoices::ENVIRONMENT);
    form->addRow(tr("Environmental Factors:"), environment_combo_);
}

void ProjectDialog::build_power_section(QVBoxLayout* column) {
    QFormLayout* form = add_section(column, tr("Power Requirements"));
    form->addRow(make_hint(this, tr("120V AC assumed available. Check additional requirements:")));
    ups_check_ = new QCheckBox(tr("UPS/Battery Backup Required"), this);
    voltage_240_check_ = new QCheckBox(tr("240V Available/Required"), this);
    power_conditioning_check_ = new QCheckBox(tr("Power Conditioning Needed"), this);
    dedicated_circuit_check_ = new QCheckBox(tr("Dedicated Circuit Required"), this);
    for (QCheckBox* box :
         {ups_check_, voltage_240_check_, power_conditioning_check_, dedicated_circuit_check_}) {
        form->addRow(box);
    }
    line_voltage_combo_ = new QComboBox(this);
    line_voltage_combo_->setObjectName(QStringLiteral("line_voltage"));
    // Each entry carries the enum value as an integer. fill_from() finds the entry by that number
    // and get_project_data() reads it back, so the label can change freely. The 70 V entry comes
    // first and is therefore the preset for a new project.
    for (const LineVoltage line : {LineVoltage::V70, LineVoltage::V100})
        line_voltage_combo_->addItem(line_voltage_label(line), int(line));
    form->addRow(tr("Speaker Line Voltage:"), line_voltage_combo_);
}

void ProjectDialog::build_notes_section(QVBoxLayout* column) {
    QFormLayout* form = add_section(column, tr("Project Notes"));
    form->addRow(
        make_hint(this, tr("Initial requirements, special considerations, constraints, etc.")));
    notes_edit_ = new QPlainTextEdit(this);
    notes_edit_->setPlaceholderText(QString::fromUtf8(NOTES_PLACEHOLDER));
    notes_edit_->setMinimumHeight(NOTES_MIN_HEIGHT);
    notes_edit_->setTabChangesFocus(true);
    form->addRow(notes_edit_);
}

void ProjectDialog::build_edit_notice(QVBoxLayout* column) {
    auto* notice = new QLabel(this);
    notice->setObjectName(QStringLiteral("editNotice"));
    // The notice contains a bold tag, so the format is stated instead of being left for QLabel to
    // guess.
    notice->setTextFormat(Qt::RichText);
    notice->setWordWrap(true);
    notice->setText(tr("<b>Note:</b> Changes to project information will be saved. Zone-specific "
                       "settings like SPL targets and ceiling heights are configured in the Zones "
                       "section."));
    column->addWidget(notice);
}

// Both buttons lead to QDialog slots: Cancel to reject(), and the other to the accept() override
// below, which checks the name before it closes the dialog.
void ProjectDialog::build_button_bar(QVBoxLayout* root) {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("buttonBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(Spacing::LG, Spacing::MD, Spacing::LG, Spacing::MD);
    row->setSpacing(Spacing::BASE);
    row->addStretch();

    cancel_button_ = new QPushButton(tr("Cancel"), bar);
    cancel_button_->setStyleSheet(ButtonStyles::get_secondary_button_style());
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused Cancel would
    // then answer the Enter key. With this off, Enter goes to the accept button.
    cancel_button_->setAutoDefault(false);
    cancel_button_->setDefault(false);
    connect(cancel_button_, &QPushButton::clicked, this, &ProjectDialog::reject);
    row->addWidget(cancel_button_);

    accept_button_ =
        new QPushButton(is_edit_mode() ? tr("Save Changes") : tr("Create Project"), bar);
    accept_button_->setStyleSheet(ButtonStyles::get_primary_button_style());
    accept_button_->setDefault(true);
    connect(accept_button_, &QPushButton::clicked, this, &ProjectDialog::accept);
    row->addWidget(accept_button_);
    root->addWidget(bar);
}

void ProjectDialog::apply_look() {
    // The calendar pop-up is created on first use; create it now so that it
    // gets the light Fusion look with the rest of the form.
    completion_date_edit_->calendarWidget();
    form_dialog::use_fusion_style(this);
    style_calendar(completion_date_edit_->calendarWidget());
    setStyleSheet(project_dialog_style_sheet());
}

// Copies a stored document into the form. It expects the widgets to exist and the document to be
// an object, both of which the constructor sees to before the call.
void ProjectDialog::fill_from(const Json& project) {
    stored_choice::select(status_combo_, project, "project_status", QStringLiteral("Planning"));
    stored_choice::select(project_type_combo_, project, "project_type",
                          QStringLiteral("Background Music"));
    // The entry passed here is not the one a new project starts on: facility uses "Corporate"
    // where the form is built with "Retail", and network below uses "TBD" where it is built with
    // "Existing Network". Changing one place does not change the other.
    stored_choice::select(facility_combo_, project, "facility_type", QStringLiteral("Corporate"));
    stored_choice::select(budget_combo_, project, "budget_range", QStringLiteral("TBD"));
    stored_choice::select(installation_combo_, project, "installation_type",
                          QStringLiteral("New Construction"));
    stored_choice::select(network_combo_, project, "network_infrastructure", QStringLiteral("TBD"));

    name_edit_->setText(project_fields::text_value(project, "name"));
    description_edit_->setPlainText(project_fields::text_value(project, "description"));

    const QDate due =
        parse_stored_date(project_fields::text_value(project, "target_completion_date"));
    // A missing or unreadable date leaves the preset of three months from today in the field.
    if (due.isValid()) {
        completion_date_edit_->setDate(due);
    }

    client_edit_->setText(project_fields::text_value(project, "client_name"));
    contact_edit_->setText(project_fields::text_value(project, "project_contact"));
    phone_edit_->setText(project_fields::text_value(project, "contact_phone"));

    // The test is for the key and not for its content, so an empty stored address still selects
    // the separate fields. A document with just the combined location gets that whole text in the
    // address line, and city, state and ZIP stay blank.
    if (project.contains("project_address")) {
        address_edit_->setText(project_fields::text_value(project, "project_address"));
        city_edit_->setText(project_fields::text_value(project, "project_city"));
        state_edit_->setText(project_fields::text_value(project, "project_state"));
        zip_edit_->setText(project_fields::text_value(project, "project_zip"));
    } else {
        address_edit_->setText(project_fields::text_value(project, "project_location"));
    }

    audio_inputs_combo_->setStoredItems(
        stored_checked_items(project, "primary_audio_sources", QStringLiteral("TBD")));
    control_methods_combo_->setStoredItems(
        stored_checked_items(project, "control_system_type", QStringLiteral("TBD")));
    // This list has a marker of its own: the lone string "Standard Environment" takes the role
    // that "TBD" has for the two lists above.
    environment_combo_->setStoredItems(stored_checked_items(
        project, "environmental_factors", QStringLiteral("Standard Environment")));

    ups_check_->setChecked(stored_flag(project, "ups_required"));
    voltage_240_check_->setChecked(stored_flag(project, "voltage_240_available"));
    power_conditioning_check_->setChecked(stored_flag(project, "power_conditioning_needed"));
    dedicated_circuit_check_->setChecked(stored_flag(project, "dedicated_circuit_required"));
    // findData() compares the integer stored with each entry, so the cast has to match the one
    // used when the entries were added.
    line_voltage_combo_->setCurrentIndex(
        line_voltage_combo_->findData(int(CircuitPlan::from_keys(project).line)));
    notes_edit_->setPlainText(project_fields::text_value(project, "project_notes"));
}

void ProjectDialog::format_phone() {
    const QString formatted = project_fields::format_phone_number(phone_edit_->text());
    // Setting the text moves the cursor to the end and clears the undo history, so it is skipped
    // when the number already has its final form. setText() does not emit editingFinished, so this
    // slot is not called again by its own change.
    if (formatted != phone_edit_->text()) {
        phone_edit_->setText(formatted);
    }
}

// Builds the full document from the current state of the widgets. It does not check the name,
// which accept() does, and it may be called repeatedly because it changes neither the form nor
// existing_.
Json ProjectDialog::get_project_data() const {
    // The four address parts are trimmed once here, because each is stored under its own key and
    // also goes into the combined location.
    const QString address = address_edit_->text().trimmed();
    const QString city = city_edit_->text().trimmed();
    const QString state = state_edit_->text().trimmed();
    const QString zip = zip_edit_->text().trimmed();

    Json data = Json::object();
    data["name"] = to_json(name_edit_->text().trimmed());
    data["description"] = to_json(description_edit_->toPlainText().trimmed());
    data["project_type"] = choice_value(project_type_combo_, "project_type");
    data["project_status"] = choice_value(status_combo_, "project_status");
    data["facility_type"] = choice_value(facility_combo_, "facility_type");
    data["budget_range"] = choice_value(budget_combo_, "budget_range");
    data["installation_type"] = choice_value(installation_combo_, "installation_type");
    // Written as year, month and day, for example "2025-06-01", which parse_stored_date() reads
    // back on its first attempt.
    data["target_completion_date"] = to_json(completion_date_edit_->date().toString(Qt::ISODate));
    data["client_name"] = to_json(client_edit_->text().trimmed());
    data["project_contact"] = to_json(contact_edit_->text().trimmed());
    data["contact_phone"] = to_json(phone_edit_->text().trimmed());
    data["project_address"] = to_json(address);
    data["project_city"] = to_json(city);
    data["project_state"] = to_json(state);
    data["project_zip"] = to_json(zip);
    // The location is worked out anew from the four parts on each call, so a stored location does
    // not survive a change to them. The details panel shows this combined value.
    data["project_location"] = to_json(project_fields::combine_address(address, city, state, zip));
    data["primary_audio_sources"] = to_json(audio_inputs_combo_->getCheckedItems());
    data["control_system_type"] = to_json(control_methods_combo_->getCheckedItems());
    data["network_infrastructure"] = choice_value(network_combo_, "network_infrastructure");
    data["environmental_factors"] = to_json(environment_combo_->getCheckedItems());
    data["ups_required"] = ups_check_->isChecked();
    data["voltage_240_available"] = voltage_240_check_->isChecked();
    data["power_conditioning_needed"] = power_conditioning_check_->isChecked();
    data["dedicated_circuit_required"] = dedicated_circuit_check_->isChecked();
    data["project_notes"] = to_json(notes_edit_->toPlainText().trimmed());
    // Written only when the project has it or leaves the 70 V default, so
    // that a project without speaker lines keeps its keys.
    const auto line = LineVoltage(line_voltage_combo_->currentData().toInt());
    // The second condition also matters for the merge below. If the project holds 100 V and the
    // user picks 70 V, leaving the key out would let the loop copy the old 100 V back.
    if (line != LineVoltage::V70 || (existing_ && existing_->contains("line_voltage")))
        data["line_voltage"] = CircuitPlan::line_voltage_json(line);

    if (existing_) {
        // The form has no field for these two, so they are carried over. If the existing document
        // lacks one, it is written as null.
        data["id"] = existing_->value("id", Json());
        data["created_at"] = existing_->value("created_at", Json());
        // Copies the remaining keys, such as "last_modified", as they were. This has to follow all
        // assignments above: a key already present is skipped, so what the user entered wins over
        // the stored value.
        for (const auto& [key, value] : existing_->items()) {
            if (!data.contains(key)) {
                data[key] = value;
            }
        }
    }
    return data;
}

// Gives the JSON value for a combo box. For a new project this is the visible text; for an
// existing one the key is needed to look up the original value when the extra entry is still
// selected.
Json ProjectDialog::choice_value(const QComboBox* combo, const char* key) const {
    // The extra entry stands for the value as the document holds it, which
    // need not even be text.
    if (existing_ && stored_choice::is_extra_selected(combo)) {
        return existing_->value(key, Json());
    }
    return to_json(combo->currentText());
}

// An installed DialogResponder handles the dialog in place of the usual modal loop, and its result
// is returned as if it came from that loop.
int ProjectDialog::exec() {
    if (DialogResponder::is_installed()) {
        return DialogResponder::run(*this);
    }
    return QDialog::exec();
}

void ProjectDialog::accept() {
    // A name made of spaces counts as empty, matching the trimming in get_project_data(), so an
    // accepted dialog does not yield a blank name. Returning before QDialog::accept() keeps the
    // form open with its entries, and the focus goes to the field to correct.
    if (name_edit_->text().trimmed().isEmpty()) {
        AlertDialog::show_warning(this, tr("Validation Error"), tr("Project name is required."));
        name_edit_->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace divuzez
