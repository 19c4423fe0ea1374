#pragma once

#include "core/acoustics/speaker_profile.h"

#include <QObject>
#include <QString>
#include <optional>

class QListWidget;
class QPushButton;
class QWidget;

namespace divuzez {

class SpeakerProfileManager;

// Keeps a selection in the speaker-profile library through a list widget and
// runs the create and edit flows of profiles through SpeakerProfileDialog.
// The list shows "{manufacturer} - {name}" per profile, in library order.
// The edit and place buttons are enabled only while a profile is selected.
// Messages go through the standard dialogs, parented to `parent`.
class SpeakerProfileUIManager : public QObject {
    Q_OBJECT

public:
    // The buttons may be null; the list is required (a hidden one of this
    // manager's own stands in for a null list).
    SpeakerProfileUIManager(QListWidget* profile_list_widget,
                            SpeakerProfileManager* profile_manager, QPushButton* create_btn,
                            QPushButton* edit_btn, QPushButton* place_btn, QWidget* parent);

    // Rebuilds the list from the library, keeping the selected key if it is
    // still there.
    void refresh_profile_list();
    // Selects the entry with `key`; false for an empty or unknown key.
    bool select_profile_by_key(const QString& key);
    const std::optional<SpeakerProfile>& get_selected_profile() const { return selected_profile_; }
    // Empty when nothing is selected.
    QString get_selected_profile_key() const { return selected_profile_key_; }
    void clear_selection();
    void set_ui_enabled(bool enabled);
    int get_profile_count() const;

    // Asks for a new profile and adds it to the library. True when added.
    bool create_profile();
    // Edits the selected profile. A new name or manufacturer moves it to its
    // new key: the edited profile is added first and the old key removed only
    // then, so a profile the library cannot take leaves the old one intact.
    // True when the library was updated.
    bool edit_selected_profile();
    // Emits placement_requested for the selected profile, or tells the user
    // to pick one first.
    void request_placement();

signals:
    void profile_selected(const divuzez::SpeakerProfile& profile);
    void profile_selection_cleared();
    void placement_requested(const divuzez::SpeakerProfile& profile);
    void profile_library_changed();

private:
    void on_selection_changed();
    void set_selection(std::optional<SpeakerProfile> profile, const QString& key);
    void update_buttons();
    void remove_renamed(const QString& old_key, const SpeakerProfile& edited);
    void report_failure(const QString& title, const QString& message,
                        const SpeakerProfile& profile);
    void library_changed_to(const QString& key);
    QWidget* dialog_parent() const;

    QListWidget* list_ = nullptr;
    SpeakerProfileManager* library_ = nullptr;
    QPushButton* create_button_ = nullptr;
    QPushButton* edit_button_ = nullptr;
    QPushButton* place_button_ = nullptr;
    bool ui_enabled_ = true;
    std::optional<SpeakerProfile> selected_profile_;
    QString selected_profile_key_;
};

} // namespace divuzez
