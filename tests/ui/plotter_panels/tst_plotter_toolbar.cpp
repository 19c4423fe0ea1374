/*
 * Checks the plotter toolbar, the navigation bar it contains and the heatmap legend, mostly by
 * clicking buttons found through their captions or object names. The tests separate two ways of
 * changing state: a user click changes it and emits a signal, while a setter called from code
 * changes it silently. The remaining tests cover the order of the two save signals, the swapping
 * of the report menu, the layout at the smallest width and a few sampled pixel colours.
 */
#include "support/test_env.h"
#include "ui/editor/navigation_bar.h"
#include "ui/plotter_panels/heatmap_legend.h"
#include "ui/plotter_panels/toolbar_widget.h"
#include "ui/styles/colors.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace divuzez;

namespace {

// Looks through all levels, so it also finds the navigation bar's buttons, such as the page
// toggles. The caption must match exactly, symbols included; otherwise the result is null.
QPushButton* button(const ToolbarWidget& toolbar, const QString& text) {
    for (QPushButton* candidate : toolbar.findChildren<QPushButton*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

QComboBox* mode_choice(const ToolbarWidget& toolbar) {
    return toolbar.findChild<QComboBox*>(QStringLiteral("coverage_mode"));
}

QToolButton* reports_button(const ToolbarWidget& toolbar) {
    return toolbar.findChild<QToolButton*>(QStringLiteral("reports_button"));
}

// The toolbar's toggles: button text, announcement, setter, getter, start state.
struct Toggle {
    const char* text;
    void (ToolbarWidget::*signal)(bool);
    void (ToolbarWidget::*set)(bool);
    bool (ToolbarWidget::*get)() const;
    bool start;
};

// The rows of toggles_announce_user_clicks_only_data refer to these entries by index, so the order
// here and the numbers there must change together.
const Toggle TOGGLES[] = {
    {"Coverage", &ToolbarWidget::show_coverage_toggled, &ToolbarWidget::set_show_coverage_checked,
     &ToolbarWidget::is_show_coverage_checked, true},
    {"Measure", &ToolbarWidget::show_measurements_toggled,
     &ToolbarWidget::set_show_measurements_checked, &ToolbarWidget::is_show_measurements_checked,
     false},
    {"\u2B1B Obstruct", &ToolbarWidget::obstruct_mode_toggled, &ToolbarWidget::set_obstruct_mode,
     &ToolbarWidget::is_obstruct_mode, false},
};

} // namespace

class TestPlotterToolbar : public QObject {
    Q_OBJECT

private slots:
    // One click on Save emits two signals from two objects. Both lambdas append to the same list,
    // which makes the order between them visible.
    void save_click_saves_the_project_before_the_layout() {
        ToolbarWidget toolbar;
        QStringList order;
        connect(toolbar.navigation(), &NavigationBar::save_requested, this,
                [&order] { order << QStringLiteral("project"); });
        connect(&toolbar, &ToolbarWidget::save_layout_requested, this,
                [&order] { order << QStringLiteral("layout"); });
        QPushButton* save = toolbar.navigation()->save_button();
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(order, QStringList({"project", "layout"}));
        // Save stands at the far end of the toolbar's own row.
        QLayout* row = toolbar.layout();
        // The button is obtained from the navigation bar but sits directly in the toolbar's
        // layout, as its last item.
        QCOMPARE(row->itemAt(row->count() - 1)->widget(), save);
    }

    void toggles_announce_user_clicks_only_data() {
        QTest::addColumn<int>("toggle");
        QTest::newRow("coverage") << 0;
        QTest::newRow("measure") << 1;
        QTest::newRow("obstruct") << 2;
    }

    void toggles_announce_user_clicks_only() {
        QFETCH(int, toggle);
        const Toggle& expected = TOGGLES[toggle];
        ToolbarWidget toolbar;
        QPushButton* control = button(toolbar, QString::fromUtf8(expected.text));
        QVERIFY(control != nullptr);
        QCOMPARE((toolbar.*expected.get)(), expected.start);

        QSignalSpy spy(&toolbar, expected.signal);
        QTest::mouseClick(control, Qt::LeftButton);
        // One click gives one signal carrying the new state. The count is still 1 after the setter
        // below, which shows that the setter is silent.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), !expected.start);
        QCOMPARE((toolbar.*expected.get)(), !expected.start);

        // Set back from code: the state follows, nothing is announced.
        (toolbar.*expected.set)(expected.start);
        QCOMPARE((toolbar.*expected.get)(), expected.start);
        QCOMPARE(control->isChecked(), expected.start);
        QCOMPARE(spy.count(), 1);
    }

    void commands_announce_clicks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("auto_layout");
        QTest::newRow("auto layout") << QStringLiteral("Auto Layout") << true;
        QTest::newRow("clear") << QStringLiteral("\u00D7 Clear") << false;
    }

    void commands_announce_clicks() {
        QFETCH(QString, text);
        QFETCH(bool, auto_layout);
        ToolbarWidget toolbar;
        QSignalSpy layout_spy(&toolbar, &ToolbarWidget::auto_layout_requested);
        QSignalSpy clear_spy(&toolbar, &ToolbarWidget::clear_speakers_requested);
        QTest::mouseClick(button(toolbar, text), Qt::LeftButton);
        // The spy of the other command must stay at zero, so a button wired to both signals would
        // fail.
        QCOMPARE(layout_spy.count(), auto_layout ? 1 : 0);
        QCOMPARE(clear_spy.count(), auto_layout ? 0 : 1);
    }

    // Disabling reaches the two display toggles and the mode list. Layout, clearing, obstruction
    // and report controls have to stay usable.
    void actions_enabled_covers_the_display_controls_only() {
        ToolbarWidget toolbar;
        toolbar.set_actions_enabled(false);
        QVERIFY(!button(toolbar, "Coverage")->isEnabled());
        QVERIFY(!button(toolbar, "Measure")->isEnabled());
        QVERIFY(!mode_choice(toolbar)->isEnabled());
        for (const char* command : {"Auto Layout", "\u00D7 Clear", "\u2B1B Obstruct"}) {
            QVERIFY2(button(toolbar, QString::fromUtf8(command))->isEnabled(), command);
        }
        QVERIFY(reports_button(toolbar)->isEnabled());

        toolbar.set_actions_enabled(true);
        QVERIFY(button(toolbar, "Coverage")->isEnabled());
        QVERIFY(mode_choice(toolbar)->isEnabled());
    }

    void coverage_mode_choice() {
        ToolbarWidget toolbar;
        QCOMPARE(toolbar.coverage_mode(), CoverageDisplay::Circles);
        QSignalSpy spy(&toolbar, &ToolbarWidget::coverage_mode_changed);

        // The down key on the closed list picks the next entry, Heatmap, and counts as a user
        // choice, so it is announced.
        QTest::keyClick(mode_choice(toolbar), Qt::Key_Down);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<CoverageDisplay>(), CoverageDisplay::Heatmap);
        QCOMPARE(toolbar.coverage_mode(), CoverageDisplay::Heatmap);

        toolbar.set_coverage_mode(CoverageDisplay::Circles);
        QCOMPARE(toolbar.coverage_mode(), CoverageDisplay::Circles);
        // Hiding is the Coverage toggle's job, not a choice of the list.
        toolbar.set_coverage_mode(CoverageDisplay::Hidden);
        // Hidden is ignored and the earlier choice stays. The count of 1 below covers both setter
        // calls, which must not announce anything.
        QCOMPARE(toolbar.coverage_mode(), CoverageDisplay::Circles);
        QCOMPARE(spy.count(), 1);
    }

