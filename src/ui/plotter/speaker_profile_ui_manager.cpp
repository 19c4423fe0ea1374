/*
 * Mirrors the profile library in a list widget and runs the create and edit dialogs against it.
 * The selection is kept twice, as the marked list row and as a stored profile with its key;
 * on_selection_changed brings the two together by reading the key from the row and asking the
 * library for the profile. After a successful change, library_changed_to rebuilds the list,
 * selects the changed entry and announces the new library state. A save that fails ends in
 * report_failure, which works out the reason shown to the user.
 */
#include "ui/plotter/speaker_profile_ui_manager.h"

#include "core/acoustics/speaker_profile_manager.h"
#include "core/plotter/speaker_layout.h"
#include "core/support/logger.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/dialog_responder.h"
#include "ui/plotter/speaker_profile_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace divuzez {

namespace {

const Logger& logger() {
    static const Logger log = get_logger("speaker_profile_ui_manager");
    return log;
}

// The library key travels with each row under this role, so a row is found by key and never by its
// displayed text.
constexpr int KEY_ROLE = Qt::UserRole;

} // namespace

SpeakerProfileUIManager::SpeakerProfileUIManager(QListWidget* profile_list_widget,
                                                 SpeakerProfileManager* profile_manager,
                                                 QPushButton* create_btn, QPushButton* edit_btn,
                                                 QPushButton* place_btn, QWidget* parent)
    : QObject(parent), list_(profile_list_widget), library_(profile_manager),
      create_button_(create_btn), edit_button_(edit_btn), place_button_(place_btn) {
    if (list_ == nullptr) {
        list_ = new QListWidget(parent);
        list_->hide();
    }
    list_->setAlternatingRowColors(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(list_, &QListWidget::itemSelectionChanged, this,
            &SpeakerProfileUIManager::on_selection_changed);
    if (create_button_ != nullptr) {
        connect(create_button_, &QPushButton::clicked, this,
                &SpeakerProfileUIManager::create_profile);
    }
    if (edit_button_ != nullptr) {
        connect(edit_button_, &QPushButton::clicked, this,
                &SpeakerProfileUIManager::edit_selected_profile);
    }
    if (place_button_ != nullptr) {
        connect(place_button_, &QPushButton::clicked, this,
                &SpeakerProfileUIManager::request_placement);
    }
    // Comes after the connections, so a selection change during the first fill is handled. With
    // nothing selected yet, it also leaves the edit and place buttons disabled.
    refresh_profile_list();
}

QWidget* SpeakerProfileUIManager::dialog_parent() const {
    return qobject_cast<QWidget*>(parent());
}

void SpeakerProfileUIManager::refresh_profile_list() {
    // A copy, taken before clear(): the selection handler and set_selection below both wipe the
    // stored key.
    const QString remembered = selected_profile_key_;
    // Emptying the list clears the selection, which is announced.
    list_->clear();
    // Covers the case where the widget had no marked row, so clear() had no selection change to
    // report.
    set_selection(std::nullopt, QString());
    if (library_ != nullptr) {
        for (const auto& [key, profile] : library_->list_profiles()) {
            const bool pendant = profile.model_type == speaker_layout::TYPE_PENDANT;
            const QIcon icon =
                list_->style()->standardIcon(pendant ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown);
            // Passing list_ to the constructor appends the item and gives the list ownership of
            // it.
            auto* item = new QListWidgetItem(
                icon, QStringLiteral("%1 - %2").arg(profile.manufacturer, profile.name), list_);
            item->setData(KEY_ROLE, key);
        }
    }
    // A key that is gone from the library finds no row and the selection stays empty. One that is
    // still there has its profile read afresh, so an edit under an unchanged key reaches the
    // stored copy.
    if (!remembered.isEmpty()) {
        select_profile_by_key(remembered);
    }
    update_buttons();
}

bool SpeakerProfileUIManager::select_profile_by_key(const QString& key) {
    if (key.isEmpty()) {
        return false;
    }
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (item->data(KEY_ROLE).toString() != key) {
            continue;
        }
        // The selection steps run once, also when the entry was selected already.
        {
            // Only the list is silenced. The signals of this manager still go out from
            // on_selection_changed below.
            const QSignalBlocker quiet(list_);
            list_->setCurrentItem(item);
            item->setSelected(true);
        }
        on_selection_changed();
        return true;
    }
    return false;
}

void SpeakerProfileUIManager::on_selection_changed() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        set_selection(std::nullopt, QString());
        emit profile_selection_cleared();
    } else {
        const QString key = selected.first()->data(KEY_ROLE).toString();
        std::optional<SpeakerProfile> profile =
            library_ != nullptr ? library_->get_profile(key) : std::nullopt;
        if (profile) {
            // Stored before the signal goes out, so a directly connected slot that calls
            // get_selected_profile() sees the profile it was handed.
            set_selection(profile, key);
            emit profile_selected(*selected_profile_);
        } else {
            LOG_WARNING(logger(), "Profile not found for key: {}", key);
            // The row may stay marked in the list, but without a stored profile the edit and place
            // buttons go off.
            set_selection(std::nullopt, QString());
            emit profile_selection_cleared();
        }
    }
    update_buttons();
}

void SpeakerProfileUIManager::set_selection(std::optional<SpeakerProfile> profile,
                                            const QString& key) {
    selected_profile_ = std::move(profile);
    selected_profile_key_ = key;
}

