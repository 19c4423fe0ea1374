/*
 * Checks the style helpers by what they do to real widgets: buttons and labels are rendered into
 * images and searched for the expected colours, and font lists are compared with the fonts
 * installed on the machine. The button tests apply a sheet from ButtonStyles to a button that is
 * not shown. The window tests build the parts first and then call
 * apply_professional_main_window_styling(), which is expected to set size limits and the look of
 * the status label.
 */
#include "support/test_env.h"
#include "ui/styles/button_styles.h"
#include "ui/styles/colors.h"
#include "ui/styles/font_families.h"
#include "ui/styles/main_window_styling.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

using namespace divuzez;

namespace {

// Colour of the button's face beside its text, away from the border.
QColor face_colour(QWidget& widget) {
    // grab() renders the widget even if it was never shown. In the 140 px wide test button, x = 6
    // lies inside the border and left of the centred text.
    const QImage image = widget.grab().toImage();
    return image.pixelColor(6, image.height() / 2);
}

// Looks for an exact match and ignores alpha, since rgb() reports opaque colours. Blended pixels
// at the edge of a letter do not count, so at least one pixel must carry the pure colour.
bool has_pixel_of(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class TestStyles : public QObject {
    Q_OBJECT

private slots:
    // Each row feeds one run of button_face(). The two danger rows expect equal colours, so
    // disabling that button must not change its face or text, unlike the primary and secondary
    // ones.
    void button_face_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("text");
        const QString primary = ButtonStyles::get_primary_button_style();
        const QString secondary = ButtonStyles::get_secondary_button_style();
        const QString danger = ButtonStyles::get_danger_button_style();
        QTest::newRow("primary") << primary << true << Colors::PRIMARY << Colors::TEXT_LIGHT;
        QTest::newRow("primary disabled")
            << primary << false << Colors::GRAY_400 << Colors::TEXT_MUTED;
        QTest::newRow("secondary") << secondary << true << Colors::GRAY_100 << Colors::TEXT_PRIMARY;
        QTest::newRow("secondary disabled")
            << secondary << false << Colors::GRAY_200 << Colors::TEXT_MUTED;
        QTest::newRow("danger") << danger << true << Colors::ERROR << Colors::TEXT_LIGHT;
        QTest::newRow("danger disabled") << danger << false << Colors::ERROR << Colors::TEXT_LIGHT;
    }

    void button_face() {
        QFETCH(QString, style);
        QFETCH(bool, enabled);
        QFETCH(QString, background);
        QFETCH(QString, text);
        // Wide letters give the text enough solid strokes for has_pixel_of() to find an unblended
        // pixel.
        QPushButton button(QStringLiteral("WWWW"));
        button.setStyleSheet(style);
        button.setEnabled(enabled);
        button.resize(140, 36);
        QCOMPARE(face_colour(button), QColor(background));
        // The text is painted in its own colour somewhere on the face.
        QVERIFY(has_pixel_of(button.grab().toImage(), QColor(text)));
        QVERIFY(button.minimumSizeHint().width() >= 80);
    }

    void font_list_cut_to_installed_data() {
        QTest::addColumn<QString>("families");
        // A family listed as "Name [Foundry]" becomes "Name". With no fonts at all value(0) is
        // empty, which the next check catches.
        QTest::addColumn<QString>("expected");
        // As named in style sheets, without the foundry Qt may add.
        const QString face = QFontDatabase::families().value(0).section(QStringLiteral(" ["), 0, 0);
        QVERIFY(!face.isEmpty());
        const QString quoted = u'"' + face + u'"';
        // Only entries before the first installed family are cut; a missing one after it stays in
        // the list.
        QTest::newRow("first installed")
            << quoted + ", \"No Such Face\"" << quoted + ", \"No Such Face\"";
        QTest::newRow("missing ones before it dropped")
            << "\"No Such Face\", 'Nor This', " + quoted + ", serif" << quoted + ", serif";
        // The lookup ignores case, but the result keeps the spelling given by the caller.
        QTest::newRow("named in other case, unquoted")
            << "No Such Face, " + face.toUpper() << face.toUpper();
        // The result is not empty even when nothing matches: the last family remains, so the style
        // sheet still names one.
        QTest::newRow("none installed: the last alone") << "\"No Such Face\", \"Nor This\""
                                                        << "\"Nor This\"";
        QTest::newRow("one family") << "\"No Such Face\""
                                    << "\"No Such Face\"";
    }

    void font_list_cut_to_installed() {
        QFETCH(QString, families);
        QFETCH(QString, expected);
        QCOMPARE(installed_font_families(families), expected);
    }

    // Without the cut, Qt would draw these buttons in the system's substitute
    // for the first, missing family instead of the face the list falls back to.
    void styled_button_draws_in_the_lists_fallback_face() {
        if (QFontDatabase::hasFamily(QStringLiteral("Helvetica Neue")))
            QSKIP("Helvetica Neue is installed here");
        QPushButton button(QStringLiteral("New Project"));
        button.setStyleSheet(ButtonStyles::get_primary_button_style());
        // The style sheet's font reaches the button only when it is polished, which otherwise
        // happens on first show.
        button.ensurePolished();
        // QFontInfo names the font really used, not the one asked for, so both sides compare
        // resolved faces.
        QCOMPARE(QFontInfo(button.font()).family(),
                 QFontInfo(QFont(QStringLiteral("Arial"))).family());
    }

    void main_window_cannot_shrink_below_minimum() {
        QMainWindow window;
        window.setCentralWidget(new QTabWidget());
        // The first call to statusBar() creates the bar, so it exists before the styling is
        // applied and its height is checked.
        window.statusBar();
        apply_professional_main_window_styling(&window);
        // Asks for less than the minimum; Qt raises the size to 1200 x 800 in both directions.
        window.resize(600, 400);
        QCOMPARE(window.size(), QSize(1200, 800));
        QCOMPARE(window.minimumSize(), QSize(1200, 800));
        QVERIFY(window.statusBar()->maximumHeight() <= 28);
        QVERIFY(!window.findChild<QTabWidget*>()->tabBar()->expanding());
    }

    void status_label_look_follows_text() {
        QMainWindow window;
        auto* label = new QLabel(QStringLiteral("Ready"));
        window.statusBar()->addWidget(label);
        apply_professional_main_window_styling(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QVERIFY(has_pixel_of(label->grab().toImage(), QColor(Colors::SUCCESS)));

        label->setText(QStringLiteral("Unsaved Changes"));
        // The look depends on the text, and the test refreshes it explicitly after setText().
        refresh_status_label_style(label);
        const QImage unsaved = label->grab().toImage();
        QVERIFY(has_pixel_of(unsaved, QColor(Colors::WARNING_BG)));
        QVERIFY(has_pixel_of(unsaved, QColor(Colors::WARNING)));
        // Rules out remains of the "Ready" look, which the two checks above would not notice.
        QVERIFY(!has_pixel_of(unsaved, QColor(Colors::SUCCESS)));
    }
};

DZ_TEST_MAIN(TestStyles)
#include "tst_styles.moc"
