/*
 * Checks three rows of exclusive buttons that choose the grid pattern, the overlap and the layout
 * method. Buttons are found by object name under a host widget and clicked, and the chosen values
 * are read back through the getters. A table of clicks shows that one choice leaves the other two
 * alone.
 */
#include "support/test_env.h"
#include "ui/plotter/layout_choice_buttons.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>

using namespace divuzez;

namespace {

// Searches the whole tree below the host. The result is null for an unknown name and the callers
// use it directly, so the names here must match those the buttons carry.
QPushButton* button(const QWidget& host, const QString& name) {
    return host.findChild<QPushButton*>(name);
}

// The texts come in child order, so comparing the lists also checks the order of the buttons in a
// row.
QStringList texts(const QWidget* row) {
    QStringList result;
    for (const QPushButton* push : row->findChildren<QPushButton*>()) {
        result << push->text();
    }
    return result;
}

} // namespace

class TestLayoutChoiceButtons : public QObject {
    Q_OBJECT

private slots:
    void rows_and_start_values() {
        QWidget host;
        LayoutChoiceButtons choices(&host);
        QCOMPARE(texts(choices.pattern_row()), QStringList({"⊞ Rect", "⬡ Hex"}));
        QCOMPARE(texts(choices.overlap_row()),
                 QStringList({"Wide", "Minimal", "Standard", "Dense", "Max"}));
        QCOMPARE(texts(choices.method_row()), QStringList({"Standard", "Shape-Aware"}));
        QCOMPARE(choices.grid_type(), QStringLiteral("rect"));
        QCOMPARE(choices.overlap_pct(), 15.0);
        QCOMPARE(choices.layout_method(), QStringLiteral("bbox"));
        // This is the button behind the 15 percent start value.
        QVERIFY(button(host, "overlap_standard")->isChecked());
        QVERIFY(choices.pattern_row()->parentWidget() == &host);
    }

    // Qt Test runs this slot first and then calls clicks_choose() once per row. Each row names the
    // button to click and the full state expected afterwards, so the two untouched values stay at
    // rect, 15 or bbox.
    void clicks_choose_data() {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("grid_type");
        QTest::addColumn<double>("overlap");
        QTest::addColumn<QString>("method");
        QTest::newRow("hex") << "grid_hex"
                             << "hex" << 15.0 << "bbox";
        // A negative overlap is valid: Wide gives -25, while Minimal gives 0.
        QTest::newRow("wide") << "overlap_wide"
                              << "rect" << -25.0 << "bbox";
        QTest::newRow("minimal") << "overlap_minimal"
                                 << "rect" << 0.0 << "bbox";
        QTest::newRow("dense") << "overlap_dense"
                               << "rect" << 25.0 << "bbox";
        QTest::newRow("max") << "overlap_max"
                             << "rect" << 50.0 << "bbox";
        // Clicking the button that is already on must not switch it off, yet it still counts as
        // one change.
        QTest::newRow("standard again stays on") << "overlap_standard"
                                                 << "rect" << 15.0 << "bbox";
        QTest::newRow("shape-aware") << "method_centroid"
                                     << "rect" << 15.0 << "centroid";
    }

    void clicks_choose() {
        QFETCH(QString, clicked);
        QFETCH(QString, grid_type);
        QFETCH(double, overlap);
        QFETCH(QString, method);
        QWidget host;
        LayoutChoiceButtons choices(&host);
        // The spy is attached after construction, so it counts what the click causes and nothing
        // from the set-up.
        QSignalSpy changed(&choices, &LayoutChoiceButtons::changed);
        button(host, clicked)->click();
        // A click on hex turns one button on and another off, but must be reported once.
        QCOMPARE(changed.size(), 1);
        QVERIFY(button(host, clicked)->isChecked());
        QCOMPARE(choices.grid_type(), grid_type);
        QCOMPARE(choices.overlap_pct(), overlap);
        QCOMPARE(choices.layout_method(), method);
        // Exactly one button of each row is on.
        for (const QWidget* row :
             {choices.pattern_row(), choices.overlap_row(), choices.method_row()}) {
            // Counting catches both a row with two buttons on and a row with none, which the check
            // of the clicked button alone would not.
            int on = 0;
            for (const QPushButton* push : row->findChildren<QPushButton*>()) {
                on += push->isChecked() ? 1 : 0;
            }
            QCOMPARE(on, 1);
        }
    }

    // Starts from rect, so the second click has to win the row back and release hex.
    void switching_back_and_forth() {
        QWidget host;
        LayoutChoiceButtons choices(&host);
        button(host, "grid_hex")->click();
        button(host, "grid_rect")->click();
        QCOMPARE(choices.grid_type(), QStringLiteral("rect"));
        QVERIFY(!button(host, "grid_hex")->isChecked());
    }
};

DZ_TEST_MAIN(TestLayoutChoiceButtons)
#include "tst_layout_choice_buttons.moc"
