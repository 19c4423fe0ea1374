/*
 * Builds the zones page and wires its toolbar, drawing view, side panels and status line together.
 * Toolbar requests go to the view or a helper, and changes come back as signals that end in
 * update_properties_panel, which rereads the zones and the selection from the view.
 * on_zones_modified does that refresh and also announces zones_updated to the rest of the program.
 * The design owned by the project manager holds the zones, and clearing works on it directly
 * inside an undo macro. set_current_project switches all parts to another project in a fixed
 * order.
 */
#include "ui/zones/zones_tab.h"

#include "core/document/design_document.h"

#include "ui/reports/report_menu_helper.h"

#include "core/document/project_manager.h"
#include "core/floorplan/background_manager.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/storage.h"
#include "core/support/formatting.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/editor/navigation_bar.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"
#include "ui/zone_panel/properties_panel.h"
#include "ui/zones/export_manager.h"
#include "ui/zones/grid_visual_manager.h"
#include "ui/zones/layers_panel.h"
#include "ui/zones/toolbar_action_handler.h"
#include "ui/zones/toolbar_manager.h"
#include "ui/zones/zones_canvas.h"
#include "ui/zones/zones_view.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace divuzez {

// The order matters: the action, grid and export helpers take references to the view, and the grid
// helper also to the toolbar, so those two come first. build_layout creates the collapse button,
// layers panel and status label, so it must run before connect_signals lets messages reach the
// label. The start state is applied last, when everything it touches exists and is connected.
ZonesTab::ZonesTab(Storage& storage, ProjectManager& project_manager, QWidget* parent)
    : EditorPage(parent), storage_(storage), project_manager_(project_manager),
      log_(get_logger("zones_tab")) {
    toolbar_manager_ = new ToolbarManager(this);
    zones_view_ = new ZonesView(project_manager_, this);
    properties_panel_ = new PropertiesPanel(project_manager_.get_scale_manager(), this);
    action_handler_ = new ToolbarActionHandler(*zones_view_, storage_, project_manager_, this);
    grid_visual_manager_ = new GridVisualManager(*zones_view_, *toolbar_manager_, this);
    export_manager_ = new ExportManager(*zones_view_, this);
    // Until the window hands over its sources, reports read the saved project.
    report_helper_ = new ReportMenuHelper(this, project_manager_, {});
    toolbar_manager_->set_report_menu(report_helper_->create_report_menu());
    build_layout();
    add_shortcuts();
    connect_signals();
    grid_visual_manager_->apply_start_state();
}

ZonesTab::~ZonesTab() = default;

NavigationBar* ZonesTab::toolbar() const {
    return toolbar_manager_->navigation_bar();
}

// Stacks toolbar, main row and status line without gaps. The main row alone has a stretch factor,
// so it takes the spare height. Inside it the view and the side column share the width 3 to 1,
// with the 16-pixel collapse button between them, and the column splits its height 3 to 1 between
// properties and layers.
void ZonesTab::build_layout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_manager_);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(Spacing::BASE, Spacing::BASE, Spacing::BASE, Spacing::BASE);
    row->setSpacing(Spacing::BASE);
    row->addWidget(zones_view_, 3);
    collapse_button_ = new QPushButton(QStringLiteral("\u2039"), this);
    collapse_button_->setObjectName(QStringLiteral("collapse_button"));
    collapse_button_->setFixedWidth(16);
    collapse_button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    collapse_button_->setToolTip(QStringLiteral("Collapse properties panel"));
    collapse_button_->setCursor(Qt::PointingHandCursor);
    connect(collapse_button_, &QPushButton::clicked, this, &ZonesTab::toggle_panel);
    row->addWidget(collapse_button_);
    auto* column = new QVBoxLayout();
    column->setSpacing(Spacing::BASE);
    column->addWidget(properties_panel_, 3);
    layers_panel_ = new LayersPanel(project_manager_.design(), this);
    column->addWidget(layers_panel_, 1);
    row->addLayout(column, 1);
    layout->addLayout(row, 1);

    status_label_ = new QLabel(QStringLiteral("No project selected"), this);
    status_label_->setObjectName(QStringLiteral("zones_status_label"));
    status_label_->setAlignment(Qt::AlignCenter);
    status_label_->setFixedHeight(18);
    status_label_->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                     .arg(Colors::TEXT_SECONDARY)
                                     .arg(Typography::FONT_SIZE_SM));
    layout->addWidget(status_label_);
}

