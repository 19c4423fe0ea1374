#pragma once

#include "core/plotter/coverage_display.h"

#include <QFrame>

class QComboBox;
class QMenu;
class QPushButton;
class QStyle;
class QToolButton;

namespace divuzez {

class NavigationBar;

// The plotter page's toolbar row: the editor navigation, the coverage and
// measurement display toggles with the coverage display choice, automatic
// layout, clearing the zone, obstruction drawing, the Reports menu and Save.
//
// It only reports what the user asked for; the page and the tab manager act
// on it. Signals follow user clicks only: setting a control from code emits
// nothing.
class ToolbarWidget : public QFrame {
    Q_OBJECT

public:
    static constexpr int HEIGHT = 42;

    explicit ToolbarWidget(QWidget* parent = nullptr);

    // The back link, project name, modified mark, page switch and Save; the
    // tab manager talks to it directly.
    NavigationBar* navigation() const { return navigation_; }

    // Hangs `menu` on the Reports button and gives it the toolbar's menu look;
    // a null menu is ignored.
    void set_report_menu(QMenu* menu);
    QMenu* report_menu() const;

    // Enables or disables the display controls (Coverage with its display
    // choice, Measure); the commands stay as they are.
    void set_actions_enabled(bool enabled);

    void set_obstruct_mode(bool on);
    bool is_obstruct_mode() const;
    bool is_show_coverage_checked() const;
    void set_show_coverage_checked(bool on);
    bool is_show_measurements_checked() const;
    void set_show_measurements_checked(bool on);

    // Circles, Heatmap or Spl; Hidden is not a choice and is ignored.
    CoverageDisplay coverage_mode() const;
    void set_coverage_mode(CoverageDisplay mode);

signals:
    // Emitted after the navigation's save_requested, on the same click.
    void save_layout_requested();
    void show_coverage_toggled(bool on);
    void show_measurements_toggled(bool on);
    void coverage_mode_changed(divuzez::CoverageDisplay mode);
    void auto_layout_requested();
    void clear_speakers_requested();
    void obstruct_mode_toggled(bool on);

private:
    QPushButton* add_button(const QString& text, const QString& tooltip, const char* kind);
    QComboBox* add_coverage_mode_choice();
    QToolButton* add_reports_button();
    void add_separator();
    void apply_fusion_style();

    NavigationBar* navigation_ = nullptr;
    QPushButton* coverage_button_ = nullptr;
    QComboBox* coverage_mode_choice_ = nullptr;
    QPushButton* measure_button_ = nullptr;
    QPushButton* obstruct_button_ = nullptr;
    QToolButton* reports_button_ = nullptr;
    QStyle* fusion_style_ = nullptr;
};

} // namespace divuzez