void SpeakerProfileUIManager::clear_selection() {
    {
        // Unblocked, the list would run on_selection_changed and profile_selection_cleared would
        // go out twice.
        const QSignalBlocker quiet(list_);
        list_->clearSelection();
    }
    set_selection(std::nullopt, QString());
    emit profile_selection_cleared();
    update_buttons();
}

void SpeakerProfileUIManager::set_ui_enabled(bool enabled) {
    ui_enabled_ = enabled;
    list_->setEnabled(enabled);
    if (create_button_ != nullptr) {
        create_button_->setEnabled(enabled);
    }
    // Enabling alone is not enough for the edit and place buttons: without a selected profile they
    // stay off.
    update_buttons();
}

void SpeakerProfileUIManager::update_buttons() {
    const bool usable = ui_enabled_ && selected_profile_.has_value();
    for (QPushButton* button : {edit_button_, place_button_}) {
        if (button != nullptr) {
            button->setEnabled(usable);
        }
    }
}

int SpeakerProfileUIManager::get_profile_count() const {
    return library_ != nullptr ? static_cast<int>(library_->list_profiles().size()) : 0;
}

bool SpeakerProfileUIManager::create_profile() {
    SpeakerProfileDialog dialog(dialog_parent());
    if (DialogResponder::run(dialog) != QDialog::Accepted) {
        return false;
    }
    const SpeakerProfile profile = dialog.get_profile();
    // A missing library and a refused profile share this path; report_failure tells them apart.
    if (library_ == nullptr || !library_->add_profile(profile)) {
        report_failure(tr("Creation Error"), tr("Failed to add profile to library."), profile);
        return false;
    }
    library_changed_to(profile.profile_key());
    AlertDialog::show_info(dialog_parent(), tr("Profile Created"),
                           tr("Created '%1' successfully.").arg(profile.name));
    return true;
}

bool SpeakerProfileUIManager::edit_selected_profile() {
    if (!selected_profile_) {
        return false;
    }
    // Holds the key the edit began with, to be compared with the key of the edited profile.
    const QString old_key = selected_profile_key_;
    SpeakerProfileDialog dialog(dialog_parent(), &*selected_profile_);
    if (DialogResponder::run(dialog) != QDialog::Accepted) {
        return false;
    }
    const SpeakerProfile edited = dialog.get_profile();
    // Added before the old key goes, so a refused profile loses nothing.
    if (library_ == nullptr || !library_->add_profile(edited)) {
        report_failure(tr("Update Error"), tr("Failed to update profile."), edited);
        return false;
    }
    // With an unchanged key there is nothing to remove: old_key would name the profile that was
    // just added.
    if (edited.profile_key() != old_key) {
        remove_renamed(old_key, edited);
    }
    library_changed_to(edited.profile_key());
    AlertDialog::show_info(dialog_parent(), tr("Profile Updated"),
                           tr("Updated '%1' successfully.").arg(edited.name));
    return true;
}

// Runs only after the edited profile was added under another key, so library_ is not null here.
// Failures are logged and not returned, and edit_selected_profile still reports success.
void SpeakerProfileUIManager::remove_renamed(const QString& old_key, const SpeakerProfile& edited) {
    if (!library_->remove_profile(old_key)) {
        LOG_WARNING(logger(), "Renamed profile {}: the old entry could not be removed", old_key);
    }
    // Keys differing only in spaces, '/' or '\' share one file name, so the
    // removal may have deleted the file just written for the edited profile.
    const QString edited_file = QDir(library_->profiles_dir()).filePath(edited.file_name());
    if (!QFileInfo::exists(edited_file) && !library_->add_profile(edited)) {
        LOG_ERROR(logger(), "Could not write the renamed profile {} again", edited.profile_key());
    }
}

// The refresh first restores the earlier selection if its key still exists, then the given key is
// selected. After a rename the old key finds no row, so only the second step selects anything.
void SpeakerProfileUIManager::library_changed_to(const QString& key) {
    refresh_profile_list();
    select_profile_by_key(key);
    emit profile_library_changed();
}

void SpeakerProfileUIManager::report_failure(const QString& title, const QString& message,
                                             const SpeakerProfile& profile) {
    // The causes are tested in order: no library, then a profile that breaks its own rules. What
    // remains is taken to be a failed write, and only then is the folder read again.
    QString reason;
    if (library_ == nullptr) {
        reason = tr("No speaker profile library is open.");
    } else if (const auto [valid, problem] = profile.validate(); !valid) {
        reason = problem;
    } else {
        reason = tr("The profile file could not be written in %1.")
                     .arg(QDir::toNativeSeparators(library_->profiles_dir()));
        // A failed write leaves the unsaved profile in the library; reading
        // the folder again shows only what is really stored.
        library_->load_profiles();
        refresh_profile_list();
    }
    AlertDialog::show_error(dialog_parent(), title, message + QStringLiteral("\n\n") + reason);
}

// The place button is off without a selection, but this method is public and can be called
// directly.
void SpeakerProfileUIManager::request_placement() {
    if (!selected_profile_) {
        AlertDialog::show_warning(dialog_parent(), tr("No Speaker Selected"),
                                  tr("Please select a speaker profile first."));
        return;
    }
    emit placement_requested(*selected_profile_);
}

} // namespace divuzez
