/*
 * Exercises the project form by building a ProjectDialog with or without a stored JSON document,
 * driving its widgets and reading the outcome through get_project_data(). The phone formatter and
 * MultiSelectComboBox are also tested on their own, without the form around them. Tests share no
 * fixture, so each one sets up its own dialog and document. Where a dialog runs modally, a
 * ScopedDialogResponder or DialogScript has to be in place before exec(), which otherwise waits
 * for a user. Table-driven tests come in pairs: the slot ending in _data fills the rows, and
 * QtTest then calls its partner once per row.
 */
#include "support/dialog_script.h"
#include "support/test_env.h"

#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/dialog_responder.h"
#include "ui/dialogs/multi_select_combo_box.h"
#include "ui/projects/project_choices.h"
#include "ui/projects/project_dialog.h"
#include "ui/projects/project_fields.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCharFormat>

using namespace divuzez;

namespace {

// The text must be valid JSON, because the parse result is dereferenced without a check. That
// suits the literals written in these tests, not input that may fail to parse.
Json parse_json(const char* text) {
    return *json_io::parse(text);
}

// The single-choice list of the dialog that edits `key`.
QComboBox* choice_list(const ProjectDialog& dialog, const QString& key) {
    // The table is rebuilt from the given dialog on each call, so it cannot hold pointers from an
    // earlier one. The combo boxes still belong to the dialog, and a returned pointer is good only
    // while that dialog lives.
    const QList<std::pair<QString, QComboBox*>> lists = {
        {"project_status", dialog.status_combo()},
        {"project_type", dialog.project_type_combo()},
        {"facility_type", dialog.facility_combo()},
        {"budget_range", dialog.budget_combo()},
        {"installation_type", dialog.installation_combo()},
        {"network_infrastructure", dialog.network_combo()}};
    for (const auto& [list_key, combo] : lists) {
        if (list_key == key) {
            return combo;
        }
    }
    // A key outside the table yields null. edit_mode_keeps_values_outside_choices uses the result
    // at once, so a new row in its data needs its key listed here first.
    return nullptr;
}

// A row without a font of its own holds an invalid QVariant, which converts to a default QFont.
// Ordinary rows therefore count as upright and need no special case.
bool shows_italic(const QComboBox* combo, int row) {
    return combo->itemData(row, Qt::FontRole).value<QFont>().italic();
}

// Keys are collected in the object's own iteration order and left unsorted. That is what allows
// data_has_documented_key_order to check the sequence and not just the set of keys.
QStringList keys_of(const Json& object) {
    QStringList keys;
    for (const auto& [key, value] : object.items()) {
        keys << QString::fromStdString(key);
    }
    return keys;
}

} // namespace

// QtTest runs the private slots in the order in which they are declared. There is no init() and no
// member state, so a test can be moved, removed or run alone without affecting the others.
class TestProjectDialog : public QObject {
    Q_OBJECT

private slots:
    void new_mode_defaults();
    void choice_lists();
    void phone_formatting_data();
    void phone_formatting();
    void phone_formatted_when_editing_ends();
    void combined_address_data();
    void combined_address();
    void blank_name_is_refused();
    void valid_name_is_accepted();
    void data_has_documented_key_order();
    void edit_mode_fallbacks_and_unknown_choices();
    void edit_mode_keeps_values_outside_choices_data();
    void edit_mode_keeps_values_outside_choices();
    void edit_mode_keeps_multi_select_items_outside_choices();
    void name_field_has_focus_when_shown_data();
    void name_field_has_focus_when_shown();
    void edit_mode_location_only_goes_to_street();
    void edit_mode_single_string_multi_selects_data();
    void edit_mode_single_string_multi_selects();
    void edit_mode_carries_unedited_keys();
    void edit_mode_reads_dates_data();
    void edit_mode_reads_dates();
    void edit_mode_tolerates_odd_values();
    void long_and_non_ascii_texts_round_trip();
    void multi_select_summary_text();
    void multi_select_ignores_unknown_texts();
    void multi_select_stored_extras_are_replaced();
    void line_voltage_is_stored_when_chosen_data();
    void line_voltage_is_stored_when_chosen();
};

