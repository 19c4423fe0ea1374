/*
 * Builds the plotter toolbar row and turns clicks on its controls into signals. The constructor
 * adds the controls from left to right through helpers that append to the row's layout, then gives
 * them all one style. Button signals hang on `clicked` and the display choice on `activated`,
 * neither of which fires when code changes a control, so the setters can mirror page state without
 * causing a loop. The controls themselves hold the state: the getters read the buttons and the
 * list, and no second copy is kept. The Reports menu starts as a placeholder and is replaced
 * through set_report_menu.
 */
#include "ui/plotter_panels/toolbar_widget.h"

#include "ui/editor/editor_tab.h"
#include "ui/editor/navigation_bar.h"
#include "ui/editor/reports_placeholder_menu.h"
#include "ui/plotter_panels/toolbar_style.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>

namespace divuzez {

ToolbarWidget::ToolbarWidget(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("plotter_toolbar"));
    setFixedHeight(HEIGHT);
    // The object name must be set before this, as the sheet's row rule is built from it.
    setStyleSheet(toolbar_style::style_sheet(objectName()));
    // Installed before any control is made: add_button, add_separator and the other helpers append
    // through layout(), which would be null without it.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(Spacing::BASE, 0, Spacing::BASE, 0);
    layout->setSpacing(Spacing::SM);

    navigation_ = new NavigationBar(this);
    navigation_->set_active_tab(EditorTab::Plotter);
    layout->addWidget(navigation_);
    add_separator();

    coverage_button_ =
        add_button(QStringLiteral("Coverage"),
                   QStringLiteral("Show/hide speaker coverage patterns"), toolbar_style::TOGGLE);
    // Coverage starts on. This emits `toggled` but not `clicked`, so no show_coverage_toggled goes
    // out.
    coverage_button_->setChecked(true);
    connect(coverage_button_, &QPushButton::clicked, this, &ToolbarWidget::show_coverage_toggled);
    coverage_mode_choice_ = add_coverage_mode_choice();
    measure_button_ = add_button(QStringLiteral("Measure"), QStringLiteral("Show dimension lines"),
                                 toolbar_style::TOGGLE);
    connect(measure_button_, &QPushButton::clicked, this,
            &ToolbarWidget::show_measurements_toggled);
    add_separator();

    QPushButton* auto_layout =
        add_button(QStringLiteral("Auto Layout"),
                   QStringLiteral("Place speakers automatically using selected grid type"),
                   toolbar_style::SMALL);
    connect(auto_layout, &QPushButton::clicked, this, &ToolbarWidget::auto_layout_requested);
    QPushButton* clear =
        add_button(QStringLiteral("\u00D7 Clear"), QStringLiteral("Remove all speakers from zone"),
                   toolbar_style::SMALL);
    connect(clear, &QPushButton::clicked, this, &ToolbarWidget::clear_speakers_requested);
    obstruct_button_ = add_button(QStringLiteral("\u2B1B Obstruct"),
                                  QStringLiteral("Draw sound obstructions (walls, pillars)"),
                                  toolbar_style::TOGGLE);
    connect(obstruct_button_, &QPushButton::clicked, this, &ToolbarWidget::obstruct_mode_toggled);
    add_separator();

    reports_button_ = add_reports_button();
    layout->addStretch();

    // Save stands at the far end of the row rather than beside the page
    // switch. The navigation connected its own click first, so the page's
    // layout save follows the project save.
    QPushButton* save = navigation_->save_button();
    // removeWidget leaves the button a child of the navigation; adding it to this layout makes the
    // toolbar its parent. The navigation still hands it out through save_button().
    navigation_->layout()->removeWidget(save);
    layout->addWidget(save);
    connect(save, &QPushButton::clicked, this, &ToolbarWidget::save_layout_requested);

    // Must stay last: it styles the children that exist now, so a control added after it would
    // keep the platform's style.
    apply_fusion_style();
}

// `kind` decides both look and behaviour: TOGGLE gives a checkable button of full control height,
// any other value a plain, lower command button. The button goes to the end of the row, so the
// order of calls is the order on screen.
QPushButton* ToolbarWidget::add_button(const QString& text, const QString& tooltip,
                                       const char* kind) {
    auto* button = new QPushButton(text, this);
    button->setToolTip(tooltip);
    // Set while the button is being built, because Qt does not by itself restyle a widget when a
    // property used in a selector changes later.
    button->setProperty(toolbar_style::KIND_PROPERTY, QString::fromLatin1(kind));
    const bool toggle = qstrcmp(kind, toolbar_style::TOGGLE) == 0;
    button->setCheckable(toggle);
    button->setFixedHeight(toggle ? toolbar_style::CONTROL_HEIGHT : toolbar_style::SMALL_HEIGHT);
    if (toggle) {
        // A toggle that is on shows semibold text; keep room for it.
        QFont semibold = button->font();
        semibold.setPixelSize(Typography::FONT_SIZE_SM);
        semibold.setWeight(QFont::DemiBold);
        // Text width plus padding and border on both sides: text 60 px wide gives 60 + 2 * (10 +
        // 1) = 82 px. Without this minimum the text could be cut off when the toggle is switched
        // on.
        button->setMinimumWidth(QFontMetrics(semibold).horizontalAdvance(text) +
                                2 * (toolbar_style::TOGGLE_PADDING_X + 1));
    }
    button->setCursor(Qt::PointingHandCursor);
    // Clicking the toolbar leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    return button;
}

