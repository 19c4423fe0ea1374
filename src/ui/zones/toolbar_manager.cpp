/*
 * Builds the strip of buttons above the zones page and turns clicks into signals, without acting
 * on the document itself. The constructor fills one horizontal layout from left to right, so the
 * order of its statements is the order on screen, and the helpers that add buttons and separators
 * append to that same layout. The page answers the signals and pushes the resulting state back
 * through the setters: grid and snap checks, grid size, zoom text, modified mark. Grid and snap
 * therefore show what the page last set, not what was last clicked.
 */
#include "ui/zones/toolbar_manager.h"

#include "ui/editor/navigation_bar.h"
#include "ui/editor/reports_placeholder_menu.h"
#include "ui/styles/border_radius.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

namespace divuzez {

// The grid sizes on offer, in list order. DEFAULT_GRID_SIZE must be among them, because the
// constructor looks up its position here; an absent value would give index -1 and leave the list
// with nothing selected.
const QList<int> ToolbarManager::GRID_SIZES = {4, 6, 8, 12, 16, 24};

namespace {

// The numbered places are filled in order: three single arg() calls take %1 to %3, then one call
// with six strings takes %4 to %9. PRIMARY is passed twice, for the text and the border of a
// checked button. A new place in the sheet needs its value at the matching position here. The last
// rule takes away the arrow Qt draws on menu buttons, since their captions carry an arrow or dots
// of their own.
QString tool_style() {
    return QStringLiteral(
               "QPushButton { background: transparent; color: %1; border: 1px solid transparent;"
               " border-radius: %2px; padding: 3px 8px; font-size: %3px; }"
               "QPushButton:hover { background-color: %4; border-color: %5; }"
               "QPushButton:checked { background-color: %6; color: %7; border-color: %8; }"
               "QPushButton:disabled { color: %9; }"
               "QPushButton::menu-indicator { width: 0px; }")
        .arg(Colors::TEXT_PRIMARY)
        .arg(BorderRadius::MD)
        .arg(Typography::FONT_SIZE_SM)
        .arg(Colors::GRAY_100, Colors::BORDER_MEDIUM, Colors::PRIMARY_LIGHT, Colors::PRIMARY,
             Colors::PRIMARY, Colors::TEXT_MUTED);
}

} // namespace

ToolbarManager::ToolbarManager(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("zones_toolbar"));
    setFixedHeight(HEIGHT);
    // The frame's rule names this object, so the separators, which are QFrames too, don't pick up
    // its background and bottom border. The button rules apply to any QPushButton inside the
    // toolbar.
    setStyleSheet(
        QStringLiteral("QFrame#zones_toolbar { background-color: %1; border-bottom: 1px solid "
                       "%2; }")
            .arg(Colors::WHITE, Colors::BORDER_MEDIUM) +
        tool_style());
    // The layout has to exist before the first tool_button() or add_separator() call, since both
    // reach it through layout().
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(Spacing::BASE, 2, Spacing::BASE, 2);
    layout->setSpacing(Spacing::XS);

    navigation_ = new NavigationBar(this);
    layout->addWidget(navigation_);
    add_separator();

    QPushButton* floorplan = tool_button(QStringLiteral("+ Floorplan"),
                                         QStringLiteral("Load a floorplan image (floor plan, "
                                                        "photo, PDF\u2026)"));
    connect(floorplan, &QPushButton::clicked, this, &ToolbarManager::floorplan_requested);

    QPushButton* zone = tool_button(QStringLiteral("+ Zone \u25BE"), QStringLiteral("Add a zone"));
    zone->setObjectName(QStringLiteral("zone_menu_button"));
    zone->setMenu(build_zone_menu());
    add_separator();

    QPushButton* calibrate =
        tool_button(QStringLiteral("\u2299  Calibrate"),
                    QStringLiteral("Calibrate scale \u2014 measure a known distance"));
    connect(calibrate, &QPushButton::clicked, this, &ToolbarManager::calibrate_requested);

    grid_button_ = tool_button(QStringLiteral("\u229E  Grid"),
                               QStringLiteral("Show/hide the drawing grid"), true);
    grid_button_->setChecked(true);
    // The page sets the button's state from the grid itself.
    connect(grid_button_, &QPushButton::clicked, this, [this] {
        // Qt has already flipped a checkable button when clicked arrives. This flips it back, so
        // the button keeps showing the old state until the page calls set_grid_action_state().
        // With the grid on, a click unchecks the button, this line checks it again, and the page
        // then unchecks it if the grid really went off. setChecked() doesn't emit clicked, so the
        // handler can't trigger itself.
        grid_button_->setChecked(!grid_button_->isChecked());
        emit grid_toggled();
    });
    snap_button_ = tool_button(QStringLiteral("\u22A1  Snap"),
                               QStringLiteral("Snap drawing points to the grid"), true);
    snap_button_->setChecked(true);
    connect(snap_button_, &QPushButton::clicked, this, [this] {
        // Undoes Qt's own flip, as for the grid button; set_snap_action_state() brings the real
        // state.
        snap_button_->setChecked(!snap_button_->isChecked());
        emit snap_toggled();
    });