// Two rules are kept apart here. An untouched 70 V adds no key to a document that lacks one, but a
// document that already has the key gets it rewritten, even when the choice goes back to 70 V.
// Hence "back to 70 V" expects 70, while "old project keeps its keys" expects no key at all.
void TestProjectDialog::line_voltage_is_stored_when_chosen_data() {
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("stored"); // the written value, "" for no key
    QTest::newRow("new project at 70 V") << ""
                                         << "70 V"
                                         << "70 V"
                                         << "";
    QTest::newRow("new project at 100 V") << ""
                                          << "70 V"
                                          << "100 V"
                                          << "100";
    QTest::newRow("old project keeps its keys") << "{\"id\": 7, \"name\": \"A\"}"
                                                << "70 V"
                                                << "70 V"
                                                << "";
    QTest::newRow("back to 70 V") << "{\"id\": 7, \"name\": \"A\", \"line_voltage\": 100}"
                                  << "100 V"
                                  << "70 V"
                                  << "70";
}

void TestProjectDialog::line_voltage_is_stored_when_chosen() {
    QFETCH(QString, existing);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    // An empty `existing` has to be caught before parse_json, which needs valid JSON. It selects
    // the constructor argument for a new project instead of an edited one.
    ProjectDialog dialog(nullptr, existing.isEmpty()
                                      ? std::optional<Json>()
                                      : std::optional<Json>(parse_json(qPrintable(existing))));
    // Compared before the choice is changed, so this covers what the constructor selected:
    // "line_voltage": 100 has to appear as "100 V", and a missing key as "70 V".
    QCOMPARE(dialog.line_voltage_combo()->currentText(), shown);
    dialog.line_voltage_combo()->setCurrentText(chosen);
    const Json data = dialog.get_project_data();
    QCOMPARE(data.contains("line_voltage"), !stored.isEmpty());
    // The document holds the bare number, so "100" is converted and compared as Json(100). Neither
    // the label "100 V" nor the text "100" would match.
    if (!stored.isEmpty())
        QCOMPARE(data["line_voltage"], Json(stored.toInt()));
}

// Defaults are read from the resulting document rather than from the widgets. This covers the
// initial selection and its way into the saved data in one step.
void TestProjectDialog::new_mode_defaults() {
    ProjectDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("New Project"));
    QCOMPARE(dialog.accept_button()->text(), QString("Create Project"));
    QVERIFY(dialog.accept_button()->isDefault());
    QVERIFY(!dialog.cancel_button()->isDefault());
    QVERIFY(dialog.minimumWidth() >= 600 && dialog.minimumHeight() >= 700);

    const Json data = dialog.get_project_data();
    QCOMPARE(data["project_status"], Json("Planning"));
    QCOMPARE(data["project_type"], Json("Background Music"));
    QCOMPARE(data["facility_type"], Json("Retail"));
    QCOMPARE(data["budget_range"], Json("TBD"));
    QCOMPARE(data["installation_type"], Json("New Construction"));
    QCOMPARE(data["network_infrastructure"], Json("Existing Network"));
    // QDate::addMonths() moves to the last valid day when the target month is shorter. Run on 30
    // November, the test expects 28 or 29 February, not a day in March.
    QCOMPARE(data["target_completion_date"],
             Json(QDate::currentDate().addMonths(3).toString(Qt::ISODate).toStdString()));
    // With nothing ticked the key is still written and holds an empty list, so readers of a new
    // document find neither a missing key nor null.
    QCOMPARE(data["primary_audio_sources"], Json::array());
    QCOMPARE(data["environmental_factors"], Json::array());
    QCOMPARE(data["ups_required"], Json(false));
    // The form adds no id of its own to a new project. Whoever stores the document has to supply
    // one.
    QVERIFY(!data.contains("id"));
    QVERIFY(dialog.notes_edit()->placeholderText().startsWith("Enter project notes here...\n\n"));
    // Weekend numbers in the calendar are not highlighted.
    const QCalendarWidget* calendar = dialog.completion_date_edit()->calendarWidget();
    // QCalendarWidget colours weekend days red by default through their foreground. A format
    // without that property shows that the dialog has replaced the default, not merely picked
    // another colour.
    QVERIFY(!calendar->weekdayTextFormat(Qt::Saturday).hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!calendar->weekdayTextFormat(Qt::Sunday).hasProperty(QTextFormat::ForegroundBrush));
}

void TestProjectDialog::choice_lists() {
    ProjectDialog dialog;
    // Takes a plain QComboBox, so the same lambda also reads the multi-select lists, which derive
    // from it.
    const auto items = [](QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    };
    QCOMPARE(items(dialog.status_combo()), ProjectChoices::STATUS);
    // Only the length is pinned for facilities, and only the last entry for budgets. The other
    // three lists checked here are compared in full with ProjectChoices, so for them the order
    // counts too.
    QCOMPARE(items(dialog.facility_combo()).size(), 11);
    QCOMPARE(items(dialog.budget_combo()).last(), QString("$250k+"));
    QCOMPARE(items(dialog.network_combo()), ProjectChoices::NETWORK);
    QCOMPARE(items(dialog.environment_combo()), ProjectChoices::ENVIRONMENT);
}

