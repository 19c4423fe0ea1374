#pragma once

#include "core/acoustics/speaker_profile.h"

#include <QDialog>
#include <QList>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QStyle;
class QVBoxLayout;
class QWidget;

namespace divuzez {

// Modal form for creating a speaker profile (no profile given) or editing
// one. Power is either one value or, with "70V Distribution / Multiple
// Taps" ticked, a list of transformer taps. Saving checks the entries and
// then the library's own rules, so a profile the library would refuse never
// closes the form; the caller then reads a fresh profile with get_profile().
class SpeakerProfileDialog : public QDialog {
    Q_OBJECT

public:
    explicit SpeakerProfileDialog(QWidget* parent = nullptr,
                                  const SpeakerProfile* profile = nullptr);

    // (true, "") when the entries can be saved, else (false, the first
    // problem). Ranges of diameter, impedance, angles and taps are the
    // library's to check (see accept()).
    std::pair<bool, QString> validate() const;

    // Shows a "Validation Error" warning and stays open when validate() or
    // the built profile's own validation fails; closes as accepted otherwise.
    void accept() override;

    // A new profile built from the entries (unreadable numbers take their
    // defaults). Nothing of an edited profile beyond its fields carries over:
    // metadata and directivity factor are fresh.
    SpeakerProfile get_profile() const;

    bool is_edit_mode() const { return editing_; }
    // The fields of the tap list, top to bottom.
    QList<QLineEdit*> tap_fields() const;

private:
    struct TapRow {
        QWidget* row = nullptr;
        QLineEdit* field = nullptr;
    };

    QLineEdit* add_text_row(const QString& label, const QString& object_name);
    QLineEdit* add_number_row(const QString& label, const QString& unit,
                              const QString& object_name);
    void add_frequency_row();
    void build_power_section(QVBoxLayout* layout);
    void fill_from(const SpeakerProfile& profile);

    QLineEdit* add_tap_row(const QString& value);
    void add_empty_tap();
    void remove_tap_row(QWidget* row);
    void set_taps_enabled(bool enabled);
    std::vector<ProfileNumber> entered_taps() const;

    bool editing_ = false;
    QStyle* fusion_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    QLineEdit* manufacturer_edit_ = nullptr;
    QComboBox* type_combo_ = nullptr;
    QLineEdit* diameter_edit_ = nullptr;
    QLineEdit* sensitivity_edit_ = nullptr;
    QLineEdit* impedance_edit_ = nullptr;
    QLineEdit* frequency_low_edit_ = nullptr;
    QLineEdit* frequency_high_edit_ = nullptr;
    QLineEdit* dispersion_h_edit_ = nullptr;
    QLineEdit* dispersion_v_edit_ = nullptr;
    QWidget* single_power_row_ = nullptr;
    QLineEdit* power_edit_ = nullptr;
    QCheckBox* taps_check_ = nullptr;
    QWidget* tap_list_ = nullptr;
    QVBoxLayout* tap_rows_layout_ = nullptr;
    QList<TapRow> tap_rows_;
};

} // namespace divuzez