    grid_size_list_ = new QComboBox(this);
    grid_size_list_->setObjectName(QStringLiteral("grid_size_list"));
    grid_size_list_->setToolTip(
        QStringLiteral("Grid size \u2014 smaller = finer grid for precise floor plan tracing"));
    for (const int size : GRID_SIZES) {
        // The size travels as item data, so the handler below and set_grid_size_choice() work with
        // the number and don't parse the "px" text.
        grid_size_list_->addItem(QStringLiteral("%1 px").arg(size), size);
    }
    // The default of 12 stands at index 3.
    grid_size_list_->setCurrentIndex(int(GRID_SIZES.indexOf(DEFAULT_GRID_SIZE)));
    // activated comes from a user's choice and not from setCurrentIndex(), so neither the default
    // above nor set_grid_size_choice() is reported as a request.
    connect(grid_size_list_, &QComboBox::activated, this, [this](int index) {
        emit grid_size_selected(grid_size_list_->itemData(index).toInt());
    });
    layout->addWidget(grid_size_list_);
    add_separator();

    QPushButton* zoom_out =
        tool_button(QStringLiteral("\u2212"), QStringLiteral("Zoom out (Ctrl+\u2212)"));
    connect(zoom_out, &QPushButton::clicked, this, &ToolbarManager::zoom_out_requested);
    // The zoom readout is itself a button: it shows the percentage and resets the zoom when
    // clicked.
    zoom_label_ =
        tool_button(QStringLiteral("100%"), QStringLiteral("Click to reset zoom to 100% (Ctrl+0)"));
    zoom_label_->setObjectName(QStringLiteral("zoom_label"));
    // Room for the usual texts, so the buttons to the right don't shift when the readout goes from
    // two digits to three.
    zoom_label_->setMinimumWidth(52);
    connect(zoom_label_, &QPushButton::clicked, this, &ToolbarManager::zoom_reset_requested);
    QPushButton* zoom_in = tool_button(QStringLiteral("+"), QStringLiteral("Zoom in (Ctrl++)"));
    connect(zoom_in, &QPushButton::clicked, this, &ToolbarManager::zoom_in_requested);
    QPushButton* fit = tool_button(QStringLiteral("\u229E Fit"),
                                   QStringLiteral("Fit all content to view (Ctrl+F)"));
    connect(fit, &QPushButton::clicked, this, &ToolbarManager::fit_requested);

    // The stretch takes up the spare width and pushes whatever is added after it to the right
    // edge.
    layout->addStretch();
    reports_button_ = tool_button(QStringLiteral("Reports \u25BE"),
                                  QStringLiteral("Generate project, speaker, and material "
                                                 "reports"));
    reports_button_->setObjectName(QStringLiteral("reports_button"));
    // Stands in until set_report_menu() supplies another menu.
    reports_button_->setMenu(make_reports_placeholder_menu(reports_button_));

    QPushButton* more = tool_button(QStringLiteral("\u22EE"), QStringLiteral("More options"));
    more->setObjectName(QStringLiteral("more_button"));
    more->setMenu(build_more_menu());
    add_separator();
    // Save stands at the far end of this toolbar rather than beside the
    // page selector.
    navigation_->layout()->removeWidget(navigation_->save_button());
    // removeWidget() above takes the button out of the navigation bar's layout without deleting
    // it, and adding it here makes it a child of this toolbar. The navigation bar is still asked
    // for it through save_button(). This must stay the last addition for Save to end up at the far
    // right.
    layout->addWidget(navigation_->save_button());
}

// Creates a button and appends it to the toolbar straight away, so the place of the call decides
// the place on screen. The toolbar owns the button.
QPushButton* ToolbarManager::tool_button(const QString& text, const QString& tooltip,
                                         bool checkable) {
    auto* button = new QPushButton(text, this);
    button->setToolTip(tooltip);
    button->setCheckable(checkable);
    button->setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was, so a canvas that had it goes on receiving
    // keys such as Esc or Space.
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    return button;
}

void ToolbarManager::add_separator() {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(Colors::BORDER_MEDIUM));
    line->setFixedHeight(22);
    layout()->addWidget(line);
}