// The result depends on the digits left once punctuation is ignored. "555.123.4567" has ten and is
// grouped; "15551234567" has eleven and starts with 1, which stays in front. Eleven digits
// starting with 2, three digits, or the twelve in "+44 20 7946 0958" match neither case, so the
// text comes back exactly as typed, spaces and plus sign included.
void TestProjectDialog::phone_formatting_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("dotted ten digits") << "555.123.4567"
                                       << "(555) 123-4567";
    QTest::newRow("eleven with leading 1") << "15551234567"
                                           << "1 (555) 123-4567";
    QTest::newRow("eleven without leading 1") << "25551234567"
                                              << "25551234567";
    QTest::newRow("too short") << "123"
                               << "123";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("international") << "+44 20 7946 0958"
                                   << "+44 20 7946 0958";
}

void TestProjectDialog::phone_formatting() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(project_fields::format_phone_number(typed), shown);
}

void TestProjectDialog::phone_formatted_when_editing_ends() {
    ProjectDialog dialog;
    dialog.phone_edit()->setText("555.123.4567");
    // QLineEdit::setText() does not emit editingFinished, which normally follows Return or a loss
    // of focus. The test emits it by hand, since the formatting hangs on that signal.
    emit dialog.phone_edit()->editingFinished();
    QCOMPARE(dialog.phone_edit()->text(), QString("(555) 123-4567"));
    QCOMPARE(dialog.get_project_data()["contact_phone"], Json("(555) 123-4567"));
}

// Parts are trimmed and blank ones dropped before they are joined with ", ". So "  5 Oak Ave ",
// "", " ", "" gives "5 Oak Ave" without stray commas, and the state and ZIP code are separated by
// a comma like the rest.
void TestProjectDialog::combined_address_data() {
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("combined");
    QTest::newRow("all") << QStringList{"12 Main St", "Springfield", "IL", "62701"}
                         << "12 Main St, Springfield, IL, 62701";
    QTest::newRow("city only") << QStringList{"", "Springfield", "", ""} << "Springfield";
    QTest::newRow("street only") << QStringList{"  5 Oak Ave ", "", " ", ""} << "5 Oak Ave";
    QTest::newRow("state and zip") << QStringList{"", "", "IL", "62701"} << "IL, 62701";
    QTest::newRow("nothing") << QStringList{"", "", "", ""} << "";
}

void TestProjectDialog::combined_address() {
    QFETCH(QStringList, parts);
    QFETCH(QString, combined);
    ProjectDialog dialog;
    // The parts are taken by position as street, city, state and ZIP code, so a row needs all four
    // entries even where they are blank.
    dialog.address_edit()->setText(parts[0]);
    dialog.city_edit()->setText(parts[1]);
    dialog.state_edit()->setText(parts[2]);
    dialog.zip_edit()->setText(parts[3]);
    QCOMPARE(dialog.get_project_data()["project_location"], Json(combined.toStdString()));
}

// The responder is entered twice, one call inside the other. The first call gets the form, types
// blanks and clicks the accept button; that click opens the alert, which brings the second call.
// The alert is noted and accepted, control returns to the click, and the outer call hands back the
// form's unchanged result.
void TestProjectDialog::blank_name_is_refused() {
    ProjectDialog dialog;
    QStringList alerts;
    const ScopedDialogResponder responder([&](QDialog& shown) {
        if (auto* alert = qobject_cast<AlertDialog*>(&shown)) {
            alerts << alert->title_text() + "|" + alert->message_text();
            return int(QDialog::Accepted);
        }
        dialog.name_edit()->setText("   ");
        dialog.accept_button()->click();
        return shown.result();
    });
    // Shown before exec() so that isVisible() can be checked afterwards. A cancelled form and a
    // form left open both report Rejected; only the second is still visible.
    dialog.show();
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(alerts, QStringList{"Validation Error|Project name is required."});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.focusWidget(), dialog.name_edit());
}