void ZonesTab::toggle_panel() {
    // isHidden tells whether the panel itself was hidden, while isVisible would also be false when
    // the whole page isn't on screen. Only the properties panel is toggled; the layers panel stays
    // in the column.
    const bool show = properties_panel_->isHidden();
    properties_panel_->setVisible(show);
    collapse_button_->setText(show ? QStringLiteral("\u2039") : QStringLiteral("\u203A"));
    collapse_button_->setToolTip(show ? QStringLiteral("Collapse properties panel")
                                      : QStringLiteral("Expand properties panel"));
    collapse_button_->setStyleSheet(show ? QString()
                                         : QStringLiteral("color: %1;").arg(Colors::PRIMARY));
}

// Binds zoom keys straight to the view's operations, the same ones the toolbar buttons call, so
// both routes behave alike.
void ZonesTab::add_shortcuts() {
    const auto bind = [this](const QKeySequence& keys, void (ZonesView::*operation)()) {
        auto* shortcut = new QShortcut(keys, this);
        // The keys work only while this page or one of its children has the focus, so other pages
        // can use the same combinations without the shortcuts becoming ambiguous.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, zones_view_, operation);
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_Plus), &ZonesView::zoom_in);
    // On many keyboards plus is Shift with the equals key, so Ctrl+= also zooms in without Shift.
    bind(QKeySequence(Qt::CTRL | Qt::Key_Equal), &ZonesView::zoom_in);
    bind(QKeySequence(Qt::CTRL | Qt::Key_Minus), &ZonesView::zoom_out);
    bind(QKeySequence(Qt::CTRL | Qt::Key_0), &ZonesView::reset_zoom);
    bind(QKeySequence(Qt::CTRL | Qt::Key_F), &ZonesView::fit_to_view);
}

