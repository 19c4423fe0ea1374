/*
 * Builds AutoLayoutDialog from a zone written as JSON, a profile library in a temporary folder and
 * a layout manager, then selects and clicks in it without running it modally. Widgets are reached
 * by object name, so a renamed one comes back as null and the test that uses it fails. The
 * selected profile and the three button groups for grid, overlap and method feed the preview line,
 * and placing hands the same choice out through get_result. The dialog is given pointers to the
 * library and the manager, so tests declare both before it.
 */
#include "core/geometry/scale_manager.h"
#include "core/plotter/acoustic_grid_manager.h"
#include "core/plotter/auto_layout_manager.h"
#include "support/test_env.h"
#include "ui/plotter/auto_layout_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <memory>

using namespace divuzez;

namespace {

// The text has to be valid JSON, since the parse result is unwrapped without a check.
ZoneRecord zone_from(const char* text) {
    return ZoneRecord(json_io::parse(text).value());
}

// 300 × 200 pixels at the default 12 px/ft under a 10 ft ceiling: a 90°
// in-ceiling profile at "Standard" overlap gives 7.65 ft spacing, which reads
// 7.6 ft because tan(45°) is just below 1 in binary.
const char* const EXAMPLE_ZONE = R"({"name": "Example", "length": 15, "width": 20,)"
                                 R"( "ceiling_height": 10,)"
                                 R"( "points": [[0, 0], [300, 0], [300, 200], [0, 200]]})";

// An empty library in its own folder, with the given profiles added.
struct Library {
    // Neither folder is created here, so the library starts with nothing but the profiles passed
    // in, and the tests can rely on row numbers.
    explicit Library(const std::vector<SpeakerProfile>& profiles = {})
        : manager(folder.filePath("profiles"), folder.filePath("no-defaults")) {
        for (const SpeakerProfile& profile : profiles) {
            manager.add_profile(profile);
        }
    }
    // Must stay above the manager: members are built in this order and destroyed in reverse, so
    // the folder exists before its paths are handed over and is deleted after the manager is gone.
    QTemporaryDir folder;
    SpeakerProfileManager manager;
};

// Each member is given the address of the one above it, so the order matters, and a copy of this
// struct would still point into the original.
struct Layout {
    ScaleManager scale;
    AcousticGridManager acoustic{&scale};
    AutoLayoutManager manager{&acoustic};
};

QListWidget* list(const AutoLayoutDialog& dialog) {
    return dialog.findChild<QListWidget*>(QStringLiteral("profile_list"));
}

QPushButton* place(const AutoLayoutDialog& dialog) {
    return dialog.findChild<QPushButton*>(QStringLiteral("place_speakers"));
}

// Serves the option buttons, whose names combine group and value, such as "grid_hex",
// "overlap_max" or "method_centroid".
QPushButton* choice(const AutoLayoutDialog& dialog, const QString& name) {
    return dialog.findChild<QPushButton*>(name);
}

// The preview line as a reader sees it.
QString preview(const AutoLayoutDialog& dialog) {
    // The label holds rich text. Passing it through a document removes the markup, and
    // non-breaking spaces become plain ones, so expected strings can be typed normally.
    QTextDocument document;
    document.setHtml(dialog.findChild<QLabel*>(QStringLiteral("preview"))->text());
    return document.toPlainText().replace(QChar(0xA0), QChar(' '));
}

QString heading(const AutoLayoutDialog& dialog) {
    return dialog.findChild<QLabel*>(QStringLiteral("dialog_heading"))->text();
}

// Sets neither model type nor angle, so the "90° In-Ceiling" shown in the list comes from the
// defaults of a profile.
const SpeakerProfile CEILING({.name = "Ceiling 6", .manufacturer = "Acme"});
// Differs from the other profile in type and angle. Manufacturer and name form its key, "Bolt_Drop
// 8", which later tests use to remove and recognise it.
const SpeakerProfile PENDANT({.name = "Drop 8",
                              .manufacturer = "Bolt",
                              .model_type = "Pendant",
                              .dispersion_angle_h = 120.0});

} // namespace