void TestProjectDialog::valid_name_is_accepted() {
    ProjectDialog dialog;
    int alerts = 0;
    const ScopedDialogResponder responder([&](QDialog& shown) {
        if (qobject_cast<AlertDialog*>(&shown)) {
            // An alert is counted and accepted instead of being left open, so a wrong refusal ends
            // in a failed comparison rather than in a test that hangs.
            ++alerts;
            return int(QDialog::Accepted);
        }
        // Surrounding blanks do not make a name invalid. They are removed on the way into the
        // document, so "  Lobby  " is stored as "Lobby".
        dialog.name_edit()->setText("  Lobby  ");
        dialog.accept_button()->click();
        return shown.result();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(alerts, 0);
    QCOMPARE(dialog.get_project_data()["name"], Json("Lobby"));
}

void TestProjectDialog::data_has_documented_key_order() {
    ProjectDialog dialog;
    // line_voltage is missing from this list on purpose of the rule tested above: a form left at
    // 70 V writes no such key.
    const QStringList expected = {"name",
                                  "description",
                                  "project_type",
                                  "project_status",
                                  "facility_type",
                                  "budget_range",
                                  "installation_type",
                                  "target_completion_date",
                                  "client_name",
                                  "project_contact",
                                  "contact_phone",
                                  "project_address",
                                  "project_city",
                                  "project_state",
                                  "project_zip",
                                  "project_location",
                                  "primary_audio_sources",
                                  "control_system_type",
                                  "network_infrastructure",
                                  "environmental_factors",
                                  "ups_required",
                                  "voltage_240_available",
                                  "power_conditioning_needed",
                                  "dedicated_circuit_required",
                                  "project_notes"};
    QCOMPARE(keys_of(dialog.get_project_data()), expected);

    // In edit mode the form's 25 keys come first, then id and created_at, then whatever the form
    // does not edit, here zeta. The source has no created_at, yet the key is written with null, so
    // the three stored keys grow to 28.
    ProjectDialog edit(nullptr, parse_json("{\"id\": 7, \"name\": \"A\", \"zeta\": 1}"));
    const QStringList with_carried = expected + QStringList{"id", "created_at", "zeta"};
    QCOMPARE(keys_of(edit.get_project_data()), with_carried);
    QCOMPARE(edit.get_project_data()["created_at"], Json());
}

void TestProjectDialog::edit_mode_fallbacks_and_unknown_choices() {
    // A missing key in an existing document does not always give the default of a new project: the
    // facility becomes Corporate instead of Retail, and the network TBD instead of Existing
    // Network.
    ProjectDialog missing(nullptr, parse_json("{\"id\": 1, \"name\": \"A\"}"));
    QCOMPARE(missing.windowTitle(), QString("Edit Project"));
    QCOMPARE(missing.accept_button()->text(), QString("Save Changes"));
    QCOMPARE(missing.status_combo()->currentText(), QString("Planning"));
    QCOMPARE(missing.project_type_combo()->currentText(), QString("Background Music"));
    QCOMPARE(missing.facility_combo()->currentText(), QString("Corporate"));
    QCOMPARE(missing.budget_combo()->currentText(), QString("TBD"));
    QCOMPARE(missing.installation_combo()->currentText(), QString("New Construction"));
    QCOMPARE(missing.network_combo()->currentText(), QString("TBD"));

    ProjectDialog unknown(
        nullptr, parse_json("{\"id\": 1, \"name\": \"A\", \"facility_type\": \"Stadium\", "
                            "\"network_infrastructure\": 42, \"project_status\": \"Completed\"}"));
    // Values outside the choices are kept, not replaced by the first choice.
    QCOMPARE(unknown.facility_combo()->currentText(), QString("Stadium"));
    QCOMPARE(unknown.network_combo()->currentText(), QString("42"));
    QCOMPARE(unknown.status_combo()->currentText(), QString("Completed"));
    // "Completed" is one of the regular statuses, so selecting it adds no extra entry and the list
    // keeps its normal length.
    QCOMPARE(unknown.status_combo()->count(), ProjectChoices::STATUS.size());
    QCOMPARE(unknown.get_project_data()["facility_type"], Json("Stadium"));
    // The label is the text "42", but the saved value is still the number. The original JSON value
    // therefore has to be kept beside the label and cannot be rebuilt from it.
    QCOMPARE(unknown.get_project_data()["network_infrastructure"], Json(42));
}

// The stored column holds JSON source, so strings carry their own quotes: "\"\"" is an empty
// string, while null is the JSON null and is shown as that word. "in progress" counts as outside
// the choices because the match is case-sensitive.
void TestProjectDialog::edit_mode_keeps_values_outside_choices_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("facility") << "facility_type"
                              << "\"Restaurant\""
                              << "Restaurant";
    QTest::newRow("budget") << "budget_range"
                            << "\"$10,000 - $25,000\""
                            << "$10,000 - $25,000";
    QTest::newRow("status, other case") << "project_status"
                                        << "\"in progress\""
                                        << "in progress";
    QTest::newRow("project type") << "project_type"
                                  << "\"Paging Only\""
                                  << "Paging Only";
    QTest::newRow("installation, empty") << "installation_type"
                                         << "\"\""
                                         << "";
    QTest::newRow("network, number") << "network_infrastructure"
                                     << "42"
                                     << "42";
    QTest::newRow("network, null") << "network_infrastructure"
                                   << "null"
                                   << "null";
}

void TestProjectDialog::edit_mode_keeps_values_outside_choices() {
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    const Json value = parse_json(stored.toUtf8().constData());
    Json project = parse_json("{\"id\": 1, \"name\": \"Cafe\"}");
    project[key.toStdString()] = value;
    ProjectDialog dialog(nullptr, project);
    QComboBox* combo = choice_list(dialog, key);

    // The stored value is an extra entry in italics at the end, selected.
    const int extra = combo->count() - 1;
    // Together with the check on the text, this shows that the value was appended behind the
    // regular choices and did not take the place of one of them.
    QCOMPARE(combo->currentIndex(), extra);
    QCOMPARE(combo->currentText(), shown);
    QVERIFY(shows_italic(combo, extra));
    QVERIFY(!shows_italic(combo, 0));
    // The closed box follows the font of its current entry, so it is italic only while the extra
    // entry is selected. Choosing row 0 further down has to switch it back.
    QVERIFY(combo->font().italic());

    // Saving without touching the list stores the value unchanged.
    test::DialogScript dialogs;
    // The answer is queued before exec() because nothing after that call runs until the dialog is
    // closed. The label must equal the accept button's text in edit mode.
    dialogs.answer("Save Changes");
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // Closing a dialog only hides it. Its widgets live as long as the local object, so the data
    // can still be read, and the list changed again, after exec() has returned.
    QCOMPARE(dialog.get_project_data()[key.toStdString()], value);

    // A real choice replaces it; going back to the extra entry restores it.
    combo->setCurrentIndex(0);
    QVERIFY(!combo->font().italic());
    QCOMPARE(dialog.get_project_data()[key.toStdString()], Json(combo->itemText(0).toStdString()));
    combo->setCurrentIndex(extra);
    QCOMPARE(dialog.get_project_data()[key.toStdString()], value);
}

void TestProjectDialog::edit_mode_keeps_multi_select_items_outside_choices() {
    ProjectDialog dialog(
        nullptr,
        parse_json("{\"id\": 1, \"name\": \"Cafe\", \"primary_audio_sources\": [\"Cassette "
                   "Deck\", \"CD Player\"], \"control_system_type\": \"Legacy Panel\", "
                   "\"environmental_factors\": [\"Indoor Only\"]}"));
    MultiSelectComboBox* audio = dialog.audio_inputs_combo();
    // One of the two stored sources is unknown, so exactly one row is added behind the regular
    // ones. "Indoor Only" is a regular choice, which is why the environment list below keeps its
    // size.
    QCOMPARE(audio->count(), ProjectChoices::AUDIO_INPUTS.size() + 1);
    const int extra = audio->count() - 1;
    QCOMPARE(audio->itemText(extra), QString("Cassette Deck"));
    QVERIFY(shows_italic(audio, extra));
    QCOMPARE(audio->lineEdit()->text(), QString("2 items selected"));
    QCOMPARE(dialog.control_methods_combo()->lineEdit()->text(), QString("Legacy Panel"));
    QCOMPARE(dialog.environment_combo()->count(), ProjectChoices::ENVIRONMENT.size());

    test::DialogScript dialogs;
    dialogs.answer("Save Changes");
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    const Json data = dialog.get_project_data();
    // Ticked items are saved in row order, not in stored order. "CD Player" is a regular row and
    // "Cassette Deck" an added one, so the pair comes back swapped.
    QCOMPARE(data["primary_audio_sources"], parse_json("[\"CD Player\", \"Cassette Deck\"]"));
    // A single string is turned into a list of one when saved, even if the user never touched the
    // field.
    QCOMPARE(data["control_system_type"], parse_json("[\"Legacy Panel\"]"));
    QCOMPARE(data["environmental_factors"], parse_json("[\"Indoor Only\"]"));

    // Unticking an extra entry drops it from the saved list.
    audio->setCheckedItems({"CD Player"});
    // Unticking leaves the extra row in place, so the user can still tick it again while the
    // dialog is open.
    QCOMPARE(audio->count(), extra + 1);
    QCOMPARE(dialog.get_project_data()["primary_audio_sources"], parse_json("[\"CD Player\"]"));
}

void TestProjectDialog::name_field_has_focus_when_shown_data() {
    QTest::addColumn<bool>("edit");
    QTest::newRow("new") << false;
    QTest::newRow("edit") << true;
}

void TestProjectDialog::name_field_has_focus_when_shown() {
    QFETCH(bool, edit);
    const std::optional<Json> project =
        edit ? std::optional<Json>(parse_json("{\"id\": 1, \"name\": \"Main \"}")) : std::nullopt;
    ProjectDialog dialog(nullptr, project);
    dialog.show();
    // Activation arrives through the event loop, and QApplication::focusWidget() is null while no
    // window of the application is active. Without the wait the next check could run too early.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.name_edit());
    // The first keystrokes sent to the window land in the name; a stored name
    // starts selected, as when tabbing into it, so typing replaces it.
    for (const char key : QByteArrayLiteral("hall")) {
        // The keys go to the window rather than to the line edit, so Qt itself picks the receiver.
        // Typing straight into name_edit() would succeed even with the focus elsewhere.
        QTest::keyClick(dialog.windowHandle(), key);
    }
    // For the stored "Main ", letters typed without a selection would be added to the old text.
    // The exact comparison therefore checks the selection as well as the focus.
    QCOMPARE(dialog.name_edit()->text(), QString("hall"));
}

void TestProjectDialog::edit_mode_location_only_goes_to_street() {
    ProjectDialog dialog(
        nullptr,
        parse_json("{\"id\": 1, \"name\": \"A\", \"project_location\": \"5 Oak Ave, Dover\"}"));
    // The combined text is not split at its comma. "5 Oak Ave, Dover" stays whole in the street
    // field, and the saved location is the same text again.
    QCOMPARE(dialog.address_edit()->text(), QString("5 Oak Ave, Dover"));
    QVERIFY(dialog.city_edit()->text().isEmpty());
    QVERIFY(dialog.state_edit()->text().isEmpty());
    QVERIFY(dialog.zip_edit()->text().isEmpty());
    const Json data = dialog.get_project_data();
    QCOMPARE(data["project_address"], Json("5 Oak Ave, Dover"));
    QCOMPARE(data["project_location"], Json("5 Oak Ave, Dover"));

    // Once separate parts exist, the stored combined location is not used and is rebuilt on
    // saving. The missing state leaves no gap, and the ZIP code stored as a number is read as the
    // text "62701".
    ProjectDialog split(
        nullptr,
        parse_json(
            "{\"id\": 1, \"name\": \"A\", \"project_address\": \"12 Main St\", \"project_city\": "
            "\"Springfield\", \"project_zip\": 62701, \"project_location\": \"ignored\"}"));
    QCOMPARE(split.address_edit()->text(), QString("12 Main St"));
    QCOMPARE(split.city_edit()->text(), QString("Springfield"));
    QCOMPARE(split.zip_edit()->text(), QString("62701"));
    QCOMPARE(split.get_project_data()["project_location"], Json("12 Main St, Springfield, 62701"));
}

void TestProjectDialog::edit_mode_single_string_multi_selects_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("audio");
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<QStringList>("environment");
    QTest::newRow("single strings")
        << "{\"primary_audio_sources\": \"Bluetooth Input\", \"control_system_type\": \"Wireless "
           "Remote\", \"environmental_factors\": \"Indoor Only\"}"
        << QStringList{"Bluetooth Input"} << QStringList{"Wireless Remote"}
        << QStringList{"Indoor Only"};
    // As a single string, "TBD" and "Standard Environment" mean that nothing was chosen. Inside a
    // list, "Standard Environment" is a real choice and stays ticked, as the next row shows.
    QTest::newRow("markers for nothing")
        << "{\"primary_audio_sources\": \"TBD\", \"control_system_type\": \"TBD\", "
           "\"environmental_factors\": \"Standard Environment\"}"
        << QStringList{} << QStringList{} << QStringList{};
    // The regular choices come back in row order, so "Streaming Device" precedes "CD Player".
    // "Gramophone" is unknown and follows them, and the number 3 is skipped because it is not a
    // text. The control key is missing, which gives an empty selection.
    QTest::newRow("lists in choice order, other texts after them")
        << "{\"primary_audio_sources\": [\"CD Player\", \"Streaming Device\", \"Gramophone\", 3], "
           "\"environmental_factors\": [\"Standard Environment\"]}"
        << QStringList{"Streaming Device", "CD Player", "Gramophone"} << QStringList{}
        << QStringList{"Standard Environment"};
}