    void reports_button_carries_the_given_menu() {
        ToolbarWidget toolbar;
        QMenu* placeholder = toolbar.report_menu();
        QVERIFY(placeholder != nullptr);
        // Until a real menu is given, the button carries one with a single disabled entry, so a
        // click still opens something.
        QCOMPARE(placeholder->actions().size(), 1);
        QVERIFY(!placeholder->actions().first()->isEnabled());
        QCOMPARE(reports_button(toolbar)->popupMode(), QToolButton::InstantPopup);

        // A null menu is ignored, so the button keeps the menu it had.
        toolbar.set_report_menu(nullptr);
        QCOMPARE(toolbar.report_menu(), placeholder);

        QMenu reports;
        reports.addAction(QStringLiteral("Project Report"));
        toolbar.set_report_menu(&reports);
        QCOMPARE(toolbar.report_menu(), &reports);
    }

    void navigation_starts_on_the_plotter_page() {
        ToolbarWidget toolbar;
        NavigationBar* navigation = toolbar.navigation();
        QCOMPARE(navigation->active_tab(), EditorTab::Plotter);
        QCOMPARE(navigation->project_name(), QStringLiteral("No Project"));
        QVERIFY(!navigation->is_modified());

        navigation->set_project_name(QStringLiteral("Atrium"));
        // A real name is set first, so the fallback to the default text is a change and not just
        // the starting state.
        navigation->set_project_name(QString());
        QCOMPARE(navigation->project_name(), QStringLiteral("No Project"));

        // Switching the page from code moves the checked state away from the Speaker Plotter
        // button but emits no tab_changed.
        QSignalSpy tabs(navigation, &NavigationBar::tab_changed);
        navigation->set_active_tab(EditorTab::Zones);
        QCOMPARE(navigation->active_tab(), EditorTab::Zones);
        QCOMPARE(button(toolbar, "Speaker Plotter")->isChecked(), false);
        QCOMPARE(tabs.count(), 0);
    }

