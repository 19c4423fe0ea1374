/*
 * Drives the zone properties panel through PanelFixture, which plays the page around it. A pick or
 * edit in the panel emits an action, the fixture records it, applies it to its own zone list and
 * refreshes the panel, so each test can compare the widgets, the stored record and the list of
 * actions. select() fills the panel from the page's side and must not produce actions itself.
 * Dialogs open inside the call that triggers them, so their answers are prepared beforehand.
 */
#include "support/dialog_script.h"
#include "support/test_env.h"
#include "ui/zone_panel/panel_fixture.h"
#include "ui/zone_panel/zone_creation_dialog.h"
#include "ui/zone_panel/zone_tree.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace divuzez;
using divuzez::test::DialogScript;
using divuzez::test::PanelFixture;

namespace {

// A right triangle with legs of 120 and 96 px. Its stored area of 80.0 is independent of the
// outline, which would give 10 ft² at 24 px/ft, so a test can tell which of the two is shown.
Json lobby() {
    return Json::parse(R"({"id":1,"name":"Lobby","points":[[0,0],[120,0],[120,96]],
        "target_spl":85.0,"ceiling_height":12.0,"color_index":0,"area":80.0})");
}

// The counterpart to lobby(): a text id, no ceiling height and a null area, so it exercises the
// defaults.
Json patio() {
    return Json::parse(R"({"id":"b7","name":"Patio","environment_type":"outdoor",
        "points":[[200,0],[320,0],[320,96]],"target_spl":90.0,"color_index":1,"area":null})");
}

// Finds a widget by its object name and type. The result is null if either does not match, and the
// callers use it unchecked, so renaming a widget in the panel means changing the name here as
// well.
template <typename T> T* child(const PanelFixture& page, const char* name) {
    return page.panel->findChild<T*>(QLatin1String(name));
}

QTreeWidget* tree(const PanelFixture& page) {
    return child<QTreeWidget>(page, "zone_tree");
}

QLabel* no_selection(const PanelFixture& page) {
    return child<QLabel>(page, "no_selection");
}

// Reaches the card through the name field, so that field has to remain a direct child of the card.
QWidget* properties_card(const PanelFixture& page) {
    return child<QLineEdit>(page, "zone_name")->parentWidget();
}

} // namespace

class TestPropertiesPanel : public QObject {
    Q_OBJECT

private slots:
    void starts_without_selection() {
        PanelFixture page;
        // The panel itself is not shown in this test, so isVisible() would be false for each
        // child. isHidden() instead tells whether the panel has hidden this widget.
        QVERIFY(!no_selection(page)->isHidden());
        QCOMPARE(no_selection(page)->text(), QStringLiteral("Select a zone to view properties"));
        QVERIFY(properties_card(page)->isHidden());
        QVERIFY(!child<QPushButton>(page, "delete_zone")->isEnabled());
        QVERIFY(child<QPushButton>(page, "add_zone")->isHidden());
        QCOMPARE(child<QLabel>(page, "area_badge")->text(), QStringLiteral("Not calculated"));
        QCOMPARE(child<QLabel>(page, "spl_suggestion")->text(), QStringLiteral("Suggested: 75 dB"));

        // Passing no selection explicitly, with an empty zone list, must lead to the same state as
        // a fresh panel.
        page.select(std::nullopt);
        QVERIFY(!no_selection(page)->isHidden());
        QCOMPARE(tree(page)->topLevelItemCount(), 0);
        QVERIFY(page.actions.isEmpty());
    }

