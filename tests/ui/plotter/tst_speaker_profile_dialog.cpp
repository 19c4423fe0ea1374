/*
 * Drives the speaker profile form through its real widgets, found by object name, and checks three
 * ways out of it: validate() for the form's own message, get_profile() for the profile it would
 * build, and the Save button for the final outcome. The same typed text feeds all three, but
 * get_profile() also answers for a form that would not pass, putting defaults where text is
 * unreadable. Slots ending in _data supply the rows for the slot with the same name less that
 * ending. The test slots build their own dialog, so no typed text carries over between them.
 */
#include "core/support/app_paths.h"
#include "support/dialog_script.h"
#include "support/test_env.h"
#include "ui/plotter/speaker_profile_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace divuzez;
using divuzez::test::DialogScript;

namespace {

// findChild searches the whole widget tree and gives null when no line edit has that object name.
// Callers use the result at once, so the names here and in the dialog have to change together.
QLineEdit* field(const SpeakerProfileDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(QLatin1String(name));
}

QCheckBox* taps_box(const SpeakerProfileDialog& dialog) {
    return dialog.findChild<QCheckBox*>(QStringLiteral("multiple_taps"));
}

// Gathering the rows into one list lets a single QCOMPARE check their number, order and text
// together.
QStringList texts(const QList<QLineEdit*>& fields) {
    QStringList result;
    for (const QLineEdit* edit : fields) {
        result << edit->text();
    }
    return result;
}

// Turns the numbers into plain doubles for comparing by value. This drops whether a number was
// stored as whole or fractional, so tests that care about that ask is_integer() themselves.
std::vector<double> values(const std::vector<ProfileNumber>& numbers) {
    return {numbers.begin(), numbers.end()};
}

// Ticks the taps box and enters `taps` as the tap rows, top to bottom.
void enter_taps(SpeakerProfileDialog& dialog, const QStringList& taps) {
    // Ticking comes first because it seeds one row when the list is empty. For {"5", "10"} the
    // seeded row is overwritten with "5", and add_tap is pressed once to make room for "10". Rows
    // left from an earlier call are reused, and surplus ones stay as they are.
    taps_box(dialog)->setChecked(true);
    for (qsizetype i = 0; i < taps.size(); ++i) {
        // The row list is asked for again on each pass, since pressing add_tap lengthens it.
        if (i >= dialog.tap_fields().size()) {
            dialog.findChild<QPushButton*>(QStringLiteral("add_tap"))->click();
        }
        dialog.tap_fields().at(i)->setText(taps.at(i));
    }
}

using Entries = QList<QPair<QString, QString>>;

} // namespace