// Three groups of connections: toolbar requests outwards, results and status lines back to this
// page, and the properties panel's edits. Clearing is handled by this page itself because it needs
// a confirmation and an undo macro around the whole change.
void ZonesTab::connect_signals() {
    ToolbarManager* bar = toolbar_manager_;
    connect(bar, &ToolbarManager::floorplan_requested, action_handler_,
            &ToolbarActionHandler::load_floorplan);
    connect(bar, &ToolbarManager::enter_dimensions_requested, properties_panel_,
            &PropertiesPanel::on_create_zone);
    connect(bar, &ToolbarManager::draw_zone_requested, action_handler_,
            &ToolbarActionHandler::start_drawing);
    connect(bar, &ToolbarManager::outline_zone_requested, zones_view_,
            &ZonesView::start_outline_pick);
    connect(bar, &ToolbarManager::layer_zones_requested, action_handler_,
            &ToolbarActionHandler::zones_from_layer);
    connect(bar, &ToolbarManager::line_color_requested, action_handler_,
            &ToolbarActionHandler::choose_line_color);
    connect(bar, &ToolbarManager::calibrate_requested, zones_view_, &ZonesView::start_calibration);
    connect(bar, &ToolbarManager::grid_toggled, grid_visual_manager_,
            &GridVisualManager::on_grid_toggled);
    connect(bar, &ToolbarManager::snap_toggled, grid_visual_manager_,
            &GridVisualManager::on_snap_toggled);
    connect(bar, &ToolbarManager::grid_size_selected, grid_visual_manager_,
            &GridVisualManager::on_grid_size_selected);
    connect(bar, &ToolbarManager::zoom_in_requested, zones_view_, &ZonesView::zoom_in);
    connect(bar, &ToolbarManager::zoom_out_requested, zones_view_, &ZonesView::zoom_out);
    connect(bar, &ToolbarManager::zoom_reset_requested, zones_view_, &ZonesView::reset_zoom);
    connect(bar, &ToolbarManager::fit_requested, zones_view_, &ZonesView::fit_to_view);
    connect(bar, &ToolbarManager::export_requested, export_manager_, &ExportManager::export_image);
    connect(bar, &ToolbarManager::clear_zones_requested, this, &ZonesTab::clear_zones);
    connect(bar, &ToolbarManager::clear_all_requested, this, &ZonesTab::clear_all);

    connect(action_handler_, &ToolbarActionHandler::zones_changed, this,
            &ZonesTab::on_zones_modified);
    connect(action_handler_, &ToolbarActionHandler::status_message, this, &ZonesTab::set_status);
    connect(export_manager_, &ExportManager::status_message, this, &ZonesTab::set_status);
    connect(zones_view_, &ZonesView::file_dropped, action_handler_,
            &ToolbarActionHandler::load_dropped_floorplan);

    // The lambda is needed because update_properties_panel takes an optional index that the signal
    // doesn't supply; calling it without one keeps the current selection.
    connect(zones_view_, &ZonesView::selection_changed, this,
            [this] { update_properties_panel(); });
    connect(zones_view_, &ZonesView::zones_modified, this, &ZonesTab::on_zones_modified);
    // A refresh only redraws the panel, whereas zones_modified above also makes the page emit
    // zones_updated. Connecting this to on_zones_modified would announce a change for every
    // refresh.
    connect(zones_view_, &ZonesView::zones_refreshed, this, [this] { update_properties_panel(); });
    ZonesCanvas& canvas = zones_view_->canvas();
    connect(&canvas, &ZonesCanvas::zoom_changed, this, &ZonesTab::on_zoom_changed);
    connect(&canvas, &ZonesCanvas::panel_refresh_requested, this,
            [this] { update_properties_panel(); });
    connect(&canvas, &ZonesCanvas::grid_state_changed, grid_visual_manager_,
            &GridVisualManager::sync_toolbar);
    connect(&canvas, &ZonesCanvas::status_message, this, &ZonesTab::set_status);
    // A new scale rewrites the status line, so it replaces whatever message was shown there.
    connect(&project_manager_.design(), &DesignDocument::scale_changed, this,
            &ZonesTab::refresh_status);

    // The panel gets functions instead of a zone list, so it reads the view's zones at the moment
    // it needs them and creates rectangles through the view. Both capture this page and must not
    // be called after it is gone.
    properties_panel_->set_zone_source([this] { return zones_view_->zones(); });
    properties_panel_->set_zone_creator(
        [this](const Json& zone_data) { return zones_view_->create_rectangle_zone(zone_data); });
    connect(properties_panel_, &PropertiesPanel::user_action, this, &ZonesTab::on_user_action);
    connect(properties_panel_, &PropertiesPanel::delete_requested, this, &ZonesTab::delete_zone);
}

// The common end of every zone change: the panel is refreshed first, then listeners are told, so
// they find this page already up to date. An exception from a directly connected listener is
// logged here too.
void ZonesTab::on_zones_modified() {
    try {
        update_properties_panel();
        emit zones_updated();
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error handling zone modification: {}", error.what());
    }
}

void ZonesTab::on_zoom_changed(double zoom) {
    // Rounding instead of cutting matters because the product may fall just short: 0.29 * 100 is
    // 28.999999999999996 in a double, which a plain cast would show as 28. Exact halves go to the
    // even number, so 0.125 shows 12.
    toolbar_manager_->update_zoom_label(int(format::round_half_even(zoom * 100.0)));
}

