/*
 * Drives a ZoneCreationDialog through its child widgets, found by object name, and checks what it
 * shows, refuses and returns. Qt Test runs the private slots as tests, and a slot ending in _data
 * fills a table whose rows reach the slot of the same base name through QFETCH. Each test builds
 * its own dialog, so no entered values carry over. Tests that check visibility or focus show the
 * dialog first, while the rest read the widgets unshown. Where a message box may appear, its
 * answer is queued in a DialogScript before the click that raises it.
 */
#include "support/dialog_script.h"
#include "support/test_env.h"
#include "ui/zone_panel/zone_creation_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace divuzez;
using divuzez::test::DialogScript;

namespace {

// The object names are part of what these tests rely on: findChild gives null when no QLineEdit
// has the name, and callers dereference the result directly.
QLineEdit* field(const ZoneCreationDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(QLatin1String(name));
}

// click() runs directly connected slots before it returns, so callers can check the outcome on the
// next line.
void click_add(const ZoneCreationDialog& dialog) {
    dialog.findChild<QPushButton*>(QStringLiteral("add_zone"))->click();
}

} // namespace

class TestZoneCreationDialog : public QObject {
    Q_OBJECT

private slots:
    void starts_with_defaults() {
        ZoneCreationDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Zone"));
        QVERIFY(dialog.isModal());
        QVERIFY(!dialog.isSizeGripEnabled());
        QVERIFY(dialog.minimumWidth() >= 420);
        QVERIFY(field(dialog, "zone_name")->text().isEmpty());
        QCOMPARE(field(dialog, "zone_name")->placeholderText(), QStringLiteral("e.g., Main Hall"));
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("environment"))->currentText(),
                 QStringLiteral("Indoor"));
        QCOMPARE(field(dialog, "length")->text(), QStringLiteral("10.00"));
        QCOMPARE(field(dialog, "width")->text(), QStringLiteral("10.00"));
        QCOMPARE(field(dialog, "ceiling_height")->text(), QStringLiteral("9.00"));
        QCOMPARE(field(dialog, "target_spl")->text(), QStringLiteral("85.00"));
        // Comparing the whole list fixes the captions, their order among the dialog's children and
        // the absence of further push buttons.
        QStringList buttons;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            buttons << button->text();
        }
        QCOMPARE(buttons, QStringList({"Cancel", "Add Zone"}));
        // The default button is the one that Enter triggers in a dialog.
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("add_zone"))->isDefault());
    }

    void validation_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("warning");
        // An empty warning marks the row that must be accepted; it also shows that a whole number
        // such as 8 passes without decimals.
        QTest::newRow("valid") << "Hall"
                               << "10.00"
                               << "8" << QString();
        // A name made of spaces counts as missing, so testing the raw text for emptiness would not
        // be enough.
        QTest::newRow("name of spaces") << "   "
                                        << "10"
                                        << "10"
                                        << "Missing Name";
        QTest::newRow("zero length") << "Hall"
                                     << "0"
                                     << "10"
                                     << "Invalid Dimensions";
        QTest::newRow("empty width") << "Hall"
                                     << "10"
                                     << ""
                                     << "Invalid Dimensions";
        // A lone point is text without a numeric value, and it must end in the same warning as
        // zero.
        QTest::newRow("lone point") << "Hall"
                                    << "."
                                    << "10"
                                    << "Invalid Dimensions";
        // All three fields are wrong here, yet just the name warning may appear, which fixes the
        // order of the checks.
        QTest::newRow("name checked first") << ""
                                            << "0"
                                            << "0"
                                            << "Missing Name";
    }

    void validation() {
        QFETCH(QString, name);
        QFETCH(QString, length);
        QFETCH(QString, width);
        QFETCH(QString, warning);
        DialogScript dialogs;
        ZoneCreationDialog dialog;
        // The window has to be on screen before the later isVisible and hasFocus checks can mean
        // anything.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // setText bypasses a line edit's validator, so the rows reach the check made on Add even
        // with text that could not be typed.
        field(dialog, "zone_name")->setText(name);
        field(dialog, "length")->setText(length);
        field(dialog, "width")->setText(width);
        // Focus starts away from the name field, so finding it there after a missing name proves
        // that the dialog moved it.
        field(dialog, "length")->setFocus();
        // Queued for every row, but the valid row must leave it unused, which the empty seen()
        // list confirms.
        dialogs.answer("OK");
        click_add(dialog);
        if (warning.isEmpty()) {
            QVERIFY(dialogs.seen().isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            return;
        }
        QCOMPARE(dialogs.titles(), QStringList({warning}));
        QVERIFY(dialog.isVisible());
        // A fresh QDialog already has the result Rejected, so it is the visibility check above
        // that shows the dialog stayed open.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        if (warning == "Missing Name") {
            QCOMPARE(dialogs.seen().first().message, QStringLiteral("Please enter a zone name."));
            QVERIFY(field(dialog, "zone_name")->hasFocus());
        } else {
            QCOMPARE(dialogs.seen().first().message,
                     QStringLiteral("Length and Width must be greater than zero."));
        }
    }

    void zone_data_data() {
        QTest::addColumn<bool>("outdoor");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("ceiling");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("indoor defaults")
            << false << "10.00"
            << "9.00"
            << "85.00"
            << R"({"name":"Main Hall","room_name":"","environment_type":"enclosed","target_spl":85.0,"length":10.0,"width":8.0,"area":80.0,"ceiling_height":9.0})";
        // Empty text falls back to 9.0 for the ceiling and 85.0 for the SPL, and the area is 12.5
        // * 8 = 100.0.
        QTest::newRow("indoor, empty SPL and ceiling fall back")
            << false << "12.5"
            << ""
            << ""
            << R"({"name":"Main Hall","room_name":"","environment_type":"enclosed","target_spl":85.0,"length":12.5,"width":8.0,"area":100.0,"ceiling_height":9.0})";
        // A ceiling of 12 is entered, but the key must be absent from the outdoor result rather
        // than zero or null.
        QTest::newRow("outdoor has no ceiling height")
            << true << "20"
            << "12"
            << "100"
            << R"({"name":"Main Hall","room_name":"","environment_type":"outdoor","target_spl":100.0,"length":20.0,"width":8.0,"area":160.0})";
    }

    void zone_data() {
        QFETCH(bool, outdoor);
        QFETCH(QString, length);
        QFETCH(QString, ceiling);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        ZoneCreationDialog dialog;
        // The surrounding spaces must be gone in the result, where the name is "Main Hall".
        field(dialog, "zone_name")->setText(QStringLiteral("  Main Hall "));
        dialog.findChild<QComboBox*>(QStringLiteral("environment"))
            ->setCurrentIndex(outdoor ? 1 : 0);
        field(dialog, "length")->setText(length);
        field(dialog, "width")->setText(QStringLiteral("8"));
        field(dialog, "ceiling_height")->setText(ceiling);
        field(dialog, "target_spl")->setText(target);
        // Comparing the dumped text also checks key order and number form, for example 10.0 rather
        // than 10. The data is read without the dialog being shown or accepted.
        QCOMPARE(QString::fromStdString(dialog.get_zone_data().dump()), expected);
    }

    void number_fields_accept_only_plain_decimals_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("two decimals") << "12.34"
                                      << "12.34";
        QTest::newRow("third decimal refused") << "1.234"
                                               << "1.23";
        QTest::newRow("minus refused") << "-5"
                                       << "5";
        // A refused key is dropped and typing goes on: "1" stays, the comma is ignored and "5" is
        // appended, giving "15".
        QTest::newRow("comma refused") << "1,5"
                                       << "15";
        QTest::newRow("letters refused") << "2e3"
                                         << "23";
    }

    void number_fields_accept_only_plain_decimals() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        ZoneCreationDialog dialog;
        QLineEdit* length = field(dialog, "length");
        // The field starts with "10.00", so without clearing it the typed keys would be added to
        // that text.
        length->clear();
        // Key events are needed here because, unlike setText, they pass through the field's input
        // checks one character at a time.
        QTest::keyClicks(length, typed);
        QCOMPARE(length->text(), kept);
    }

    void ceiling_height_only_for_indoor() {
        ZoneCreationDialog dialog;
        dialog.show();
        // isVisible() is true only when the parents are shown as well, so the first check below
        // needs the dialog on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* environment = dialog.findChild<QComboBox*>(QStringLiteral("environment"));
        QVERIFY(field(dialog, "ceiling_height")->isVisible());
        environment->setCurrentText(QStringLiteral("Outdoor"));
        QVERIFY(!field(dialog, "ceiling_height")->isVisible());
        // Switching back shows that the field is restored, not just hidden once.
        environment->setCurrentText(QStringLiteral("Indoor"));
        QVERIFY(field(dialog, "ceiling_height")->isVisible());
    }

    void cancel_rejects() {
        ZoneCreationDialog dialog;
        dialog.show();
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("Cancel")) {
                button->click();
            }
        }
        QVERIFY(!dialog.isVisible());
        // Rejected is also the initial result, so this check has to go together with the one that
        // the dialog has closed.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

// The .moc include after this line supplies the meta-object code that a Q_OBJECT class defined in
// a source file needs to link.
DZ_TEST_MAIN(TestZoneCreationDialog)
#include "tst_zone_creation_dialog.moc"