// Qt Test runs the private slots as test functions. Where a _data slot exists, the matching slot
// runs once per row and reads the columns by name with QFETCH, so column names and fetched
// variable names must agree.
class TestSpeakerProfileDialog : public QObject {
    Q_OBJECT

private slots:
    void new_profile_starts_with_defaults() {
        SpeakerProfileDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Speaker Profile"));
        QVERIFY(dialog.isModal());
        QVERIFY(dialog.minimumWidth() >= 440);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("dialog_heading"))->text(),
                 QStringLiteral("New Speaker Profile"));
        const QStringList names{"name",         "manufacturer",  "diameter",       "sensitivity",
                                "impedance",    "frequency_low", "frequency_high", "dispersion_h",
                                "dispersion_v", "power"};
        QStringList shown;
        for (const QString& name : names) {
            // The byte array from toLatin1() is a temporary that lives until the end of this
            // statement, long enough for the lookup. Keeping its constData() pointer in a variable
            // would leave it dangling.
            shown << field(dialog, name.toLatin1().constData())->text();
        }
        QCOMPARE(shown, QStringList({"", "Generic", "6.0", "89.0", "8.0", "80", "20000", "90.0",
                                     "90.0", "30.0"}));
        auto* type = dialog.findChild<QComboBox*>(QStringLiteral("model_type"));
        QCOMPARE(type->currentText(), QStringLiteral("In-Ceiling"));
        QCOMPARE(type->count(), 2);
        QVERIFY(!taps_box(dialog)->isChecked());
        // Tap rows are made on demand, so a new form with the box unticked has none, not even
        // hidden ones.
        QVERIFY(dialog.tap_fields().isEmpty());
        auto* save = dialog.findChild<QPushButton*>(QStringLiteral("save_profile"));
        QCOMPARE(save->text(), QStringLiteral("Save Profile"));
        QVERIFY(save->isDefault());
        // The type box's arrow is the shipped image.
        const QString arrow = app_paths::data_dir() + QStringLiteral("/resources/arrow_down.svg");
        QVERIFY(QFileInfo::exists(arrow));
        QVERIFY(dialog.styleSheet().contains(arrow));
    }

    void entry_filters_refuse_letters_and_minus() {
        SpeakerProfileDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* sensitivity = field(dialog, "sensitivity");
        sensitivity->clear();
        sensitivity->setFocus();
        // Key presses go through the field's input filter, unlike setText(). Here "-" and "a" are
        // refused, and so is the third 5 because two decimals are the limit: "-9a1.555" ends up as
        // "91.55".
        QTest::keyClicks(sensitivity, QStringLiteral("-9a1.555"));
        QCOMPARE(sensitivity->text(), QStringLiteral("91.55"));
    }

    void validation_data() {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QStringList>("taps"); // empty: single power value
        QTest::addColumn<QString>("form_message");
        QTest::addColumn<QString>("save_message"); // empty: saved

        const Entries named{{"name", "Ceiling 6"}};
        // Copies the valid base entry and appends the extras, so a row differs from a passing form
        // only in the fields it lists. Entries are applied in order, so a repeated field would end
        // with its last text.
        const auto with = [&](Entries extra) {
            Entries entries = named;
            entries += extra;
            return entries;
        };
        QTest::newRow("valid") << named << QStringList() << QString() << QString();
        QTest::newRow("valid taps") << named << QStringList{"7.5", "15"} << QString() << QString();
        // Blank text counts as missing, so spaces alone do not satisfy a required field.
        QTest::newRow("name of spaces")
            << Entries{{"name", "   "}} << QStringList() << "Speaker name is required"
            << "Speaker name is required";
        QTest::newRow("manufacturer empty")
            << with({{"manufacturer", " "}}) << QStringList() << "Manufacturer is required"
            << "Manufacturer is required";
        QTest::newRow("sensitivity empty")
            << with({{"sensitivity", ""}}) << QStringList() << "Sensitivity must be a number"
            << "Sensitivity must be a number";
        // 69.9 lies just under the lower limit of 70, while the next row uses 110 itself to show
        // that the upper limit is included.
        QTest::newRow("sensitivity 69.9") << with({{"sensitivity", "69.9"}}) << QStringList()
                                          << "Sensitivity must be between 70 and 110 dB"
                                          << "Sensitivity must be between 70 and 110 dB";
        QTest::newRow("sensitivity 110 passes")
            << with({{"sensitivity", "110"}}) << QStringList() << QString() << QString();
        QTest::newRow("frequency text") << with({{"frequency_low", "low"}}) << QStringList()
                                        << "Frequency range values must be numbers"
                                        << "Frequency range values must be numbers";
        QTest::newRow("frequency reversed")
            << with({{"frequency_low", "20000"}, {"frequency_high", "80"}}) << QStringList()
            << "Low frequency must be less than high frequency"
            << "Low frequency must be less than high frequency";
        QTest::newRow("tap not a number")
            << named << QStringList{"5", "."} << "All power tap values must be numbers"
            << "All power tap values must be numbers";
        // Both rows are bad, yet one message is expected. The 0 in the first row is reported
        // before the "x" below it, which pins the check to going row by row from the top.
        QTest::newRow("tap zero") << named << QStringList{"0", "x"}
                                  << "Power tap values must be greater than 0"
                                  << "Power tap values must be greater than 0";
        QTest::newRow("power empty")
            << with({{"power", ""}}) << QStringList() << "Power must be a number"
            << "Power must be a number";
        QTest::newRow("power zero")
            << with({{"power", "0"}}) << QStringList() << "Power must be greater than 0"
            << "Power must be greater than 0";
        // Ranges the form leaves to the library are still caught on saving.
        QTest::newRow("dispersion 200")
            << with({{"dispersion_h", "200"}}) << QStringList() << QString()
            << "Horizontal dispersion angle must be between 30 and 180 degrees";
        QTest::newRow("huge tap") << named << QStringList{"5", "5000"} << QString()
                                  << "Power tap 5000.0W is outside valid range (1-1000W)";
        // A single power value becomes the profile's one tap, so its range message speaks of a
        // power tap although the box is not ticked.
        QTest::newRow("tiny power") << with({{"power", "0.5"}}) << QStringList() << QString()
                                    << "Power tap 0.5W is outside valid range (1-1000W)";
        QTest::newRow("diameter 1.5") << with({{"diameter", "1.5"}}) << QStringList() << QString()
                                      << "Speaker diameter must be between 2 and 24 inches";
    }

    void validation() {
        QFETCH(Entries, entries);
        QFETCH(QStringList, taps);
        QFETCH(QString, form_message);
        QFETCH(QString, save_message);
        // Declared before the dialog so that it is still in place while the dialog is destroyed.
        DialogScript dialogs;
        SpeakerProfileDialog dialog;
        dialog.show();
        for (const auto& [name, text] : entries) {
            // setText() is not held back by an input filter, so rows can hold text such as "low"
            // that could not be typed. This is how the checks behind the filter get exercised.
            field(dialog, name.toLatin1().constData())->setText(text);
        }
        // Without taps the box stays unticked and the form works from the single power field.
        if (!taps.isEmpty()) {
            enter_taps(dialog, taps);
        }

        // validate() is tried on its own first, because the Save button also runs the library's
        // range checks. For "dispersion 200" it passes here with an empty message, and the refusal
        // comes only after the click below.
        const auto [valid, message] = dialog.validate();
        QCOMPARE(valid, form_message.isEmpty());
        QCOMPARE(message, form_message);

        // The answer has to be queued before the click, because the error message is modal and
        // click() does not return until it is closed. In passing rows no message appears and the
        // answer goes unused.
        dialogs.answer("OK");
        dialog.findChild<QPushButton*>(QStringLiteral("save_profile"))->click();
        if (save_message.isEmpty()) {
            QVERIFY(dialogs.seen().isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            return;
        }
        QCOMPARE(dialogs.titles(), QStringList({"Validation Error"}));
        QCOMPARE(dialogs.seen().first().message, save_message);
        QCOMPARE(dialogs.seen().first().glyph.isEmpty(), false);
        // The form stays open with everything the user typed.
        QVERIFY(dialog.isVisible());
        // Rejected is also the value a QDialog starts with, so this shows only that the form was
        // not accepted. The visibility check above is what proves it is still open.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        for (const auto& [name, text] : entries) {
            QCOMPARE(field(dialog, name.toLatin1().constData())->text(), text);
        }
        QCOMPARE(texts(dialog.tap_fields()), taps);
    }

    void taps_are_sorted_and_rate_the_profile() {
        SpeakerProfileDialog dialog;
        field(dialog, "name")->setText(QStringLiteral("Ceiling 6"));
        // The taps are entered out of order on purpose: 15, 5, 10 must come back as 5, 10, 15,
        // with the largest, 15, as the power rating.
        enter_taps(dialog, {"15", "5", "10"});
        const SpeakerProfile profile = dialog.get_profile();
        QCOMPARE(values(profile.power_taps), std::vector<double>({5.0, 10.0, 15.0}));
        QCOMPARE(profile.power_rating.value(), 15.0);
        // Typed taps are stored as fractional numbers even when the text has no decimal point, as
        // with the "5" that ends up in front.
        QVERIFY(!profile.power_taps.front().is_integer());
    }

    void unreadable_taps_are_skipped_and_none_gives_30() {
        SpeakerProfileDialog dialog;
        enter_taps(dialog, {".", "", "2.5"});
        QCOMPARE(values(dialog.get_profile().power_taps), std::vector<double>({2.5}));
        // The box is already ticked and three rows exist, so this call overwrites them in place.
        // With the 2.5 gone nothing readable is left, and a single 30 W tap stands in.
        enter_taps(dialog, {".", "", ""});
        QCOMPARE(values(dialog.get_profile().power_taps), std::vector<double>({30.0}));
    }

    void ticking_the_box_seeds_one_row_data() {
        QTest::addColumn<QString>("single");
        QTest::addColumn<QString>("seeded");
        QTest::newRow("number") << "7.5"
                                << "7.5";
        // The seeded row copies the single power text when it reads as a number. Empty text or a
        // lone "." does not, so the row starts at "30.0" instead.
        QTest::newRow("empty") << ""
                               << "30.0";
        QTest::newRow("half typed") << "."
                                    << "30.0";
    }

    void ticking_the_box_seeds_one_row() {
        QFETCH(QString, single);
        QFETCH(QString, seeded);
        SpeakerProfileDialog dialog;
        // Child widgets count as visible only when their window is shown, so the isVisible()
        // checks below depend on this call.
        dialog.show();
        field(dialog, "power")->setText(single);
        taps_box(dialog)->setChecked(true);
        QCOMPARE(texts(dialog.tap_fields()), QStringList({seeded}));
        QVERIFY(!field(dialog, "power")->isVisible());
        QVERIFY(dialog.tap_fields().first()->isVisible());
        // Ticking again after the list has rows adds none.
        taps_box(dialog)->setChecked(false);
        taps_box(dialog)->setChecked(true);
        QCOMPARE(dialog.tap_fields().size(), 1);
    }

    void unticking_the_box_uses_the_single_power() {
        SpeakerProfileDialog dialog;
        dialog.show();
        field(dialog, "power")->setText(QStringLiteral("20"));
        enter_taps(dialog, {"5", "10", "15"});
        // Unticking hides the rows without emptying them. get_profile() goes by the box and not by
        // the rows, so it returns the 20 from the power field while 5, 10 and 15 wait for the next
        // tick.
        taps_box(dialog)->setChecked(false);
        QVERIFY(field(dialog, "power")->isVisible());
        QVERIFY(!dialog.tap_fields().first()->isVisible());
        QCOMPARE(texts(dialog.tap_fields()), QStringList({"5", "10", "15"}));
        QCOMPARE(values(dialog.get_profile().power_taps), std::vector<double>({20.0}));
    }

    void add_and_remove_tap_rows() {
        SpeakerProfileDialog dialog;
        dialog.show();
        // The focus check further down needs a window that is really on screen, not just one asked
        // to show.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        enter_taps(dialog, {"5", "10"});
        dialog.findChild<QPushButton*>(QStringLiteral("add_tap"))->click();
        QCOMPARE(texts(dialog.tap_fields()), QStringList({"5", "10", ""}));
        QVERIFY(dialog.tap_fields().last()->hasFocus());
        QCOMPARE(dialog.tap_fields().last()->placeholderText(), QStringLiteral("e.g. 7.5"));

        // A row's edit and its remove button share one parent widget. All the remove buttons carry
        // the same object name, so the search starts from the row; starting from the dialog could
        // find another row's button.
        QWidget* first_row = dialog.tap_fields().first()->parentWidget();
        auto* remove = first_row->findChild<QPushButton*>(QStringLiteral("remove_tap"));
        QCOMPARE(remove->text(), QStringLiteral("×"));
        QCOMPARE(remove->toolTip(), QStringLiteral("Remove this tap"));
        // The row leaves the form with this click, so first_row and remove must not be used after
        // it.
        remove->click();
        QCOMPARE(texts(dialog.tap_fields()), QStringList({"10", ""}));

        // Removing every row leaves the box ticked with nothing to save.
        for (QLineEdit* tap : dialog.tap_fields()) {
            tap->parentWidget()->findChild<QPushButton*>(QStringLiteral("remove_tap"))->click();
        }
        // A new form has an empty name, which is a fault too. Filling it leaves the missing taps
        // as the one thing to report.
        field(dialog, "name")->setText(QStringLiteral("Ceiling 6"));
        QCOMPARE(dialog.validate().second, QStringLiteral("Add at least one power tap"));
    }

    void editing_fills_the_form_data() {
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("power");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("several taps")
            << QList<int>{15, 5, 10} << true << "15" << QStringList{"15", "5", "10"};
        // A lone tap goes into the single power field and leaves the box unticked. The text is
        // "40" and not "40.0" because the tap was stored as a whole number.
        QTest::newRow("one tap") << QList<int>{40} << false << "40" << QStringList();
        QTest::newRow("no taps") << QList<int>{} << false << "30.0" << QStringList();
    }

    void editing_fills_the_form() {
        QFETCH(QList<int>, taps);
        QFETCH(bool, ticked);
        QFETCH(QString, power);
        QFETCH(QStringList, rows);
        std::vector<ProfileNumber> tap_numbers;
        for (int tap : taps) {
            tap_numbers.emplace_back(tap);
        }
        // Whole and fractional numbers are mixed to show that the form keeps the way they were
        // stored: 91 appears as "91" but 120.0 as "120.0". The vertical dispersion is not given,
        // so the field shows the profile's own default, "90".
        const SpeakerProfile profile({.name = "Pendant 8",
                                      .manufacturer = "Acme",
                                      .model_type = "Surface",
                                      .sensitivity = 91,
                                      .power_taps = tap_numbers,
                                      .frequency_range = {55.5, 18000},
                                      .dispersion_angle_h = 120.0,
                                      .diameter = 8.0});
        SpeakerProfileDialog dialog(nullptr, &profile);
        QVERIFY(dialog.is_edit_mode());
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("dialog_heading"))->text(),
                 QStringLiteral("Edit Speaker Profile"));
        QCOMPARE(field(dialog, "name")->text(), QStringLiteral("Pendant 8"));
        QCOMPARE(field(dialog, "manufacturer")->text(), QStringLiteral("Acme"));
        // A type the form does not offer leaves "In-Ceiling".
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("model_type"))->currentText(),
                 QStringLiteral("In-Ceiling"));
        QCOMPARE(field(dialog, "sensitivity")->text(), QStringLiteral("91"));
        QCOMPARE(field(dialog, "frequency_low")->text(), QStringLiteral("55.5"));
        QCOMPARE(field(dialog, "dispersion_h")->text(), QStringLiteral("120.0"));
        QCOMPARE(field(dialog, "dispersion_v")->text(), QStringLiteral("90"));
        QCOMPARE(field(dialog, "diameter")->text(), QStringLiteral("8.0"));
        QCOMPARE(taps_box(dialog)->isChecked(), ticked);
        QCOMPARE(field(dialog, "power")->text(), power);
        QCOMPARE(texts(dialog.tap_fields()), rows);
    }

    void frequencies_are_cut_to_whole_hertz_data() {
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<double>("expected_low");
        QTest::addColumn<double>("expected_high");
        // Fractions are cut off, not rounded: 19999.9 becomes 19999, where rounding would give
        // 20000.
        QTest::newRow("fractions") << "80.7"
                                   << "19999.9" << 80.0 << 19999.0;
        QTest::newRow("unreadable falls back") << "80"
                                               << "" << 80.0 << 20000.0;
        // 1e300 is far beyond any integer type, so cutting it by way of an integer conversion
        // would not work. It has to come through unchanged.
        QTest::newRow("huge stays finite") << "1"
                                           << "1e300" << 1.0 << 1e300;
    }

    void frequencies_are_cut_to_whole_hertz() {
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(double, expected_low);
        QFETCH(double, expected_high);
        SpeakerProfileDialog dialog;
        field(dialog, "frequency_low")->setText(low);
        field(dialog, "frequency_high")->setText(high);
        const FrequencyRange range = dialog.get_profile().frequency_range;
        QCOMPARE(range.low.value(), expected_low);
        QCOMPARE(range.high.value(), expected_high);
        QVERIFY(range.low.is_integer());
    }

    void edited_profile_is_built_fresh() {
        // The old profile gets a date, a source, frequency data and a directivity factor that the
        // form has no fields for. The checks below show that none of them survives into the built
        // profile.
        SpeakerProfile profile({.name = "Old", .directivity_factor = 3.0});
        profile.metadata["created_date"] = "2020-01-01";
        profile.metadata["source"] = "factory";
        profile.frequency_data = Json::object({{"125", 1.5}});
        SpeakerProfileDialog dialog(nullptr, &profile);
        field(dialog, "name")->setText(QStringLiteral("  New name "));
        field(dialog, "manufacturer")->setText(QStringLiteral(" Acme"));
        // An emptied diameter does not keep the old profile's value; get_profile() falls back to
        // 6.0.
        field(dialog, "diameter")->setText(QString());
        dialog.findChild<QComboBox*>(QStringLiteral("model_type"))->setCurrentText("Pendant");

        const SpeakerProfile built = dialog.get_profile();
        QCOMPARE(built.name, QStringLiteral("New name"));
        QCOMPARE(built.manufacturer, QStringLiteral("Acme"));
        QCOMPARE(built.model_type, QStringLiteral("Pendant"));
        QCOMPARE(built.diameter.value(), 6.0);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // value() with a default returns "" for a missing key, so a lost entry fails the
        // comparison instead of throwing.
        QCOMPARE(QString::fromStdString(built.metadata.value("created_date", "")), today);
        QCOMPARE(QString::fromStdString(built.metadata.value("source", "")),
                 QStringLiteral("custom"));
        QVERIFY(built.frequency_data.empty());
        // A factor carried over would give a difference of 0, so a gap above 1.0 shows it was
        // worked out anew without fixing the exact result.
        QCOMPARE_GT(std::abs(built.directivity_factor.value() - 3.0), 1.0); // recomputed
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp and not in a
// header.
DZ_TEST_MAIN(TestSpeakerProfileDialog)
#include "tst_speaker_profile_dialog.moc"