QString ZonesTab::status_text() const {
    return status_label_->text();
}

// All messages share this one label and the last one wins; nothing queues or restores an earlier
// text.
void ZonesTab::set_status(const QString& text) {
    status_label_->setText(text);
}

// Rebuilds the line from the stored project name and the current scale, for example "Project: Hall
// | Scale: 12.5 px/ft" with a check mark when calibrated. It must run after current_project_name_
// is set.
void ZonesTab::refresh_status() {
    const ScaleManager& scale = project_manager_.get_scale_manager();
    const QString scale_text = scale.is_calibrated()
                                   ? QStringLiteral("Scale: %1 px/ft \u2713")
                                         .arg(format::fixed(scale.get_scale_factor(), 1))
                                   : QStringLiteral("Scale: Not Calibrated \u26A0");
    if (current_project_name_.isEmpty()) {
        set_status(QStringLiteral("No project selected | %1").arg(scale_text));
    } else {
        // Both values go into a single arg call, which fills the markers in one pass. With two
        // chained calls, a project name containing "%2" would be taken as a marker and swallow the
        // scale.
        set_status(QStringLiteral("Project: %1 | %2")
                       .arg(format::isolated(current_project_name_), scale_text));
    }
}

// Brings tree and details in line with the view. A forced index is applied to the view before the
// selection is read back, so tree and details show the same zone. An index outside the list is
// ignored and the present selection stays.
void ZonesTab::update_properties_panel(std::optional<int> force_zone_index) {
    try {
        const QList<ZoneRecord>& zones = zones_view_->zones();
        if (force_zone_index && *force_zone_index >= 0 && *force_zone_index < zones.size()) {
            zones_view_->set_selected_zone_index(force_zone_index);
        }
        const std::optional<int> selected = zones_view_->selected_zone_index();
        properties_panel_->update_tree(zones, selected);
        // With no zone to show for the selection, the panel is put in its empty state instead of
        // keeping the values of a zone that was deleted or deselected.
        if (const std::optional<ZoneRecord> zone = zones_view_->get_selected_zone()) {
            properties_panel_->show_zone_properties(*zone);
        } else {
            properties_panel_->show_no_selection();
        }
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error refreshing the properties panel: {}", error.what());
    }
}

// Handles two kinds of action from the panel: "select" makes the zone at the index current, and
// "zone" changes one of its values. Other kinds, and indexes outside the list, do nothing, so a
// row from an outdated tree can't reach past the end.
void ZonesTab::on_user_action(const QString& change_type, int index, const QString& item_type,
                              const Json& value) {
    try {
        const int count = int(zones_view_->zones().size());
        const bool valid = index >= 0 && index < count;
        if (change_type == QLatin1String("select") && valid) {
            zones_view_->set_selected_zone_index(index);
            // The canvas paints the selected outline differently, so it has to be repainted;
            // update queues that for the event loop.
            zones_view_->canvas().update();
            update_properties_panel();
        } else if (change_type == QLatin1String("zone") && valid) {
            // item_type is the key to change, so "name" with the value "Bar" becomes {"name":
            // "Bar"} and the update carries just that one entry.
            zones_view_->update_zone(index, Json{{item_type.toStdString(), value}});
        }
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error handling {} action: {}", change_type, error.what());
    }
}

void ZonesTab::delete_zone(int index) {
    try {
        if (index < 0 || index >= int(zones_view_->zones().size())) {
            return;
        }
        // The view's delete works on the selection and takes no index, so the zone has to be
        // selected first. Swapping these two calls would delete whatever was selected before.
        zones_view_->set_selected_zone_index(index);
        zones_view_->delete_selected_zone();
        update_properties_panel();
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error handling delete action: {}", error.what());
    }
}

