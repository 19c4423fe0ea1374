#pragma once

#include "core/acoustics/speaker_profile_manager.h"
#include "core/zones/zone_record.h"

#include <QDialog>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace divuzez {

class AutoLayoutManager;
class LayoutChoiceButtons;

// What the user chose in the automatic layout dialog.
struct AutoLayoutChoice {
    SpeakerProfile profile;
    QString grid_type;
    double overlap_pct = 0.0;
    QString layout_method;
};

// "Auto Layout": the user picks a profile of the library, the grid pattern,
// the coverage overlap and the layout method for one zone, with a live
// preview of the spacing and speaker count. "Place Speakers" is enabled only
// while the preview finds a valid layout.
class AutoLayoutDialog : public QDialog {
    Q_OBJECT

public:
    // `current_profile` is preselected: the library entry that is this very
    // object, else the first entry with its key. The library's profiles are
    // copied when the dialog opens.
    AutoLayoutDialog(const ZoneRecord& zone, const SpeakerProfileManager* profile_manager,
                     const AutoLayoutManager* manager,
                     const SpeakerProfile* current_profile = nullptr, QWidget* parent = nullptr);

    // The choice once "Place Speakers" was pressed; nothing otherwise.
    std::optional<AutoLayoutChoice> get_result() const { return result_; }

private:
    void fill_profiles(const SpeakerProfileManager* profile_manager,
                       const SpeakerProfile* current_profile);
    const SpeakerProfile* selected_profile() const;
    void update_preview();
    void show_problem(const QString& message);
    void place_speakers();

    ZoneRecord zone_;
    const AutoLayoutManager* manager_ = nullptr;
    std::vector<SpeakerProfileManager::ProfileEntry> profiles_;
    QListWidget* profile_list_ = nullptr;
    LayoutChoiceButtons* choices_ = nullptr;
    QLabel* preview_ = nullptr;
    QPushButton* place_button_ = nullptr;
    std::optional<AutoLayoutChoice> result_;
};

} // namespace divuzez