void TestProjectDialog::edit_mode_single_string_multi_selects() {
    QFETCH(QString, document);
    QFETCH(QStringList, audio);
    QFETCH(QStringList, control);
    QFETCH(QStringList, environment);
    ProjectDialog dialog(nullptr, *json_io::parse(document.toStdString()));
    QCOMPARE(dialog.audio_inputs_combo()->getCheckedItems(), audio);
    QCOMPARE(dialog.control_methods_combo()->getCheckedItems(), control);
    QCOMPARE(dialog.environment_combo()->getCheckedItems(), environment);
}

void TestProjectDialog::edit_mode_carries_unedited_keys() {
    const Json project = parse_json(
        "{\"id\": 1700000000, \"name\": \"Hall\", \"created_at\": \"2024-01-02T03:04:05.000006\", "
        "\"scale_data\": {\"scale_factor\": 24.5}, \"zones_data\": {\"zones\": [{\"id\": 1}]}, "
        "\"speaker_layout\": {\"1\": {}}, \"obstruction_layout\": {\"1\": []}, "
        "\"preview_thumbnail\": \"iVBOR\", \"custom\": {\"kept\": true}, \"ups_required\": true, "
        "\"project_notes\": \"old\"}");
    ProjectDialog dialog(nullptr, project);
    QVERIFY(dialog.ups_check()->isChecked());
    QVERIFY(!dialog.voltage_240_check()->isChecked());
    // Blanks at both ends are trimmed on saving, but the line break inside the notes has to
    // survive.
    dialog.notes_edit()->setPlainText("  new notes\nline two  ");
    const Json data = dialog.get_project_data();
    QCOMPARE(data["id"], Json(1700000000));
    QCOMPARE(data["created_at"], project["created_at"]);
    // The form has no widgets for these keys, so they have to be copied from the document it was
    // given. A key dropped here would be lost from the project at the next save.
    for (const char* key : {"scale_data", "zones_data", "speaker_layout", "obstruction_layout",
                            "preview_thumbnail", "custom"}) {
        QCOMPARE(data[key], project[key]);
    }
    QCOMPARE(data["project_notes"], Json("new notes\nline two"));
    QCOMPARE(data["ups_required"], Json(true));
}