class TestAutoLayoutDialog : public QObject {
    Q_OBJECT

private slots:
    void builds_the_form() {
        Library library({CEILING, PENDANT});
        Layout layout;
        AutoLayoutDialog dialog(zone_from(EXAMPLE_ZONE), &library.manager, &layout.manager);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Auto Layout"));
        QVERIFY(dialog.isModal());
        QVERIFY(dialog.minimumWidth() >= 420);
        QVERIFY(list(dialog)->minimumHeight() >= 140);
        QStringList entries;
        for (int row = 0; row < list(dialog)->count(); ++row) {
            entries << list(dialog)->item(row)->text();
        }
        QCOMPARE(entries, QStringList({"Acme — Ceiling 6  ·  90° In-Ceiling",
                                       "Bolt — Drop 8  ·  120.0° Pendant"}));
        QStringList captions;
        // The captions share one object name, so the expected list also pins down their number and
        // order.
        for (const QLabel* label :
             dialog.findChildren<QLabel*>(QStringLiteral("section_caption"))) {
            captions << label->text();
        }
        QCOMPARE(captions, QStringList({"SPEAKER PROFILE", "GRID PATTERN", "COVERAGE OVERLAP",
                                        "LAYOUT METHOD"}));
        // These defaults are what the first preview row below relies on when it clicks nothing.
        QVERIFY(choice(dialog, "grid_rect")->isChecked());
        QVERIFY(choice(dialog, "overlap_standard")->isChecked());
        QVERIFY(choice(dialog, "method_bbox")->isChecked());
        QCOMPARE(place(dialog)->text(), QStringLiteral("Place Speakers"));
    }