    // When space runs out the name is shortened and the two page toggles keep their full width.
    // The whole name remains available from the tooltip and from project_name().
    void a_long_project_name_gives_way_to_the_page_toggle() {
        ToolbarWidget toolbar;
        NavigationBar* navigation = toolbar.navigation();
        const QString name = QStringLiteral("Grand Central Concourse and Ticket Hall");
        navigation->set_project_name(name);
        navigation->set_modified(true);
        // The smallest width the toolbar allows leaves no room for the long name. Widths and the
        // shortened text are read after the window is exposed, once the layout has been applied.
        toolbar.resize(toolbar.minimumSizeHint().width(), ToolbarWidget::HEIGHT);
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        for (const QString& text : {QStringLiteral("Zones"), QStringLiteral("Speaker Plotter")}) {
            const QPushButton* toggle = button(toolbar, text);
            QVERIFY2(toggle->width() >= toggle->sizeHint().width(), qPrintable(text));
        }
        const QLabel* label = navigation->findChild<QLabel*>(QStringLiteral("project_name_label"));
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QCOMPARE(label->toolTip(), name);
        QCOMPARE(navigation->project_name(), name);
    }

    void toolbar_and_legend_paint() {
        ToolbarWidget toolbar;
        toolbar.resize(1400, ToolbarWidget::HEIGHT);
        const QImage bar = toolbar.grab().toImage();
        QCOMPARE(bar.height(), ToolbarWidget::HEIGHT);
        // The row's own background, between the Reports button and Save.
        const QPoint gap = reports_button(toolbar)->geometry().topRight() + QPoint(40, 4);
        // The sampled point lies 40 px right of the Reports button and 4 px below its top edge.
        // The width of 1400 leaves an empty stretch there.
        QCOMPARE(bar.pixelColor(gap), QColor(Colors::GRAY_200));

        HeatmapLegend legend;
        legend.resize(legend.sizeHint());
        const QImage key = legend.grab().toImage();
        const int y = 9;
        // Both samples lie 8 px in from their end of the legend: x = 8 on the left and width - 1 -
        // 8 = width - 9 on the right.
        const QColor poor = key.pixelColor(8, y);
        const QColor good = key.pixelColor(key.width() - 9, y);
        // Compares colour channels with a margin instead of exact values, so the check asks for a
        // reddish left end and a greenish right end and leaves the shades free.
        QVERIFY2(poor.red() > poor.green() + 60, qPrintable(poor.name()));
        QVERIFY2(good.green() > good.red() + 40, qPrintable(good.name()));

        const QString shots = qEnvironmentVariable("DIVUZEZ_SHOT_DIR");
        if (!shots.isEmpty()) {
            bar.save(shots + QStringLiteral("/plotter_toolbar.png"));
            key.save(shots + QStringLiteral("/heatmap_legend.png"));
        }
    }
};

DZ_TEST_MAIN(TestPlotterToolbar)
#include "tst_plotter_toolbar.moc"