    void showing_a_zone_reports_nothing_and_keeps_the_record() {
        PanelFixture page(lobby(), patio());
        // Comparing the whole record as text also catches a default value that the panel might add
        // while it fills its fields.
        const std::string before = page.zone(0).json().dump();
        page.select(0);
        QVERIFY(page.actions.isEmpty());
        QCOMPARE(page.zone(0).json().dump(), before);
        QVERIFY(no_selection(page)->isHidden());
        QVERIFY(!properties_card(page)->isHidden());
        QVERIFY(child<QPushButton>(page, "delete_zone")->isEnabled());
        QCOMPARE(child<QLineEdit>(page, "zone_name")->text(), QStringLiteral("Lobby"));
        QCOMPARE(child<QDoubleSpinBox>(page, "ceiling_height")->value(), 12.0);

        // Switching to another zone also fills silently.
        page.select(1);
        // Filling a field changes its value and makes Qt emit change signals; none of them may
        // come out as a user action.
        QVERIFY(page.actions.isEmpty());
        QCOMPARE(child<QLineEdit>(page, "zone_name")->text(), QStringLiteral("Patio"));
    }

    void missing_values_show_defaults() {
        // An outdoor zone from the creation dialog has no ceiling height.
        PanelFixture page(patio());
        page.select(0);
        QCOMPARE(child<QDoubleSpinBox>(page, "ceiling_height")->value(), 9.0);
        QCOMPARE(child<QComboBox>(page, "ceiling_type")->currentText(),
                 QStringLiteral("Open Ceiling"));
        QCOMPARE(child<QDoubleSpinBox>(page, "listener_height")->value(), 5.5);
        QCOMPARE(child<QDoubleSpinBox>(page, "ambient_noise")->value(), 45.0);
        // The missing noise level counts as 45 dB, and the suggestion lies 15 dB above it: 45 + 15
        // = 60.
        QCOMPARE(child<QLabel>(page, "spl_suggestion")->text(), QStringLiteral("Suggested: 60 dB"));
        // The 9.0 shown above is only a display default and must not enter the record.
        QVERIFY(!page.zone(0).contains("ceiling_height"));

        PanelFixture bare(Json::object());
        bare.select(0);
        QCOMPARE(child<QDoubleSpinBox>(bare, "target_spl")->value(), 75.0);
        // A zone without a name is called after its list position, counted from one: index 0 gives
        // "Zone 1".
        QCOMPARE(tree(bare)->topLevelItem(0)->text(0), QStringLiteral("Zone 1"));
    }