    void header_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("expected");
        // The area is the stored length times width, 15 × 20 = 300, and not that of the outline,
        // which at 12 px/ft would be about 417 ft². The invisible characters around the name are
        // Unicode isolates, which keep a right-to-left name from reordering the rest of the line.
        QTest::newRow("name and area") << EXAMPLE_ZONE << "Zone: \u2068Example\u2069  ·  300 ft²";
        QTest::newRow("no dimensions")
            << R"({"name": "Bar", "points": [[0, 0], [10, 0], [10, 10]]})"
            << "Zone: \u2068Bar\u2069";
        QTest::newRow("zero width")
            << R"({"name": "Bar", "length": 10, "width": 0, "points": [[0, 0], [10, 0], [10, 10]]})"
            << "Zone: \u2068Bar\u2069";
        // Dimensions alone are not enough: without points the area is left out, although 10 × 4
        // could be computed.
        QTest::newRow("no outline") << R"({"name": "Bar", "length": 10, "width": 4})"
                                    << "Zone: \u2068Bar\u2069";
        // One point is enough for the area to appear. 2.5 × 3 = 7.5 is shown rounded as 8, and a
        // missing name falls back to "Zone".
        QTest::newRow("no name") << R"({"length": 2.5, "width": 3, "points": [[0, 0]]})"
                                 << "Zone: \u2068Zone\u2069  ·  8 ft²";
    }

    void header() {
        QFETCH(QString, zone);
        QFETCH(QString, expected);
        Layout layout;
        // The library is null here, so the heading must not depend on having one.
        AutoLayoutDialog dialog(zone_from(qPrintable(zone)), nullptr, &layout.manager);
        QCOMPARE(heading(dialog), expected);
    }

    void preselects_the_current_profile() {
        Library library({CEILING, PENDANT});
        Layout layout;
        const ZoneRecord zone = zone_from(EXAMPLE_ZONE);
        // The very object of the library.
        const SpeakerProfile* stored = &library.manager.list_profiles()[1].second;
        AutoLayoutDialog same(zone, &library.manager, &layout.manager, stored);
        QCOMPARE(list(same)->currentRow(), 1);
        // A copy is found by its key.
        const SpeakerProfile copy = PENDANT;
        AutoLayoutDialog by_key(zone, &library.manager, &layout.manager, &copy);
        // The copy has another address than the stored profile, so comparing pointers alone would
        // leave the list without a selection.
        QCOMPARE(list(by_key)->currentRow(), 1);
        // A profile outside the library selects nothing.
        const SpeakerProfile stranger({.name = "Other"});
        AutoLayoutDialog none(zone, &library.manager, &layout.manager, &stranger);
        // Qt reports -1 when no row is current; the dialog does not fall back to the first
        // profile.
        QCOMPARE(list(none)->currentRow(), -1);
        QCOMPARE(preview(none), QStringLiteral("Select a profile to preview"));
        QVERIFY(!place(none)->isEnabled());
    }

    void previews_every_choice_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("expected");
        // The outline measures 25 by 16.7 ft. Whole spacings of 7.65 ft fit 3 times across and
        // twice down, in line with the 6 speakers here; at the 11.2 ft of the wide row it is 2 by
        // 1, in line with 2.
        QTest::newRow("square, box") << QStringList() << "Spacing: 7.6 ft  ·  Speakers: 6";
        QTest::newRow("hex, box") << QStringList{"grid_hex"} << "Spacing: 7.6 ft  ·  Speakers: 9";
        QTest::newRow("square, centroid")
            << QStringList{"method_centroid"} << "Spacing: 7.6 ft  ·  Speakers: 9";
        QTest::newRow("hex, centroid")
            << QStringList{"grid_hex", "method_centroid"} << "Spacing: 7.6 ft  ·  Speakers: 11";
        QTest::newRow("wide") << QStringList{"overlap_wide"} << "Spacing: 11.2 ft  ·  Speakers: 2";
    }

    void previews_every_choice() {
        QFETCH(QStringList, clicks);
        QFETCH(QString, expected);
        Library library({CEILING});
        Layout layout;
        AutoLayoutDialog dialog(zone_from(EXAMPLE_ZONE), &library.manager, &layout.manager);
        QCOMPARE(preview(dialog), QStringLiteral("Select a profile to preview"));
        QVERIFY(!place(dialog)->isEnabled());
        // Selecting the row is what brings up the first layout; each click after it has to refresh
        // the preview, since only the final text is compared.
        list(dialog)->setCurrentRow(0);
        for (const QString& name : clicks) {
            choice(dialog, name)->click();
        }
        QCOMPARE(preview(dialog), expected);
        QVERIFY(place(dialog)->isEnabled());
    }

    void a_zone_without_room_disables_placing_data() {
        QTest::addColumn<QString>("zone");
        // Its bounding box is 300 by 200 pixels, the same as that of the example zone, so it is
        // the narrow shape and not the extent that leaves no room.
        QTest::newRow("thin diagonal sliver")
            << R"({"ceiling_height": 10, "points": [[0, 0], [300, 200], [299, 200], [0, 1]]})";
        QTest::newRow("no outline") << R"({"name": "Empty"})";
    }

    void a_zone_without_room_disables_placing() {
        QFETCH(QString, zone);
        Library library({CEILING});
        Layout layout;
        // The profile is preselected, so the message below comes from the failed layout and not
        // from a missing selection.
        AutoLayoutDialog dialog(zone_from(qPrintable(zone)), &library.manager, &layout.manager,
                                &library.manager.list_profiles()[0].second);
        QCOMPARE(preview(dialog),
                 QStringLiteral("Could not calculate a valid layout for this configuration"));
        QVERIFY(!place(dialog)->isEnabled());
        // Qt ignores click() on a disabled button, so the dialog is not accepted and the result
        // stays empty.
        place(dialog)->click();
        QVERIFY(!dialog.get_result());
    }

    void an_empty_library_offers_nothing() {
        Library library;
        Layout layout;
        // A current profile is passed although the library lacks it; it must not be added to the
        // list or used for a preview.
        AutoLayoutDialog dialog(zone_from(EXAMPLE_ZONE), &library.manager, &layout.manager,
                                &CEILING);
        QCOMPARE(list(dialog)->count(), 0);
        QCOMPARE(preview(dialog), QStringLiteral("Select a profile to preview"));
        QVERIFY(!place(dialog)->isEnabled());
    }

    void placing_returns_the_choice() {
        Library library({CEILING, PENDANT});
        Layout layout;
        AutoLayoutDialog dialog(zone_from(EXAMPLE_ZONE), &library.manager, &layout.manager);
        list(dialog)->setCurrentRow(1);
        // Each group is moved off its default, so a result that ignored the clicks could not pass.
        // The names map to values: "grid_hex" gives "hex" and "overlap_max" gives 50.0.
        choice(dialog, "grid_hex")->click();
        choice(dialog, "overlap_max")->click();
        choice(dialog, "method_centroid")->click();
        place(dialog)->click();
        // Clicking closes the dialog with a result code even though exec() was never called.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const std::optional<AutoLayoutChoice> result = dialog.get_result();
        QVERIFY(result.has_value());
        QCOMPARE(result->profile.profile_key(), QStringLiteral("Bolt_Drop 8"));
        QCOMPARE(result->grid_type, QStringLiteral("hex"));
        QCOMPARE(result->overlap_pct, 50.0);
        QCOMPARE(result->layout_method, QStringLiteral("centroid"));
    }

    void cancel_gives_nothing() {
        Library library({CEILING});
        Layout layout;
        AutoLayoutDialog dialog(zone_from(EXAMPLE_ZONE), &library.manager, &layout.manager,
                                &CEILING);
        // A valid choice exists at this point, so the empty result below is due to cancelling
        // alone.
        QVERIFY(place(dialog)->isEnabled());
        dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.get_result());
    }

    void the_library_may_change_while_open() {
        Library library({CEILING, PENDANT});
        Layout layout;
        AutoLayoutDialog dialog(zone_from(EXAMPLE_ZONE), &library.manager, &layout.manager);
        list(dialog)->setCurrentRow(1);
        // The dialog works on the profiles it was opened with.
        library.manager.remove_profile(QStringLiteral("Bolt_Drop 8"));
        // The selected profile is the one just removed, so a dialog that kept a pointer into the
        // library instead of its own copy would read a dead object here.
        place(dialog)->click();
        QCOMPARE(dialog.get_result()->profile.name, QStringLiteral("Drop 8"));
    }
};

DZ_TEST_MAIN(TestAutoLayoutDialog)
#include "tst_auto_layout_dialog.moc"