void ZonesTab::clear_zones() {
    if (zones_view_->zones().isEmpty()) {
        // With nothing to remove, neither the question nor an empty undo entry is wanted.
        return;
    }
    if (!ConfirmDialog::ask(this, QStringLiteral("Clear Zones"),
                            QStringLiteral("This will remove all zones but keep the background "
                                           "image.\n\nEdit > Undo brings them back."),
                            QStringLiteral("Clear Zones"), QStringLiteral("Cancel"), true)) {
        return;
    }
    DesignDocument& design = project_manager_.design();
    // The macro joins the separate deletions into one history entry, so a single Undo brings back
    // all zones, as the dialog promises. Each beginMacro needs its endMacro, because until then
    // the stack accepts no undo or redo.
    design.undo_stack().beginMacro(QStringLiteral("Clear Zones"));
    delete_all_zones();
    design.undo_stack().endMacro();
    // The deletions went to the design and not through the view's editing calls, so the refresh
    // and the announcement are made here, after the macro is closed.
    on_zones_modified();
}

void ZonesTab::delete_all_zones() {
    DesignDocument& design = project_manager_.design();
    // Removing from the end leaves the indexes of the remaining zones alone: three zones go as 2,
    // 1, 0. The list is read again on each pass, so delete_zone_at has to shorten it or the loop
    // doesn't end. Callers open the macro around this.
    while (!design.zones().isEmpty()) {
        design.delete_zone_at(int(design.zones().size()) - 1);
    }
}

// Unlike clear_zones it asks even when there are no zones, since a floor plan or a calibration may
// still be there to remove.
void ZonesTab::clear_all() {
    if (!ConfirmDialog::ask(this, QStringLiteral("Clear All"),
                            QStringLiteral("This will remove all zones and the background "
                                           "image.\n\nEdit > Undo brings them back."),
                            QStringLiteral("Clear All"), QStringLiteral("Cancel"), true)) {
        return;
    }
    DesignDocument& design = project_manager_.design();
    design.undo_stack().beginMacro(QStringLiteral("Clear All"));
    // Zones, plan and scale are changed inside the same macro, before the view is reset, so the
    // view is cleared only once the design is already empty.
    delete_all_zones();
    design.set_floor_plan(std::nullopt);
    // Without a plan its calibration means nothing.
    project_manager_.get_scale_manager().set_scale_factor(ScaleManager::DEFAULT_SCALE);
    design.undo_stack().endMacro();
    zones_view_->clear_all();
    toolbar_manager_->update_zoom_label(100);
    on_zones_modified();
    update_properties_panel();
}

// Switches the page to a project, or to none when the id is empty. The design must already be
// open, since this only shows it. The old picture is cleared first, so nothing of the previous
// project remains if the new one isn't shown. Name and id are stored at the start because the
// status line is built from them.
void ZonesTab::set_current_project(const QString& project_id, const QString& name) {
    try {
        current_project_id_ = project_id;
        current_project_name_ = name;
        toolbar_manager_->set_project_name(name);
        zones_view_->clear_all();
        properties_panel_->show_no_selection();
        if (!project_id.isEmpty() && project_manager_.design().is_open()) {
            zones_view_->show_design();
        }
        // The canvas can take a zoom without emitting zoom_changed, so the toolbar label is set
        // from the actual value here.
        on_zoom_changed(zones_view_->canvas().zoom_factor());
        update_properties_panel();
        refresh_status();
        const DesignDocument& design = project_manager_.design();
        // A stored path without a loaded plan means the image could not be provided, while the
        // zones are still usable. This check has to follow refresh_status, which would otherwise
        // overwrite the message. A project that never had a plan has no path and gets no warning.
        if (const std::optional<QString> plan = design.floor_plan_path();
            plan && !plan->isEmpty() && !design.floor_plan()) {
            set_status(QStringLiteral("Floor plan not found: %1 \u2014 the zones are shown "
                                      "without it; load it again with + Floorplan")
                           .arg(*plan));
        }
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error switching to project {}: {}", project_id, error.what());
    }
}

} // namespace divuzez