// Builds the menu of the ways to make a zone, plus the line colour. The toolbar is the menu's
// parent and so its owner, because QPushButton::setMenu() doesn't take ownership.
QMenu* ToolbarManager::build_zone_menu() {
    auto* menu = new QMenu(this);
    // QMenu doesn't show the tooltips of its actions unless told to.
    menu->setToolTipsVisible(true);
    QAction* dimensions = menu->addAction(QStringLiteral("\u22A1  Enter Dimensions"));
    dimensions->setToolTip(
        QStringLiteral("Create a rectangular zone by specifying its dimensions"));
    connect(dimensions, &QAction::triggered, this, &ToolbarManager::enter_dimensions_requested);
    QAction* draw = menu->addAction(QStringLiteral("\u270F  Draw Zone"));
    draw->setToolTip(
        QStringLiteral("Draw a freehand polygon zone by clicking points on the canvas"));
    connect(draw, &QAction::triggered, this, &ToolbarManager::draw_zone_requested);
    QAction* outline = menu->addAction(QStringLiteral("Zone from Outline"));
    outline->setToolTip(QStringLiteral("Click inside a room of the drawing to make it a zone"));
    connect(outline, &QAction::triggered, this, &ToolbarManager::outline_zone_requested);
    QAction* layer = menu->addAction(QStringLiteral("Zones from Layer\u2026"));
    layer->setToolTip(QStringLiteral("Make a zone of every closed outline on a layer"));
    connect(layer, &QAction::triggered, this, &ToolbarManager::layer_zones_requested);
    menu->addSeparator();
    QAction* color = menu->addAction(QStringLiteral("\U0001F3A8  Line Color\u2026"));
    color->setToolTip(QStringLiteral("Change the drawing line color"));
    connect(color, &QAction::triggered, this, &ToolbarManager::line_color_requested);
    return menu;
}

QMenu* ToolbarManager::build_more_menu() {
    auto* menu = new QMenu(this);
    menu->setToolTipsVisible(true);
    QAction* export_image = menu->addAction(QStringLiteral("Export Image\u2026"));
    connect(export_image, &QAction::triggered, this, &ToolbarManager::export_requested);
    menu->addSeparator();
    // Both clearing actions just emit their signals; nothing is asked or removed here, so any
    // confirmation is up to the receiver.
    QAction* clear_zones = menu->addAction(QStringLiteral("Clear Zones"));
    clear_zones->setToolTip(QStringLiteral("Remove all zones but keep the floorplan"));
    connect(clear_zones, &QAction::triggered, this, &ToolbarManager::clear_zones_requested);
    QAction* clear_all = menu->addAction(QStringLiteral("Clear All"));
    clear_all->setToolTip(QStringLiteral("Remove zones and the floorplan"));
    connect(clear_all, &QAction::triggered, this, &ToolbarManager::clear_all_requested);
    return menu;
}

void ToolbarManager::set_project_name(const QString& name) {
    navigation_->set_project_name(name);
}

void ToolbarManager::set_modified(bool modified) {
    navigation_->set_modified(modified);
}

void ToolbarManager::set_active_tab(EditorTab tab) {
    navigation_->set_active_tab(tab);
}

// A null menu leaves the present one in place. The button doesn't take ownership, so the caller
// has to keep the menu alive as long as it is in use.
void ToolbarManager::set_report_menu(QMenu* menu) {
    if (menu != nullptr) {
        reports_button_->setMenu(menu);
    }
}

void ToolbarManager::update_zoom_label(int percent) {
    zoom_label_->setText(QStringLiteral("%1%").arg(percent));
}

QString ToolbarManager::zoom_label_text() const {
    return zoom_label_->text();
}

// Changes the check mark without emitting grid_toggled(), because that signal hangs on clicked.
// The page can therefore call this in answer to the signal without starting a loop.
void ToolbarManager::set_grid_action_state(bool on) {
    grid_button_->setChecked(on);
}

void ToolbarManager::set_snap_action_state(bool on) {
    snap_button_->setChecked(on);
}

// Enabling is separate from the check mark: a disabled button keeps its checked state and shows it
// again once enabled.
void ToolbarManager::enable_snap_action(bool enabled) {
    snap_button_->setEnabled(enabled);
}

bool ToolbarManager::grid_action_state() const {
    return grid_button_->isChecked();
}

bool ToolbarManager::snap_action_state() const {
    return snap_button_->isChecked();
}

bool ToolbarManager::snap_action_enabled() const {
    return snap_button_->isEnabled();
}

void ToolbarManager::set_grid_size_choice(int size) {
    const QSignalBlocker blocker(grid_size_list_);
    // Looks the size up by item data. 8 is found at index 2, while 10 gives -1 and the list keeps
    // its current choice.
    const int index = grid_size_list_->findData(size);
    if (index >= 0) {
        grid_size_list_->setCurrentIndex(index);
    }
}

} // namespace divuzez
