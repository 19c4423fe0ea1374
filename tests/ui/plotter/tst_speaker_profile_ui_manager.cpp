/*
 * Runs the profile list, its buttons and a real library on disk together, and checks that list,
 * selection, library and files agree after each operation. Page builds the widgets and a library
 * in a temporary folder; User answers the dialogs that the manager opens, so that creating and
 * editing run to the end without a person. A test that reaches a dialog needs its User alive
 * before the click or call that opens it. Results are read from return values, signal spies,
 * recorded messages and the files themselves.
 */
#include "core/acoustics/speaker_profile_manager.h"
#include "support/test_env.h"
#include "ui/dialogs/dialog_responder.h"
#include "ui/dialogs/standard_dialog.h"
#include "ui/plotter/speaker_profile_dialog.h"
#include "ui/plotter/speaker_profile_ui_manager.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

using namespace divuzez;

namespace {

using FormFill = std::function<void(SpeakerProfileDialog&)>;

// Plays the user: fills the profile form with `fill` and saves it (or
// cancels it when there is no fill), and confirms every message, noting
// "title | message".
class User {
public:
    // Left empty, it makes User cancel the form, so a test that expects a save has to set it
    // first.
    FormFill fill;
    QStringList messages;
    int forms_seen = 0;

private:
    // Returns the result code the dialog would have had. Profile forms and standard messages are
    // told apart by type, and a dialog of another kind is rejected.
    int respond(QDialog& dialog) {
        if (auto* form = qobject_cast<SpeakerProfileDialog*>(&dialog)) {
            // Counted before the cancel branch, so cancelled forms are included.
            ++forms_seen;
            if (!fill) {
                return int(QDialog::Rejected);
            }
            fill(*form);
            // Pressing the form's own Save button runs its validation. If that refuses the input,
            // result() is still Rejected and the caller sees the same outcome as a cancel.
            form->findChild<QPushButton*>(QStringLiteral("save_profile"))->click();
            return form->result();
        }
        if (auto* message = qobject_cast<StandardDialog*>(&dialog)) {
            messages << message->windowTitle() + QStringLiteral(" | ") + message->message_text();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    }
    // Declared last so that it is set up after fill, messages and forms_seen and destroyed before
    // them. The lambda holds this, so a User has to stay where it was built.
    ScopedDialogResponder responder_{[this](QDialog& dialog) { return respond(dialog); }};
};

void set_field(SpeakerProfileDialog& form, const char* name, const QString& text) {
    form.findChild<QLineEdit*>(QLatin1String(name))->setText(text);
}

FormFill named(const QString& manufacturer, const QString& name) {
    // The strings are captured by value because the fill runs later, after the arguments of
    // named() may be gone. Fields it does not set keep what the form shows: defaults when
    // creating, the profile's values when editing.
    return [=](SpeakerProfileDialog& form) {
        set_field(form, "manufacturer", manufacturer);
        set_field(form, "name", name);
    };
}

// A page with a list, three buttons and a library in its own folder.
struct Page {
    explicit Page(const std::vector<SpeakerProfile>& profiles = {}) {
        // Both paths lie inside the temporary folder. Nothing here creates "no-defaults", so the
        // library holds just the profiles passed in.
        library = std::make_unique<SpeakerProfileManager>(folder.filePath("profiles"),
                                                          folder.filePath("no-defaults"));
        for (const SpeakerProfile& profile : profiles) {
            // Adding a profile also writes its file. It happens before the manager is built, so
            // the list shows the profiles from the start without a refresh.
            library->add_profile(profile);
        }
        manager = std::make_unique<SpeakerProfileUIManager>(list, library.get(), create, edit,
                                                            place, &widget);
    }
    // Takes the bare file name, in which spaces are underscores: the key "Bolt_Drop 8" is stored
    // in "Bolt_Drop_8.json".
    QString file(const QString& name) const { return folder.filePath("profiles/" + name); }
    QStringList entries() const {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row) {
            texts << list->item(row)->text();
        }
        return texts;
    }

