#pragma once

#include "core/support/json_io.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace divuzez {

class MultiSelectComboBox;

// Modal form for a project's descriptive details. Without a document it
// creates a new project ("New Project"); with one it edits that document's
// details ("Edit Project") and get_project_data() carries over everything the
// form does not edit (id, creation time, zones, layouts, thumbnail, unknown keys).
class ProjectDialog : public QDialog {
    Q_OBJECT

public:
    explicit ProjectDialog(QWidget* parent = nullptr,
                           const std::optional<Json>& existing_project = std::nullopt);

    // The entered details as a project document fragment (see class comment).
    Json get_project_data() const;

    bool is_edit_mode() const { return existing_.has_value(); }

    // Runs through DialogResponder so that scripted handlers can answer.
    int exec() override;

    // Checks the form first: a missing name keeps the dialog open.
    void accept() override;

    QLineEdit* name_edit() const { return name_edit_; }
    QComboBox* status_combo() const { return status_combo_; }
    QPlainTextEdit* description_edit() const { return description_edit_; }
    QComboBox* project_type_combo() const { return project_type_combo_; }
    QComboBox* facility_combo() const { return facility_combo_; }
    QComboBox* budget_combo() const { return budget_combo_; }
    QComboBox* installation_combo() const { return installation_combo_; }
    QDateEdit* completion_date_edit() const { return completion_date_edit_; }
    QLineEdit* client_edit() const { return client_edit_; }
    QLineEdit* contact_edit() const { return contact_edit_; }
    QLineEdit* phone_edit() const { return phone_edit_; }
    QLineEdit* address_edit() const { return address_edit_; }
    QLineEdit* city_edit() const { return city_edit_; }
    QLineEdit* state_edit() const { return state_edit_; }
    QLineEdit* zip_edit() const { return zip_edit_; }
    MultiSelectComboBox* audio_inputs_combo() const { return audio_inputs_combo_; }
    MultiSelectComboBox* control_methods_combo() const { return control_methods_combo_; }
    QComboBox* network_combo() const { return network_combo_; }
    MultiSelectComboBox* environment_combo() const { return environment_combo_; }
    QCheckBox* ups_check() const { return ups_check_; }
    QCheckBox* voltage_240_check() const { return voltage_240_check_; }
    QCheckBox* power_conditioning_check() const { return power_conditioning_check_; }
    QCheckBox* dedicated_circuit_check() const { return dedicated_circuit_check_; }
    // The speaker lines' voltage, 70 V or 100 V (`line_voltage`).
    QComboBox* line_voltage_combo() const { return line_voltage_combo_; }
    QPlainTextEdit* notes_edit() const { return notes_edit_; }
    QPushButton* accept_button() const { return accept_button_; }
    QPushButton* cancel_button() const { return cancel_button_; }

private:
    void build_form();
    QFormLayout* add_section(QVBoxLayout* column, const QString& title);
    void build_project_section(QVBoxLayout* column);
    void build_contact_section(QVBoxLayout* column);
    void build_requirements_section(QVBoxLayout* column);
    void build_power_section(QVBoxLayout* column);
    void build_notes_section(QVBoxLayout* column);
    void build_edit_notice(QVBoxLayout* column);
    void build_button_bar(QVBoxLayout* root);
    void apply_look();
    void fill_from(const Json& project);
    void format_phone();
    // The value a single-choice list stands for: its current text, or the
    // stored value itself while its extra entry is selected.
    Json choice_value(const QComboBox* combo, const char* key) const;

    std::optional<Json> existing_;

    QLineEdit* name_edit_ = nullptr;
    QComboBox* status_combo_ = nullptr;
    QPlainTextEdit* description_edit_ = nullptr;
    QComboBox* project_type_combo_ = nullptr;
    QComboBox* facility_combo_ = nullptr;
    QComboBox* budget_combo_ = nullptr;
    QComboBox* installation_combo_ = nullptr;
    QDateEdit* completion_date_edit_ = nullptr;
    QLineEdit* client_edit_ = nullptr;
    QLineEdit* contact_edit_ = nullptr;
    QLineEdit* phone_edit_ = nullptr;
    QLineEdit* address_edit_ = nullptr;
    QLineEdit* city_edit_ = nullptr;
    QLineEdit* state_edit_ = nullptr;
    QLineEdit* zip_edit_ = nullptr;
    MultiSelectComboBox* audio_inputs_combo_ = nullptr;
    MultiSelectComboBox* control_methods_combo_ = nullptr;
    QComboBox* network_combo_ = nullptr;
    MultiSelectComboBox* environment_combo_ = nullptr;
    QCheckBox* ups_check_ = nullptr;
    QCheckBox* voltage_240_check_ = nullptr;
    QCheckBox* power_conditioning_check_ = nullptr;
    QCheckBox* dedicated_circuit_check_ = nullptr;
    QComboBox* line_voltage_combo_ = nullptr;
    QPlainTextEdit* notes_edit_ = nullptr;
    QPushButton* accept_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
};

} // namespace divuzez