// Text without a valid date falls back to three months from today, as for a new project. That
// includes the empty string and "2025-02-30", which is well formed but names no real day. A
// date-time keeps its day and loses its time.
void TestProjectDialog::edit_mode_reads_dates_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("saved");
    const QString fallback = QDate::currentDate().addMonths(3).toString(Qt::ISODate);
    QTest::newRow("date") << "2025-06-01"
                          << "2025-06-01";
    QTest::newRow("date-time") << "2025-06-01T10:30:00"
                               << "2025-06-01";
    QTest::newRow("not a date") << "next spring" << fallback;
    QTest::newRow("impossible day") << "2025-02-30" << fallback;
    QTest::newRow("empty") << "" << fallback;
}

void TestProjectDialog::edit_mode_reads_dates() {
    QFETCH(QString, stored);
    QFETCH(QString, saved);
    Json project = {{"id", 1}, {"name", "A"}, {"target_completion_date", stored.toStdString()}};
    ProjectDialog dialog(nullptr, project);
    QCOMPARE(dialog.get_project_data()["target_completion_date"], Json(saved.toStdString()));
}

void TestProjectDialog::edit_mode_tolerates_odd_values() {
    const Json project = parse_json(
        "{\"id\": \"x\", \"name\": null, \"description\": [\"not\", \"text\"], \"ups_required\": "
        "\"yes\", \"primary_audio_sources\": {\"a\": 1}, \"project_address\": null}");
    // Values of the wrong type are read as if they were absent instead of being converted: the
    // text "yes" does not tick the box, and neither a list nor an object becomes text or a
    // selection.
    ProjectDialog dialog(nullptr, project);
    QVERIFY(dialog.name_edit()->text().isEmpty());
    QVERIFY(dialog.description_edit()->toPlainText().isEmpty());
    QVERIFY(!dialog.ups_check()->isChecked());
    QVERIFY(dialog.audio_inputs_combo()->getCheckedItems().isEmpty());
    QVERIFY(dialog.address_edit()->text().isEmpty());

    // Even a list in place of the project object must not stop the dialog from being built. Asked
    // for its id, the resulting data gives null.
    ProjectDialog not_object(nullptr, Json::array());
    QCOMPARE(not_object.get_project_data()["id"], Json());
}