    // Member order matters from here on. The folder comes first so that it is removed last, widget
    // must exist before the list and buttons that name it as parent, and manager comes last so
    // that it is destroyed before the library it points to.
    QTemporaryDir folder;
    QWidget widget;
    // The list and the buttons are owned by widget, which deletes them; these are plain pointers
    // for the tests to use.
    QListWidget* list = new QListWidget(&widget);
    QPushButton* create = new QPushButton(QStringLiteral("New"), &widget);
    QPushButton* edit = new QPushButton(QStringLiteral("Edit"), &widget);
    QPushButton* place = new QPushButton(QStringLiteral("Place"), &widget);
    std::unique_ptr<SpeakerProfileManager> library;
    std::unique_ptr<SpeakerProfileUIManager> manager;
};

// This profile has the key "Acme_Ceiling 6", the list text "Acme - Ceiling 6" and the file name
// "Acme_Ceiling_6.json". The tests below rely on telling these three forms apart.
const SpeakerProfile CEILING({.name = "Ceiling 6", .manufacturer = "Acme"});
const SpeakerProfile PENDANT({.name = "Drop 8", .manufacturer = "Bolt", .model_type = "Pendant"});

} // namespace

class TestSpeakerProfileUiManager : public QObject {
    Q_OBJECT

private slots:
    void lists_the_library() {
        Page page({CEILING, PENDANT});
        QCOMPARE(page.entries(), QStringList({"Acme - Ceiling 6", "Bolt - Drop 8"}));
        // The key travels with the list item under Qt::UserRole, so the visible text does not have
        // to be taken apart to find the profile.
        QCOMPARE(page.list->item(1)->data(Qt::UserRole).toString(), QStringLiteral("Bolt_Drop 8"));
        QVERIFY(page.list->alternatingRowColors());
        // Pendant and in-ceiling entries carry different arrows.
        QVERIFY(page.list->item(0)->icon().cacheKey() != page.list->item(1)->icon().cacheKey());
        QCOMPARE(page.manager->get_profile_count(), 2);
        QVERIFY(!page.manager->get_selected_profile());
        QVERIFY(!page.edit->isEnabled());
        QVERIFY(!page.place->isEnabled());
        QVERIFY(page.create->isEnabled());
    }

    void selection_follows_the_list() {
        Page page({CEILING, PENDANT});
        // The spies are set up before the first selection because a QSignalSpy records only what
        // is emitted after it is created.
        QSignalSpy selected(page.manager.get(), &SpeakerProfileUIManager::profile_selected);
        QSignalSpy cleared(page.manager.get(), &SpeakerProfileUIManager::profile_selection_cleared);

        QVERIFY(page.manager->select_profile_by_key(QStringLiteral("Bolt_Drop 8")));
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().value<SpeakerProfile>().name, QStringLiteral("Drop 8"));
        QCOMPARE(page.manager->get_selected_profile_key(), QStringLiteral("Bolt_Drop 8"));
        QVERIFY(page.edit->isEnabled());
        QVERIFY(page.place->isEnabled());

        // Clicking another entry selects it.
        page.list->setCurrentRow(0);
        QCOMPARE(page.manager->get_selected_profile()->name, QStringLiteral("Ceiling 6"));

        // Neither an empty nor an unknown key touches the selection. The single cleared signal
        // counted further down confirms it, since that spy has been listening from the beginning.
        QVERIFY(!page.manager->select_profile_by_key(QString()));
        QVERIFY(!page.manager->select_profile_by_key(QStringLiteral("Nobody_None")));
        QCOMPARE(page.manager->get_selected_profile_key(), QStringLiteral("Acme_Ceiling 6"));

