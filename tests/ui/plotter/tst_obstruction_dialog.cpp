/*
 * Exercises the dialog that picks an obstruction type and a radius. The widgets are found by
 * object name and driven directly, without running the dialog's own event loop. Choosing a type
 * sets its description and a default size in feet, and accepting turns the size into a radius in
 * inches. Leaving in another way must give no result.
 */
#include "support/test_env.h"
#include "ui/plotter/obstruction_dialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

using namespace divuzez;

namespace {

// The three helpers look widgets up by object name, so these names are part of what the tests
// depend on.
QComboBox* type_box(const ObstructionDialog& dialog) {
    return dialog.findChild<QComboBox*>(QStringLiteral("obstruction_type"));
}

QDoubleSpinBox* size_box(const ObstructionDialog& dialog) {
    return dialog.findChild<QDoubleSpinBox*>(QStringLiteral("radius_ft"));
}

QPushButton* start_button(const ObstructionDialog& dialog) {
    return dialog.findChild<QPushButton*>(QStringLiteral("start_placing"));
}

} // namespace

class TestObstructionDialog : public QObject {
    Q_OBJECT

private slots:
    void starts_with_a_column() {
        ObstructionDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Place Obstruction"));
        QVERIFY(dialog.isModal());
        QVERIFY(dialog.minimumWidth() >= 360);
        // The list is compared in order, and Column has to come first because it is the type the
        // dialog starts with.
        QStringList types;
        for (int i = 0; i < type_box(dialog)->count(); ++i) {
            types << type_box(dialog)->itemText(i);
        }
        QCOMPARE(types,
                 QStringList({"Column", "Light", "HVAC", "Beam", "Fire Sprinkler", "Other"}));
        QDoubleSpinBox* size = size_box(dialog);
        QCOMPARE(size->value(), 1.0);
        QCOMPARE(size->minimum(), 0.1);
        QCOMPARE(size->maximum(), 20.0);
        QCOMPARE(size->singleStep(), 0.5);
        QCOMPARE(size->decimals(), 1);
        QCOMPARE(size->suffix(), QStringLiteral(" ft"));
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            labels << label->text();
        }
        QVERIFY(labels.contains("OBSTRUCTION TYPE"));
        QVERIFY(labels.contains("SIZE (radius in feet)"));
        QVERIFY(labels.contains("Structural column or pillar"));
        QVERIFY(labels.contains(
            "Click on the floor plan to stamp-place. Press Escape or click Place again to stop."));
        QCOMPARE(start_button(dialog)->text(), QStringLiteral("Start Placing"));
        QVERIFY(start_button(dialog)->isDefault());
        // There is no result before the dialog is accepted, even though the start values would
        // already make a valid choice.
        QVERIFY(!dialog.get_result());
    }

    // The radius in inches is the default size times 12: 0.5 ft gives 6.0, 1.3 ft gives 15.6 and
    // 0.2 ft gives 2.4.
    void each_type_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("description");
        QTest::addColumn<double>("initial_ft");
        QTest::addColumn<double>("radius_inches");
        QTest::newRow("column") << "Column"
                                << "Structural column or pillar" << 1.0 << 12.0;
        QTest::newRow("light") << "Light"
                               << "Ceiling light fixture" << 0.5 << 6.0;
        QTest::newRow("hvac") << "HVAC"
                              << "HVAC diffuser or vent" << 1.3 << 15.6;
        QTest::newRow("beam") << "Beam"
                              << "Overhead structural beam" << 1.0 << 12.0;
        QTest::newRow("sprinkler") << "Fire Sprinkler"
                                   << "Fire sprinkler head" << 0.2 << 2.4;
        QTest::newRow("other") << "Other"
                               << "Custom ceiling obstruction" << 2.0 << 24.0;
    }

    void each_type() {
        QFETCH(QString, type);
        QFETCH(QString, description);
        QFETCH(double, initial_ft);
        QFETCH(double, radius_inches);
        ObstructionDialog dialog;
        // Start from another size so the type change visibly resets it.
        size_box(dialog)->setValue(7.5);
        type_box(dialog)->setCurrentText(type);
        // Column is already current, so setting its text changes nothing and the size would stay
        // at 7.5. Going to index 1 and back makes two real changes, and the second one brings the
        // default of 1.0 ft.
        if (type == QStringLiteral("Column")) {
            type_box(dialog)->setCurrentIndex(1);
            type_box(dialog)->setCurrentIndex(0);
        }
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("type_description"))->text(),
                 description);
        QCOMPARE(size_box(dialog)->value(), initial_ft);

        // Clicking the button accepts the dialog at once, so the result can be read straight after
        // it.
        start_button(dialog)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const std::optional<ObstructionChoice> choice = dialog.get_result();
        QVERIFY(choice.has_value());
        QCOMPARE(choice->type, type);
        QCOMPARE(choice->radius_inches, radius_inches); // exact, no binary noise
    }

    // The order matters: choosing a type resets the size, so the size is typed after the type.
    // Beam alone would give 1.0 ft and 12 inches, while the typed 2.5 ft gives 2.5 * 12 = 30.
    void a_typed_size_wins() {
        ObstructionDialog dialog;
        type_box(dialog)->setCurrentText(QStringLiteral("Beam"));
        size_box(dialog)->setValue(2.5);
        start_button(dialog)->click();
        QCOMPARE(dialog.get_result()->radius_inches, 30.0);
    }

    void cancel_and_escape_give_nothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel") << false;
        QTest::newRow("escape") << true;
    }

    void cancel_and_escape_give_nothing() {
        QFETCH(bool, escape);
        ObstructionDialog dialog;
        // The dialog has to be on screen first. Otherwise the later check that it is no longer
        // visible would pass without anything having closed it.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A changed type makes sure that a choice already made is dropped on the way out.
        type_box(dialog)->setCurrentText(QStringLiteral("Light"));
        if (escape) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        }
        QVERIFY(!dialog.isVisible());
        // Both ways out must end as a rejection, which callers can tell from an accepted dialog by
        // the empty result.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.get_result());
    }
};

DZ_TEST_MAIN(TestObstructionDialog)
#include "tst_obstruction_dialog.moc"
