#pragma once

#include "core/acoustics/speaker_profile.h"
#include "core/zones/zone_record.h"

#include <QWidget>
#include <optional>
#include <utility>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace divuzez {

class AutoLayoutManager;
class LayoutChoiceButtons;
class SpeakerProfileManager;
class SpeakerProfileUIManager;
class SpeakerView;
struct SplDisplay;

// The plotter's right panel while a zone is selected: the zone's ceiling and
// default pendant height, the speaker profile, the automatic layout choices
// with a live preview and "Generate Layout", and manual placement.
class PlotterZonePanel : public QWidget {
    Q_OBJECT

public:
    static constexpr double MIN_PENDANT_HEIGHT = 4.0;
    static constexpr double DEFAULT_PENDANT_HEIGHT = 9.0;

    PlotterZonePanel(SpeakerView* view, SpeakerProfileManager* profiles,
                     const AutoLayoutManager* auto_layout, SpeakerProfileUIManager* profile_ui,
                     QWidget* parent = nullptr);

    // Name, ceiling and pendant height of `zone` (the record is not changed).
    void show_zone(const ZoneRecord& zone);
    // Refills the profile list, keeping the chosen profile by name.
    void populate_profiles();
    void update_preview();
    // The profile chosen in the list, or null.
    const SpeakerProfile* chosen_profile() const;
    QString chosen_profile_key() const;
    void set_controls_enabled(bool enabled);

    // The predicted sound level section: the figures of `display`, its
    // reason when there is no map; hidden for null.
    void show_spl(const SplDisplay* display);
    QString spl_text() const;

    QString preview_text() const;
    bool can_generate() const;
    // The speaker count and spacing (feet) the current choices would give.
    std::pair<int, double> preview() const;
    // Asks, then replaces the zone's speakers with the previewed layout.
    void generate_layout();

signals:
    // The user changed the zone's default pendant height.
    void pendant_height_changed(double height);

private:
    QWidget* build_header();
    QWidget* build_layout_section();
    QWidget* build_placement_section();
    QWidget* build_spl_section();
    void on_profile_changed();
    void on_pendant_height_edited(double height);
    void on_place_toggled(bool on);
    void on_placement_mode_changed(bool enabled, const QString& mode);
    void edit_chosen_profile();
    void show_place_button_off();

    SpeakerView* view_;
    SpeakerProfileManager* profiles_;
    const AutoLayoutManager* auto_layout_;
    SpeakerProfileUIManager* profile_ui_;
    std::vector<std::pair<QString, SpeakerProfile>> listed_;

    QLabel* name_label_ = nullptr;
    QLabel* ceiling_value_ = nullptr;
    QDoubleSpinBox* pendant_height_ = nullptr;
    QComboBox* profile_combo_ = nullptr;
    QLabel* profile_details_ = nullptr;
    LayoutChoiceButtons* choices_ = nullptr;
    QLabel* preview_label_ = nullptr;
    QPushButton* generate_button_ = nullptr;
    QPushButton* place_button_ = nullptr;
    QWidget* spl_section_ = nullptr;
    QLabel* spl_label_ = nullptr;
};

} // namespace divuzez