    // Three rows lie above the upper limit of their field and one, the listener height, lies below
    // the lower limit. Each key is also the object name of its spin box, which the test relies on
    // to find it.
    void out_of_range_values_are_shown_clamped_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("shown");
        QTest::newRow("target spl 100") << "target_spl" << 100.0 << 95.0;
        QTest::newRow("ceiling 40") << "ceiling_height" << 40.0 << 30.0;
        QTest::newRow("listener 1") << "listener_height" << 1.0 << 3.0;
        QTest::newRow("ambient 80") << "ambient_noise" << 80.0 << 65.0;
    }

    void out_of_range_values_are_shown_clamped() {
        QFETCH(QString, key);
        QFETCH(double, stored);
        QFETCH(double, shown);
        Json zone = lobby();
        zone[key.toStdString()] = stored;
        PanelFixture page(zone);
        page.select(0);
        auto* field = child<QDoubleSpinBox>(page, key.toUtf8().constData());
        QCOMPARE(field->value(), shown);
        // The field shows the limit while the record keeps its own number: a target of 100 appears
        // as 95 but is still stored as 100. Merely looking at a zone therefore loses no data.
        QCOMPARE(page.zone(0).number_or(key.toStdString(), 0.0), stored);
        QVERIFY(page.actions.isEmpty());

        // Only a user edit of the field replaces the stored value.
        field->setValue(field->value() == field->minimum() ? field->maximum() : field->minimum());
        // The edit jumps to a limit that the field does not show yet, because an equal value would
        // emit no signal. The ceiling goes from its maximum of 30 to the minimum, the listener
        // height from its minimum of 3 to the maximum.
        QCOMPARE(page.actions.size(), 1);
        QCOMPARE(page.zone(0).number_or(key.toStdString(), 0.0), field->value());
    }

    // The advice is the noise level plus 15, rounded to a whole number with ties going to the even
    // one: 47.5 gives 62.5 and so 62, 48.5 gives 63.5 and so 64. 47.6 gives 62.6, which is no tie
    // and becomes 63.
    void suggestion_follows_ambient_noise_data() {
        QTest::addColumn<double>("ambient");
        QTest::addColumn<QString>("suggestion");
        QTest::newRow("50") << 50.0 << "Suggested: 65 dB";
        QTest::newRow("47.5 goes to the even 62") << 47.5 << "Suggested: 62 dB";
        QTest::newRow("48.5 goes to the even 64") << 48.5 << "Suggested: 64 dB";
        QTest::newRow("47.6 rounds up") << 47.6 << "Suggested: 63 dB";
    }

    void suggestion_follows_ambient_noise() {
        QFETCH(double, ambient);
        QFETCH(QString, suggestion);
        Json zone = lobby();
        zone["ambient_noise"] = ambient;
        // First the noise comes from the record, as when a saved zone is selected.
        PanelFixture shown(zone);
        shown.select(0);
        QCOMPARE(child<QLabel>(shown, "spl_suggestion")->text(), suggestion);

        // Typing the noise in another zone gives the same advice and never
        // touches the target SPL.
        PanelFixture edited(lobby());
        edited.select(0);
        child<QDoubleSpinBox>(edited, "ambient_noise")->setValue(ambient);
        QCOMPARE(child<QLabel>(edited, "spl_suggestion")->text(), suggestion);
        QCOMPARE(child<QDoubleSpinBox>(edited, "target_spl")->value(), 85.0);
        QCOMPARE(edited.zone(0).target_spl_or(0.0), 85.0);
    }

    void field_edits_report_their_key_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("reported");
        // Each input has to differ from what the patio zone already shows, or no change signal
        // would follow. For example, its ceiling height appears as 9.0 by default and its target
        // is 90.0. The last column is JSON text, so whole numbers keep their ".0" and strings keep
        // their quotes.
        QTest::newRow("ceiling height") << "ceiling_height" << QVariant(10.5) << "10.5";
        QTest::newRow("listener height") << "listener_height" << QVariant(4.0) << "4.0";
        QTest::newRow("target spl") << "target_spl" << QVariant(88.0) << "88.0";
        QTest::newRow("ambient noise") << "ambient_noise" << QVariant(52.0) << "52.0";
        QTest::newRow("ceiling type") << "ceiling_type" << QVariant("Drywall") << "\"Drywall\"";
        QTest::newRow("name") << "zone_name" << QVariant("Foyer") << "\"Foyer\"";
        QTest::newRow("notes") << "zone_notes" << QVariant("Hard floor") << "\"Hard floor\"";
    }

    void field_edits_report_their_key() {
        QFETCH(QString, key);
        QFETCH(QVariant, input);
        QFETCH(QString, reported);
        PanelFixture page(lobby(), patio());
        // Selecting the second zone makes the expected index 1, so it has to come from the
        // selection.
        page.select(1);
        QWidget* field = page.panel->findChild<QWidget*>(key);
        // The row only names the widget; the casts find out which setter its type needs. What is
        // no spin box, combo box or line edit is taken to be the plain text editor for the notes.
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(field)) {
            spin->setValue(input.toDouble());
        } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
            combo->setCurrentText(input.toString());
        } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
            line->setText(input.toString());
        } else {
            qobject_cast<QPlainTextEdit*>(field)->setPlainText(input.toString());
        }
        // Two widgets have names that differ from their record keys: "zone_name" edits "name" and
        // "zone_notes" edits "notes". For the others both are the same.
        const QString record_key = key == "zone_name"    ? QStringLiteral("name")
                                   : key == "zone_notes" ? QStringLiteral("notes")
                                                         : key;
        // Exactly one action also shows that the refresh which the fixture runs after the edit
        // does not report the value a second time.
        QCOMPARE(page.actions.size(), 1);
        QCOMPARE(page.actions.first().change_type, QStringLiteral("zone"));
        QCOMPARE(page.actions.first().index, 1);
        QCOMPARE(page.actions.first().item_type, record_key);
        QCOMPARE(QString::fromStdString(page.actions.first().value.dump()), reported);
    }

    void edits_without_selection_are_not_reported() {
        PanelFixture page(lobby());
        page.select(std::nullopt);
        // The fields still exist without a selection and emit their signals when set from code.
        // With no zone to assign the edit to, the panel has to drop it.
        child<QPlainTextEdit>(page, "zone_notes")->setPlainText(QStringLiteral("stray"));
        child<QDoubleSpinBox>(page, "target_spl")->setValue(70.0);
        QVERIFY(page.actions.isEmpty());
    }

    void typing_a_name_reports_each_keystroke() {
        PanelFixture page(lobby());
        page.select(0);
        page.panel->show();
        // Focus needs an active window, so typing waits for it.
        QVERIFY(QTest::qWaitForWindowActive(page.panel.get()));
        auto* name = child<QLineEdit>(page, "zone_name");
        name->setFocus();
        // Moves the cursor to the end without selecting; a selection would be replaced by the
        // first key typed.
        name->end(false);
        const QString typed = QStringLiteral(" Bar");
        for (int i = 0; i < typed.size(); ++i) {
            // Each key makes a full round: the panel reports the new name, the fixture merges it
            // into the zone, and the refresh writes it back into the tree and the field. After the
            // second key both read "Lobby B".
            QTest::keyClick(name, typed.at(i).toLatin1());
            const QString expected = QStringLiteral("Lobby") + typed.left(i + 1);
            QCOMPARE(page.actions.size(), i + 1);
            QCOMPARE(page.actions.last().item_type, QStringLiteral("name"));
            QCOMPARE(tree(page)->topLevelItem(0)->text(0), expected);
            QCOMPARE(name->text(), expected);
            QCOMPARE(name->cursorPosition(), expected.size());
        }
        // The refreshes kept the cursor where the user was typing.
        name->setCursorPosition(2);
        // Typing in the middle shows what the end of the text cannot: if the refresh simply set
        // the text again, the cursor would land at 10, after the last letter, instead of 3.
        QTest::keyClick(name, 'X');
        QCOMPARE(name->text(), QStringLiteral("LoXbby Bar"));
        QCOMPARE(name->cursorPosition(), 3);
    }

    // The badge and the tree agree except in the row with an area but no calibration: there the
    // badge shows the stored number while the tree says "Not scaled". Values have one decimal, so
    // 123.456 reads 123.5.
    void area_in_badge_and_tree_data() {
        QTest::addColumn<bool>("calibrated");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("tree_text");
        QTest::newRow("calibrated") << true << "123.456"
                                    << "123.5 ft²"
                                    << "123.5 ft²";
        QTest::newRow("from dimensions before calibration") << false << "100.0"
                                                            << "100.0 ft²"
                                                            << "Not scaled";
        // An entry without an area shows the outline's at a calibrated scale:
        // half of 120 x 96 px at 24 px/ft.
        QTest::newRow("calibrated, area null") << true << "null"
                                               << "10.0 ft²"
                                               << "10.0 ft²";
        QTest::newRow("calibrated, no area") << true << "missing"
                                             << "10.0 ft²"
                                             << "10.0 ft²";
        QTest::newRow("no area before calibration") << false << "missing"
                                                    << "Not scaled"
                                                    << "Not scaled";
        // 10.25 has an exact binary form, so this is a true tie and goes to the even digit 2.
        QTest::newRow("half goes to even") << true << "10.25"
                                           << "10.2 ft²"
                                           << "10.2 ft²";
    }

    void area_in_badge_and_tree() {
        QFETCH(bool, calibrated);
        QFETCH(QString, area);
        QFETCH(QString, badge);
        QFETCH(QString, tree_text);
        Json zone = lobby();
        if (area == QLatin1String("missing"))
            zone.erase("area");
        else
            zone["area"] = Json::parse(area.toStdString());
        PanelFixture page(zone);
        if (calibrated) {
            // The scale is set before select(), whose refresh fills both the badge and the tree.
            // At 24 px/ft the outline's 5760 square pixels are divided by 576, which gives 10 ft².
            page.scale.set_scale_factor_without_callback(24.0);
        }
        page.select(0);
        QCOMPARE(child<QLabel>(page, "area_badge")->text(), badge);
        QCOMPARE(tree(page)->topLevelItem(0)->text(1), tree_text);
    }

    void rows_take_the_zone_colours() {
        Json unindexed = lobby();
        unindexed.erase("color_index");
        Json odd = lobby();
        odd["color_index"] = 9;
        // The order matters, since the zone without a colour index takes its colour from its
        // position in the list.
        PanelFixture page(lobby(), patio(), unindexed, odd);
        page.select(std::nullopt);
        const auto tint = [&](int row) {
            return tree(page)->topLevelItem(row)->background(0).color();
        };
        // The plotter's zone tree uses the same rows (one zone palette).
        QCOMPARE(tint(0), QColor(230, 255, 230));
        QCOMPARE(tint(1), QColor(230, 230, 255));
        QCOMPARE(tint(2), QColor(255, 230, 230)); // list position 2
        QCOMPARE(tint(3), QColor(255, 255, 230)); // 9 mod 6
    }

    void picking_a_row_reports_select() {
        PanelFixture page(lobby(), patio());
        page.select(0);
        QVERIFY(page.actions.isEmpty());
        // Unlike select(), which comes from the page, a change of the current row counts as the
        // user's pick and is reported.
        tree(page)->setCurrentItem(tree(page)->topLevelItem(1));
        // The fixture answers the pick with a refresh that selects the row again; the count of one
        // shows that this does not echo as another action.
        QCOMPARE(page.actions.size(), 1);
        QCOMPARE(page.actions.first().change_type, QStringLiteral("select"));
        QCOMPARE(page.actions.first().index, 1);
        QVERIFY(page.actions.first().value.is_null());
        QCOMPARE(page.panel->selected_zone_index(), std::optional<int>(1));
        QCOMPARE(child<QLineEdit>(page, "zone_name")->text(), QStringLiteral("Patio"));

        // Clearing the rows only disables the delete button. It is not reported, so the count
        // stays at one.
        tree(page)->clearSelection();
        QVERIFY(!child<QPushButton>(page, "delete_zone")->isEnabled());
        QCOMPARE(page.actions.size(), 1);
    }

    void deleting_asks_first_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("confirmed") << "Delete" << true;
        QTest::newRow("cancelled") << "Cancel" << false;
        // Dismissing the dialog without pressing a button must keep the zone, just like Cancel.
        QTest::newRow("escaped") << DialogScript::REJECT << false;
    }

    void deleting_asks_first() {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        // Without a name the question has to use the numbered fallback; index 1 gives "Zone 2".
        Json unnamed = patio();
        unnamed.erase("name");
        PanelFixture page(lobby(), unnamed);
        page.select(1);
        DialogScript dialogs;
        // The answer is queued before the click, because the dialog opens and closes inside
        // click().
        dialogs.answer(answer);
        child<QPushButton>(page, "delete_zone")->click();
        QCOMPARE(dialogs.titles(), QStringList({"Delete Zone"}));
        // The name stands between U+2068 and U+2069, the Unicode marks that isolate its writing
        // direction, so a right-to-left name cannot reorder the rest of the sentence.
        QCOMPARE(dialogs.seen().first().message,
                 QStringLiteral("Delete '\u2068Zone 2\u2069'? Edit > Undo brings it back."));
        QCOMPARE(dialogs.seen().first().glyph, QString::fromUcs4(U"\u26A0\uFE0F"));
        QCOMPARE(page.zones.size(), deleted ? 1 : 2);
        QCOMPARE(page.actions.size(), deleted ? 1 : 0);
        if (deleted) {
            QCOMPARE(page.actions.first().change_type, QStringLiteral("delete"));
            QCOMPARE(page.actions.first().index, 1);
            QVERIFY(!no_selection(page)->isHidden());
        }
    }

    void deleting_a_vanished_zone_warns() {
        PanelFixture page(lobby(), patio());
        page.select(1);
        // Removes the zone behind the panel's back, without a refresh. The panel still has index 1
        // selected and can learn only from its zone source, which returns the current list, that
        // the zone is gone.
        page.zones.removeLast();
        DialogScript dialogs;
        dialogs.answer("OK");
        child<QPushButton>(page, "delete_zone")->click();
        QCOMPARE(dialogs.titles(), QStringList({"Zone Not Found"}));
        QCOMPARE(dialogs.seen().first().message,
                 QStringLiteral("The selected zone no longer exists."));
        QVERIFY(page.actions.isEmpty());
    }

    void creating_a_zone_data() {
        QTest::addColumn<QString>("outcome"); // cancel, declined, created, failure
        QTest::newRow("dialog cancelled") << "cancel";
        QTest::newRow("creation declined") << "declined";
        QTest::newRow("created") << "created";
        QTest::newRow("creation fails") << "failure";
    }

    void creating_a_zone() {
        QFETCH(QString, outcome);
        PanelFixture page(lobby(), patio());
        page.select(0);
        QList<Json> received;
        // Stands in for the page's creation code and shows the three ways it can end: it returns
        // the index of the new zone, returns -1 when it declines, or throws. The panel has to
        // handle each of them.
        page.panel->set_zone_creator([&](const Json& data) {
            received.append(data);
            if (outcome == "failure") {
                throw std::runtime_error("disk full");
            }
            if (outcome == "declined") {
                return -1;
            }
            // The zone goes straight into the list and the fixture runs no refresh here, so the
            // panel itself must fetch the zones again to show the third row.
            page.zones.append(ZoneRecord(Json{{"name", data.at("name")}, {"area", 100.0}}));
            return static_cast<int>(page.zones.size()) - 1;
        });

        QStringList seen;
        QString message;
        // Called for each dialog that opens, with its return value used as the dialog's result.
        // The titles are collected in order, so a failure can be checked to show the error after
        // the creation dialog.
        ScopedDialogResponder responder([&](QDialog& dialog) {
            seen << dialog.windowTitle();
            if (auto* standard = qobject_cast<StandardDialog*>(&dialog)) {
                message = standard->message_text();
            }
            if (auto* creation = qobject_cast<ZoneCreationDialog*>(&dialog)) {
                if (outcome == "cancel") {
                    return int(QDialog::Rejected);
                }
                // The dialog has a field with the same object name as the panel's, so the search
                // starts at the dialog.
                creation->findChild<QLineEdit*>(QStringLiteral("zone_name"))
                    ->setText(QStringLiteral("Stage"));
                // Goes through the dialog's own acceptance step instead of forcing a result, so
                // result() reflects what the dialog decided.
                creation->try_accept();
                return creation->result();
            }
            return int(QDialog::Accepted);
        });
        page.panel->on_create_zone();

        QCOMPARE(received.size(), outcome == "cancel" ? 0 : 1);
        if (!received.isEmpty()) {
            QCOMPARE(received.first().at("name"), Json("Stage"));
        }
        // Creation goes through the creator callback alone and must not appear as a user action
        // too.
        QVERIFY(page.actions.isEmpty());
        if (outcome == "created") {
            QCOMPARE(tree(page)->topLevelItemCount(), 3);
            QCOMPARE(tree(page)->topLevelItem(2)->text(0), QStringLiteral("Stage"));
            QVERIFY(tree(page)->topLevelItem(2)->isSelected());
            QCOMPARE(page.panel->selected_zone_index(), std::optional<int>(2));
        } else {
            QCOMPARE(tree(page)->topLevelItemCount(), 2);
            // After a cancel, a refusal or an error the earlier selection stays in place.
            QVERIFY(tree(page)->topLevelItem(0)->isSelected());
            QCOMPARE(page.panel->selected_zone_index(), std::optional<int>(0));
        }
        const QStringList expected_dialogs =
            outcome == "failure" ? QStringList({"Add Zone", "Error"}) : QStringList({"Add Zone"});
        QCOMPARE(seen, expected_dialogs);
        if (outcome == "failure") {
            QCOMPARE(message, QStringLiteral("Failed to create zone: disk full"));
        }
    }

    // Every caption, value and button of each tab is shown whole and inside
    // the panel, from the narrowest width the page gives the panel up.
    void fits_a_narrow_panel_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("320 px") << 320;
        QTest::newRow("400 px") << 400;
    }

    void fits_a_narrow_panel() {
        QFETCH(int, width);
        Json furnished = lobby();
        // Fills the zone with long type names, details and notes, so that the tabs have wide text
        // to fit into the given width.
        furnished["ambient_noise"] = 47.5;
        furnished["controllers"] = Json::parse(
            R"([{"type":"Zone,Source,Volume Controller","quantity":2},{"type":"Audio Input","quantity":1}])");
        furnished["materials"] = Json::parse(
            R"([{"type":"Speaker Cable","quantity":2,"details":"250.0 ft / 14 AWG"},{"type":"Wall Plate","quantity":1,"details":"Double Gang / RJ45"}])");
        furnished["notes"] = "Bar counter along the north wall.";
        PanelFixture page(furnished, patio());
        page.scale.set_scale_factor_without_callback(24.0);
        page.select(0);
        page.panel->resize(width, 860);
        page.panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.panel.get()));
        auto* tabs = page.panel->findChild<QTabWidget*>();
        // If this variable names a directory, a picture of each tab is saved there. Unset, it
        // reads as empty and nothing is written; the checks run either way.
        const QString shots = qEnvironmentVariable("DIVUZEZ_SHOT_DIR");
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            // Lets Qt lay out the tab that has just become current; otherwise the sizes read below
            // could be out of date.
            QApplication::processEvents();
            for (QWidget* widget : tabs->currentWidget()->findChildren<QWidget*>()) {
                // Only widgets that display text themselves are measured. Containers and widgets
                // hidden at the moment are passed over.
                const bool text_widget =
                    qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                    qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget);
                if (!text_widget || !widget->isVisible()) {
                    continue;
                }
                // Identifies the widget in a failure message; one without a text property adds an
                // empty string.
                const QString what =
                    widget->objectName() + QLatin1Char(' ') + widget->property("text").toString();
                // A widget narrower than its minimum size hint would have its text cut off.
                QVERIFY2(widget->width() >= widget->minimumSizeHint().width(),
                         qPrintable(what + QString(" %1 < %2")
                                               .arg(widget->width())
                                               .arg(widget->minimumSizeHint().width())));
                // Maps the right edge into the panel's coordinates, however deeply the widget is
                // nested. A label that starts at 200 and is 110 px wide ends at 310 and fits a 320
                // px panel; at 130 px it would end at 330 and fail.
                const int right = widget->mapTo(page.panel.get(), QPoint(widget->width(), 0)).x();
                QVERIFY2(right <= page.panel->width(), qPrintable(what));
            }
            if (!shots.isEmpty()) {
                // The name holds the width and the tab index, as in zone_panel_320_0.png, so the
                // pictures of the two runs do not overwrite each other.
                page.panel->grab().save(
                    QStringLiteral("%1/zone_panel_%2_%3.png").arg(shots).arg(width).arg(tab));
            }
        }
    }
};

DZ_TEST_MAIN(TestPropertiesPanel)
#include "tst_properties_panel.moc"