        page.manager->clear_selection();
        QCOMPARE(cleared.size(), 1);
        QVERIFY(!page.manager->get_selected_profile());
        QVERIFY(!page.edit->isEnabled());
        QVERIFY(page.list->selectedItems().isEmpty());
    }

    void an_entry_missing_from_the_library_clears_the_selection() {
        Page page({CEILING, PENDANT});
        // Removing straight from the library leaves the list unrefreshed, so row 1 still shows a
        // profile that is gone. Choosing it has to end in no selection, with the buttons off.
        page.library->remove_profile(QStringLiteral("Bolt_Drop 8"));
        QSignalSpy cleared(page.manager.get(), &SpeakerProfileUIManager::profile_selection_cleared);
        page.list->setCurrentRow(1);
        QCOMPARE(cleared.size(), 1);
        QVERIFY(!page.manager->get_selected_profile());
        QVERIFY(!page.place->isEnabled());
    }

    void refresh_keeps_the_selected_key() {
        Page page({CEILING});
        page.manager->select_profile_by_key(QStringLiteral("Acme_Ceiling 6"));
        // The library is changed behind the manager's back, so the new entry appears only after
        // refresh_profile_list(). The rebuilt list must come back with the same key selected and
        // its row current.
        page.library->add_profile(PENDANT);
        page.manager->refresh_profile_list();
        QCOMPARE(page.entries().size(), 2);
        QCOMPARE(page.manager->get_selected_profile_key(), QStringLiteral("Acme_Ceiling 6"));
        QCOMPARE(page.list->currentRow(), 0);
    }

    void ui_enabling() {
        Page page({CEILING});
        page.manager->set_ui_enabled(false);
        // Selecting by key works while the interface is off, but must not switch the edit button
        // on. Enabling the interface again then takes the selection into account and turns on both
        // edit and place.
        page.manager->select_profile_by_key(QStringLiteral("Acme_Ceiling 6"));
        QVERIFY(!page.list->isEnabled());
        QVERIFY(!page.create->isEnabled());
        QVERIFY(!page.edit->isEnabled());
        page.manager->set_ui_enabled(true);
        QVERIFY(page.edit->isEnabled());
        QVERIFY(page.place->isEnabled());
    }

    void place_request() {
        Page page({CEILING});
        User user;
        QSignalSpy requested(page.manager.get(), &SpeakerProfileUIManager::placement_requested);
        // Called directly because the place button is disabled without a selection, and click() on
        // a disabled button does nothing.
        page.manager->request_placement();
        QCOMPARE(user.messages,
                 QStringList({"No Speaker Selected | Please select a speaker profile first."}));
        QCOMPARE(requested.size(), 0);
        page.manager->select_profile_by_key(QStringLiteral("Acme_Ceiling 6"));
        page.place->click();
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.first().first().value<SpeakerProfile>().name,
                 QStringLiteral("Ceiling 6"));
    }

    void an_empty_library_offers_nothing() {
        Page page;
        User user;
        QCOMPARE(page.list->count(), 0);
        QCOMPARE(page.manager->get_profile_count(), 0);
        QVERIFY(!page.edit->isEnabled());
        QVERIFY(!page.place->isEnabled());
        // With nothing selected the call gives false before a form is opened, which the count of 0
        // below confirms.
        QVERIFY(!page.manager->edit_selected_profile());
        QCOMPARE(user.forms_seen, 0);
    }

    void creating_adds_and_selects() {
        Page page({CEILING});
        User user;
        user.fill = named(QStringLiteral("Bolt"), QStringLiteral("Drop 8"));
        QSignalSpy changed(page.manager.get(), &SpeakerProfileUIManager::profile_library_changed);
        page.create->click();
        QCOMPARE(user.messages, QStringList({"Profile Created | Created 'Drop 8' successfully."}));
        QCOMPARE(changed.size(), 1);
        // The file name has an underscore for the space, while the key checked below keeps the
        // space.
        QVERIFY(QFile::exists(page.file("Bolt_Drop_8.json")));
        QCOMPARE(page.entries(), QStringList({"Acme - Ceiling 6", "Bolt - Drop 8"}));
        QCOMPARE(page.manager->get_selected_profile_key(), QStringLiteral("Bolt_Drop 8"));
        QVERIFY(page.edit->isEnabled());
    }

    void creating_over_an_existing_key_replaces_it() {
        Page page({CEILING});
        User user;
        user.fill = [](SpeakerProfileDialog& form) {
            // named() returns a function, which is called on the form at once. The sensitivity of
            // 95 then marks the new profile, so the check at the end can tell it from the one it
            // replaced.
            named("Acme", "Ceiling 6")(form);
            set_field(form, "sensitivity", QStringLiteral("95"));
        };
        QVERIFY(page.manager->create_profile());
        QCOMPARE(user.messages,
                 QStringList({"Profile Created | Created 'Ceiling 6' successfully."}));
        QCOMPARE(page.manager->get_profile_count(), 1);
        QCOMPARE(page.library->get_profile("Acme_Ceiling 6")->sensitivity.value(), 95.0);
    }

    void cancelling_changes_nothing() {
        Page page({CEILING});
        User user;
        QSignalSpy changed(page.manager.get(), &SpeakerProfileUIManager::profile_library_changed);
        QVERIFY(!page.manager->create_profile());
        page.manager->select_profile_by_key(QStringLiteral("Acme_Ceiling 6"));
        QVERIFY(!page.manager->edit_selected_profile());
        // One form came from create_profile() and one from edit_selected_profile(). Without a
        // fill, User cancelled both, so no message and no change signal may follow.
        QCOMPARE(user.forms_seen, 2);
        QVERIFY(user.messages.isEmpty());
        QCOMPARE(changed.size(), 0);
    }

    void a_profile_that_cannot_be_written_is_reported() {
        Page page({CEILING});
        User user;
        user.fill = named(QStringLiteral("Bolt"), QStringLiteral("Drop 8"));
        // A folder in the way of the profile file makes writing it fail.
        QVERIFY(QDir().mkpath(page.file("Bolt_Drop_8.json")));
        QSignalSpy changed(page.manager.get(), &SpeakerProfileUIManager::profile_library_changed);
        QVERIFY(!page.manager->create_profile());
        QCOMPARE(user.messages.size(), 1);
        // Only the start of the message is compared, which leaves the text after it free to
        // differ. If the check fails, the whole message is printed.
        QVERIFY2(user.messages.first().startsWith(
                     "Creation Error | Failed to add profile to library.\n\nThe profile file "
                     "could not be written"),
                 qPrintable(user.messages.first()));
        QCOMPARE(changed.size(), 0);
        // The unsaved profile is not left in the library or the list.
        QVERIFY(!page.library->get_profile(QStringLiteral("Bolt_Drop 8")));
        // The list must match the library again after the failure, with the first profile
        // untouched.
        QCOMPARE(page.entries(), QStringList({"Acme - Ceiling 6"}));
    }

    void renaming_moves_the_file() {
        Page page({CEILING, PENDANT});
        User user;
        // A new name means a new key, so this edit is a move: the profile has to appear under
        // "Acme_Ceiling 6 Pro" and disappear under the old key, both in the library and on disk,
        // and the selection has to follow it.
        user.fill = named(QStringLiteral("Acme"), QStringLiteral("Ceiling 6 Pro"));
        page.manager->select_profile_by_key(QStringLiteral("Acme_Ceiling 6"));
        QSignalSpy changed(page.manager.get(), &SpeakerProfileUIManager::profile_library_changed);
        page.edit->click();
        QCOMPARE(user.messages,
                 QStringList({"Profile Updated | Updated 'Ceiling 6 Pro' successfully."}));
        QCOMPARE(changed.size(), 1);
        QVERIFY(!QFile::exists(page.file("Acme_Ceiling_6.json")));
        QVERIFY(QFile::exists(page.file("Acme_Ceiling_6_Pro.json")));
        QVERIFY(!page.library->get_profile(QStringLiteral("Acme_Ceiling 6")));
        QCOMPARE(page.manager->get_selected_profile_key(), QStringLiteral("Acme_Ceiling 6 Pro"));
        QCOMPARE(page.list->currentItem()->text(), QStringLiteral("Acme - Ceiling 6 Pro"));
    }

    void editing_in_place_rewrites_the_file() {
        Page page({CEILING});
        User user;
        user.fill = [](SpeakerProfileDialog& form) { set_field(form, "sensitivity", "92.5"); };
        page.manager->select_profile_by_key(QStringLiteral("Acme_Ceiling 6"));
        QVERIFY(page.manager->edit_selected_profile());
        // A second library reading the same folder sees what was written to disk, so this checks
        // the file and not just the copy in memory.
        SpeakerProfileManager reread(page.folder.filePath("profiles"),
                                     page.folder.filePath("no-defaults"));
        QCOMPARE(reread.get_profile("Acme_Ceiling 6")->sensitivity.value(), 92.5);
        QCOMPARE(page.manager->get_selected_profile()->sensitivity.value(), 92.5);
    }

    void a_rename_sharing_the_file_name_keeps_the_file() {
        Page page({CEILING});
        User user;
        // "Ceiling_6" has another key than "Ceiling 6" but the same file name.
        user.fill = named(QStringLiteral("Acme"), QStringLiteral("Ceiling_6"));
        // Old and new key both lead to "Acme_Ceiling_6.json". Deleting the old key's file after
        // writing the new one would delete the profile just saved, so this rename must leave the
        // file in place.
        page.manager->select_profile_by_key(QStringLiteral("Acme_Ceiling 6"));
        QVERIFY(page.manager->edit_selected_profile());
        QVERIFY(QFile::exists(page.file("Acme_Ceiling_6.json")));
        SpeakerProfileManager reread(page.folder.filePath("profiles"),
                                     page.folder.filePath("no-defaults"));
        // A fresh read must find one profile, under the new key "Acme_Ceiling_6". Two entries, or
        // the old key with its space, would mean the rename did not reach the disk properly.
        QCOMPARE(reread.list_profiles().size(), size_t(1));
        QCOMPARE(reread.list_profiles().front().first, QStringLiteral("Acme_Ceiling_6"));
        QCOMPARE(page.entries(), QStringList({"Acme - Ceiling_6"}));
    }

    void a_failed_rename_keeps_the_old_profile() {
        Page page({CEILING});
        User user;
        user.fill = named(QStringLiteral("Acme"), QStringLiteral("Ceiling 7"));
        // A folder with the new file's name blocks the write while the old file stays reachable.
        // The old profile must then survive in all four places: file, library, list and selection.
        QVERIFY(QDir().mkpath(page.file("Acme_Ceiling_7.json")));
        page.manager->select_profile_by_key(QStringLiteral("Acme_Ceiling 6"));
        QVERIFY(!page.manager->edit_selected_profile());
        QCOMPARE(user.messages.size(), 1);
        QVERIFY(user.messages.first().startsWith(
            "Update Error | Failed to update profile.\n\nThe profile file could not be written"));
        QVERIFY(QFile::exists(page.file("Acme_Ceiling_6.json")));
        QVERIFY(page.library->get_profile(QStringLiteral("Acme_Ceiling 6")));
        QVERIFY(!page.library->get_profile(QStringLiteral("Acme_Ceiling 7")));
        QCOMPARE(page.entries(), QStringList({"Acme - Ceiling 6"}));
        QCOMPARE(page.manager->get_selected_profile_key(), QStringLiteral("Acme_Ceiling 6"));
    }
};

DZ_TEST_MAIN(TestSpeakerProfileUiManager)
#include "tst_speaker_profile_ui_manager.moc"