QComboBox* ToolbarWidget::add_coverage_mode_choice() {
    auto* choice = new QComboBox(this);
    choice->setObjectName(QStringLiteral("coverage_mode"));
    choice->setToolTip(QStringLiteral("Show coverage as circles, as a heatmap or as the "
                                      "predicted sound level in dB"));
    // Each entry carries its enum value as an int, which coverage_mode and set_coverage_mode use,
    // so the order of entries can change freely. The first one added becomes the current choice.
    choice->addItem(QStringLiteral("Circles"), int(CoverageDisplay::Circles));
    choice->addItem(QStringLiteral("Heatmap"), int(CoverageDisplay::Heatmap));
    choice->addItem(QStringLiteral("SPL (dB)"), int(CoverageDisplay::Spl));
    choice->setFixedHeight(toolbar_style::CONTROL_HEIGHT);
    choice->setFocusPolicy(Qt::NoFocus);
    // `activated` follows the user only; set_coverage_mode stays silent.
    connect(choice, &QComboBox::activated, this, [this, choice](int index) {
        emit coverage_mode_changed(CoverageDisplay(choice->itemData(index).toInt()));
    });
    layout()->addWidget(choice);
    return choice;
}

QToolButton* ToolbarWidget::add_reports_button() {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("reports_button"));
    button->setText(QStringLiteral("Reports \u25BE"));
    button->setToolTip(QStringLiteral("Generate project, speaker, and material reports"));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setFixedHeight(toolbar_style::CONTROL_HEIGHT);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    // setMenu does not take ownership of a menu, neither here nor in set_report_menu, so whoever
    // supplies one must keep it alive while it hangs on the button.
    button->setMenu(make_reports_placeholder_menu(button));
    layout()->addWidget(button);
    return button;
}

void ToolbarWidget::add_separator() {
    auto* line = new QFrame(this);
    // All separators share this name, so a single rule in the sheet colours them.
    line->setObjectName(QStringLiteral("toolbar_separator"));
    line->setFixedSize(1, toolbar_style::SEPARATOR_HEIGHT);
    layout()->addWidget(line);
}

// Fusion draws the row the same on every platform; a widget's style does not
// pass to its children, so each control gets it too.
void ToolbarWidget::apply_fusion_style() {
    fusion_style_ = QStyleFactory::create(QStringLiteral("Fusion"));
    // The factory returns null when the style is not available; the controls then keep the
    // platform's style and set_report_menu skips its style step.
    if (fusion_style_ == nullptr) {
        return;
    }
    // QWidget::setStyle does not take ownership, so the toolbar becomes the style's parent and
    // deletes it.
    fusion_style_->setParent(this);
    setStyle(fusion_style_);
    // The search is recursive and so reaches the widgets inside the navigation too.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setStyle(fusion_style_);
    }
}

void ToolbarWidget::set_report_menu(QMenu* menu) {
    if (menu == nullptr) {
        return;
    }
    // A menu handed in later missed the pass in apply_fusion_style, so it gets the style here. It
    // also needs its own sheet, since the toolbar's has no menu rules.
    if (fusion_style_ != nullptr) {
        menu->setStyle(fusion_style_);
    }
    menu->setStyleSheet(toolbar_style::menu_style_sheet());
    reports_button_->setMenu(menu);
}

QMenu* ToolbarWidget::report_menu() const {
    return reports_button_->menu();
}

// Disabling does not uncheck anything: the getters still report the user's last choice, and it
// shows again once enabled.
void ToolbarWidget::set_actions_enabled(bool enabled) {
    coverage_button_->setEnabled(enabled);
    coverage_mode_choice_->setEnabled(enabled);
    measure_button_->setEnabled(enabled);
}

void ToolbarWidget::set_obstruct_mode(bool on) {
    obstruct_button_->setChecked(on);
}

bool ToolbarWidget::is_obstruct_mode() const {
    return obstruct_button_->isChecked();
}

bool ToolbarWidget::is_show_coverage_checked() const {
    return coverage_button_->isChecked();
}

void ToolbarWidget::set_show_coverage_checked(bool on) {
    coverage_button_->setChecked(on);
}

bool ToolbarWidget::is_show_measurements_checked() const {
    return measure_button_->isChecked();
}

void ToolbarWidget::set_show_measurements_checked(bool on) {
    measure_button_->setChecked(on);
}

CoverageDisplay ToolbarWidget::coverage_mode() const {
    return CoverageDisplay(coverage_mode_choice_->currentData().toInt());
}

void ToolbarWidget::set_coverage_mode(CoverageDisplay mode) {
    const int index = coverage_mode_choice_->findData(int(mode));
    // findData gives -1 for a mode that is not in the list; the current choice then stays.
    if (index >= 0) {
        coverage_mode_choice_->setCurrentIndex(index);
    }
}

} // namespace divuzez