void TestProjectDialog::long_and_non_ascii_texts_round_trip() {
    // U+1F3B5 lies beyond 16 bits, so QString stores it as two code units. The round trip shows
    // that the pair survives the conversion to UTF-8 and back.
    const QString name = QString::fromUtf8("Caf\u00e9 M\u00fcnchen \u6771\u4eac \U0001F3B5");
    const QString description = QString(5000, QChar('x'));
    Json project = {
        {"id", 1}, {"name", name.toStdString()}, {"description", description.toStdString()}};
    ProjectDialog dialog(nullptr, project);
    QCOMPARE(dialog.name_edit()->text(), name);
    const Json data = dialog.get_project_data();
    QCOMPARE(data["name"], Json(name.toStdString()));
    QCOMPARE(data["description"], Json(description.toStdString()));
}

void TestProjectDialog::multi_select_summary_text() {
    MultiSelectComboBox box;
    box.addItems(ProjectChoices::AUDIO_INPUTS);
    QVERIFY(box.lineEdit()->isReadOnly());
    QCOMPARE(box.lineEdit()->placeholderText(), QString("Select options..."));
    QCOMPARE(box.lineEdit()->text(), QString());

    QSignalSpy changed(&box, &MultiSelectComboBox::checked_items_changed);
    box.setCheckedItems({"CD Player"});
    QCOMPARE(box.lineEdit()->text(), QString("CD Player"));
    box.setCheckedItems({"CD Player", "Satellite Radio", "Streaming Device"});
    QCOMPARE(box.lineEdit()->text(), QString("3 items selected"));
    // The items were passed with "CD Player" first, but they are returned in row order, whatever
    // the order in which they were ticked.
    QCOMPARE(box.getCheckedItems(),
             (QStringList{"Streaming Device", "CD Player", "Satellite Radio"}));
    box.setCheckedItems({});
    QCOMPARE(box.lineEdit()->text(), QString());
    // Three setter calls changed the selection, so three signals are the least to expect. The
    // lower bound leaves room for more than one signal per call.
    QVERIFY(changed.count() >= 3);

    // Ticking a box in the pop-up updates the text and keeps the pop-up open.
    box.resize(240, 30);
    box.show();
    box.showPopup();
    // The list is laid out and shown through the event loop, so the row's rectangle is taken only
    // once the view is visible.
    QTRY_VERIFY(box.view()->isVisible());
    // Row 2 has to be "Bluetooth Input" in ProjectChoices::AUDIO_INPUTS. Reordering that list
    // means changing this index or the expected text.
    const QRect row = box.view()->visualRect(box.model()->index(2, 0));
    QTest::mouseClick(box.view()->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(box.getCheckedItems(), QStringList{"Bluetooth Input"});
    QCOMPARE(box.lineEdit()->text(), QString("Bluetooth Input"));
    QVERIFY(box.view()->isVisible());
    QTest::mouseClick(box.view()->viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(box.getCheckedItems().isEmpty());
    box.hidePopup();
    QCOMPARE(box.lineEdit()->text(), QString());
}

void TestProjectDialog::multi_select_ignores_unknown_texts() {
    MultiSelectComboBox box;
    box.addItems({"A", "B"});
    // setCheckedItems() ticks existing rows only, so "Z" has no effect. setStoredItems() differs:
    // it adds a row for an unknown text.
    box.setCheckedItems({"B", "Z"});
    QCOMPARE(box.getCheckedItems(), QStringList{"B"});
    // Unlike QComboBox::addItems(), this replaces the rows instead of appending to them, and the
    // ticks go with the old rows. After A, B and then C, D the count is 2, not 4.
    box.addItems({"C", "D"});
    QVERIFY(box.getCheckedItems().isEmpty());
    QCOMPARE(box.count(), 2);
}

void TestProjectDialog::multi_select_stored_extras_are_replaced() {
    MultiSelectComboBox box;
    box.addItems({"A", "B"});
    // "B" is a regular row and gets ticked. "X" is unknown and is added once although it is listed
    // twice, which leaves A, B, X.
    box.setStoredItems({"X", "B", "X"});
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.getCheckedItems(), (QStringList{"B", "X"}));
    // The extra row of the previous call is removed before the new one is added, so "Y" takes the
    // place of "X" at row 2. "B" loses its tick because the new list does not name it.
    box.setStoredItems({"Y"});
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.itemText(2), QString("Y"));
    QCOMPARE(box.getCheckedItems(), QStringList{"Y"});
    // Replacing the rows also discards the stored extras, so "Y" is gone and "C" is the only row
    // left.
    box.addItems({"C"});
    QCOMPARE(box.count(), 1);
    QVERIFY(box.getCheckedItems().isEmpty());
}

DZ_TEST_MAIN(TestProjectDialog)
#include "tst_project_dialog.moc"
