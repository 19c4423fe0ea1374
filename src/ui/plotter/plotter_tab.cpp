/*
 * Assembles the plotter page and keeps its parts in step: the zone tree on the left, the speaker
 * view with the circuits strip in the middle, and a stack of property panels on the right.
 * Selecting a zone sets it on the speaker view, which the other parts then consult for the current
 * zone, speakers and obstructions. Selection signals from the view choose the right-hand panel,
 * while edits made in a panel go through the data managers and the design document. Changes
 * announced by the design come back as refreshes. Construction order matters, because later
 * widgets take pointers to earlier ones and the signals are connected last.
 */
#include "ui/plotter/plotter_tab.h"

#include "core/acoustics/speaker_profile_manager.h"
#include "core/circuits/amplifier_library.h"
#include "core/document/design_document.h"
#include "core/document/project_manager.h"
#include "core/floorplan/background_manager.h"
#include "core/persistence/project_document.h"
#include "core/persistence/storage.h"
#include "core/plotter/auto_layout_manager.h"
#include "core/plotter/obstruction_data_manager.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/plotter/speaker_layout.h"
#include "core/rendering/heatmap_renderer.h"
#include "core/rendering/spl_renderer.h"
#include "core/support/formatting.h"
#include "core/zones/zones_data.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/dialogs/dialog_responder.h"
#include "ui/plotter/auto_layout_dialog.h"
#include "ui/plotter/circuits_controller.h"
#include "ui/plotter/obstruction_dialog.h"
#include "ui/plotter/placement_manager.h"
#include "ui/plotter/plotter_zone_panel.h"
#include "ui/plotter/speaker_profile_ui_manager.h"
#include "ui/plotter/speaker_view.h"
#include "ui/plotter_panels/circuits_panel.h"
#include "ui/plotter_panels/heatmap_legend.h"
#include "ui/plotter_panels/obstruction_properties_panel.h"
#include "ui/plotter_panels/speaker_properties_panel.h"
#include "ui/plotter_panels/spl_legend.h"
#include "ui/plotter_panels/toolbar_widget.h"
#include "ui/plotter_panels/zone_selection_manager.h"
#include "ui/reports/report_menu_helper.h"
#include "ui/styles/border_radius.h"
#include "ui/styles/button_styles.h"
#include "ui/styles/colors.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace divuzez {

namespace {

// The frame's object name is built into the style's selector, so the border and background apply
// to this frame and are not inherited by the widgets inside it.
QWidget* card(QWidget* parent, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2;"
                                        " border-radius: %3px; }")
                             .arg(name, Colors::BORDER_LIGHT)
                             .arg(BorderRadius::LG));
    return frame;
}

// Falls back to a folder in the temporary directory when the regular one cannot be opened. The
// process id in its name keeps two running instances apart. A failure of the fallback itself is
// not caught and leaves the constructor.
std::unique_ptr<SpeakerProfileManager> open_profile_library(const Storage& storage,
                                                            const Logger& log) {
    try {
        return std::make_unique<SpeakerProfileManager>(storage.get_speaker_profiles_dir());
    } catch (const std::exception& error) {
        // The page still works with the installed profiles; new ones cannot be kept.
        LOG_ERROR(log, "Speaker profile folder unavailable ({}); using a temporary one",
                  error.what());
        return std::make_unique<SpeakerProfileManager>(QDir::temp().filePath(
            QStringLiteral("divuzez-profiles-%1").arg(QCoreApplication::applicationPid())));
    }
}

} // namespace

// Creates the managers first, then the three columns that use them, then the status row.
PlotterTab::PlotterTab(Storage& storage, ProjectManager& project_manager, QWidget* parent)
    : EditorPage(parent), storage_(storage), project_manager_(project_manager),
      log_(get_logger("plotter_tab")) {
    profile_data_manager_ = open_profile_library(storage_, log_);

    toolbar_ = new ToolbarWidget(this);
    speaker_view_ = new SpeakerView(project_manager_.design(), this);
    // Comes after the view because it works on the view's own acoustic grid. The page owns the
    // manager, and the view gets a plain pointer.
    auto_layout_manager_ =
        std::make_unique<AutoLayoutManager>(&speaker_view_->acoustic_grid_manager());
    speaker_view_->set_auto_layout_manager(auto_layout_manager_.get());
    // The profile list of this manager is never shown: the zone panel offers
    // the create and edit flows.
    auto* unseen_list = new QListWidget(this);
    unseen_list->hide();
    profile_ui_manager_ = new SpeakerProfileUIManager(unseen_list, profile_data_manager_.get(),
                                                      nullptr, nullptr, nullptr, this);

    report_helper_ = new ReportMenuHelper(this, project_manager_, {});
    toolbar_->set_report_menu(report_helper_->create_report_menu());

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(toolbar_);
    auto* row_host = new QWidget(this);
    row_host->setObjectName(QStringLiteral("plotter_body"));
    row_host->setStyleSheet(
        QStringLiteral("QWidget#plotter_body { background: %1; }").arg(Colors::BG_SECONDARY));
    auto* row = new QHBoxLayout(row_host);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    row->addWidget(build_left_panel());
    // The stretch factor gives all spare width to the middle column, the side panels being of
    // fixed width.
    row->addWidget(build_center_column(), 1);
    row->addWidget(build_right_panel());
    page->addWidget(row_host, 1);

    auto* status_row = new QHBoxLayout;
    status_row->setContentsMargins(8, 0, 8, 0);
    status_label_ = new QLabel(QStringLiteral("No project selected"), this);
    status_label_->setAlignment(Qt::AlignCenter);
    summary_label_ = new QLabel(this);
    summary_label_->setObjectName(QStringLiteral("zone_summary"));
    summary_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The empty stretch balances the summary on the right, which keeps the status text near the
    // middle: shares of 1, 2 and 1 split 800 pixels into roughly 200, 400 and 200.
    status_row->addStretch(1);
    status_row->addWidget(status_label_, 2);
    status_row->addWidget(summary_label_, 1);
    auto* status_host = new QWidget(this);
    status_host->setFixedHeight(18);
    status_host->setLayout(status_row);
    page->addWidget(status_host);

    // Must stay last, since it dereferences widgets that the build functions above create.
    connect_components();
}

PlotterTab::~PlotterTab() = default;

// Creates the zone tree together with the manager that fills it and reports its selection.
QWidget* PlotterTab::build_left_panel() {
    QWidget* panel = card(this, QStringLiteral("plotter_left_panel"));
    // Fixed widths: a panel that grew with its content would resize the view
    // and move the zone under the pointer.
    panel->setFixedWidth(LEFT_PANEL_WIDTH);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 6, 6, 6);
    zone_tree_ = new QTreeWidget(panel);
    zone_tree_->setObjectName(QStringLiteral("plotter_zone_tree"));
    zone_tree_->setFrameShape(QFrame::NoFrame);
    zone_tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(zone_tree_);
    zone_selection_manager_ = new ZoneSelectionManager(zone_tree_, this);
    zone_selection_manager_->set_scale_manager(&project_manager_.get_scale_manager());
    return panel;
}

// The view and both legends share one grid cell.
QWidget* PlotterTab::build_view_card() {
    QWidget* view_card = card(this, QStringLiteral("plotter_view_card"));
    // The legend floats over the view's corner so that showing it does not
    // resize the view.
    auto* layout = new QGridLayout(view_card);
    layout->setContentsMargins(1, 1, 1, 1);
    // Added before the legends are created, so they are the later children and are drawn above the
    // view.
    layout->addWidget(speaker_view_, 0, 0);
    heatmap_legend_ = new HeatmapLegend(view_card);
    heatmap_legend_->hide();
    layout->addWidget(heatmap_legend_, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    spl_legend_ = new SplLegend(view_card);
    spl_legend_->hide();
    // Sits in the same corner as the heat map's legend; show_legend hides that one when the sound
    // level display is chosen.
    layout->addWidget(spl_legend_, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    return view_card;
}

// The view card takes the spare height, while the circuits strip keeps a fixed one.
QWidget* PlotterTab::build_center_column() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(build_view_card(), 1);
    QWidget* strip = card(column, QStringLiteral("plotter_circuits_card"));
    auto* strip_layout = new QVBoxLayout(strip);
    strip_layout->setContentsMargins(1, 1, 1, 1);
    circuits_panel_ = new CircuitsPanel(strip);
    strip_layout->addWidget(circuits_panel_);
    strip->setFixedHeight(CIRCUITS_PANEL_HEIGHT);
    layout->addWidget(strip);
    // Created here because it needs references to both the view and the panel, and the panel has
    // only now come into being.
    circuits_ =
        new CircuitsController(project_manager_.design(), *speaker_view_, *circuits_panel_,
                               AmplifierLibrary::user_amplifiers_dir(storage_.app_dir()), this);
    return column;
}

// Needs the profile, layout and profile UI managers, so the constructor calls it after creating
// them.
QWidget* PlotterTab::build_right_panel() {
    QWidget* panel = card(this, QStringLiteral("plotter_right_panel"));
    panel->setFixedWidth(RIGHT_PANEL_WIDTH);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 12);
    right_panel_ = new QStackedWidget(panel);

    // The pages go in the order of Panel, whose values are their positions.
    auto* prompt = new QLabel(QStringLiteral("Select a zone\nto get started"), right_panel_);
    prompt->setAlignment(Qt::AlignCenter);
    prompt->setStyleSheet(QStringLiteral("color: %1;").arg(Colors::TEXT_MUTED));
    right_panel_->addWidget(prompt);

    // Created without a parent; the scroll area below takes ownership through setWidget.
    zone_panel_ = new PlotterZonePanel(speaker_view_, profile_data_manager_.get(),
                                       auto_layout_manager_.get(), profile_ui_manager_);
    auto* zone_scroll = new QScrollArea(right_panel_);
    zone_scroll->setWidget(zone_panel_);
    zone_scroll->setWidgetResizable(true);
    zone_scroll->setFrameShape(QFrame::NoFrame);
    zone_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                              " { background: transparent; }"));
    right_panel_->addWidget(zone_scroll);

    speaker_panel_ = new SpeakerPropertiesPanel(right_panel_);
    // The lambda looks the zone up at each call, so the panel does not hold on to a zone that has
    // since been replaced.
    speaker_panel_->set_zone_provider([this] { return speaker_view_->current_zone(); });
    right_panel_->addWidget(speaker_panel_);
    right_panel_->addWidget(build_multi_selection_page());
    obstruction_panel_ = new ObstructionPropertiesPanel(right_panel_);
    right_panel_->addWidget(obstruction_panel_);
    layout->addWidget(right_panel_);
    return panel;
}

// Shown when more than one speaker is selected. The label stays empty here; the selection handlers
// write the count into it before switching to this page.
QWidget* PlotterTab::build_multi_selection_page() {
    auto* page = new QWidget(right_panel_);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    multi_label_ = new QLabel(page);
    multi_label_->setAlignment(Qt::AlignCenter);
    multi_label_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(multi_label_);
    auto* delete_button = new QPushButton(QStringLiteral("\U0001F5D1 Delete Selected"), page);
    delete_button->setObjectName(QStringLiteral("delete_selected"));
    delete_button->setStyleSheet(ButtonStyles::get_danger_button_style());
    connect(delete_button, &QPushButton::clicked, this, &PlotterTab::delete_selected_speakers);
    layout->addWidget(delete_button);
    layout->addStretch(1);
    return page;
}

// Joins the parts in groups: the zone tree, the view, the toolbar, the panels and finally the
// design. No part talks to another before this has run.
void PlotterTab::connect_components() {
    connect(zone_selection_manager_, &ZoneSelectionManager::zone_selected, this,
            &PlotterTab::on_zone_selected);
    connect(zone_selection_manager_, &ZoneSelectionManager::zone_selection_cleared, this,
            &PlotterTab::on_zone_selection_cleared);

    connect(speaker_view_, &SpeakerView::speakers_selection_changed, this,
            &PlotterTab::on_selection_changed);
    connect(speaker_view_, &SpeakerView::speaker_selected, this, &PlotterTab::on_speaker_selected);
    connect(speaker_view_, &SpeakerView::obstruction_selected, this,
            &PlotterTab::on_obstruction_selected);
    connect(speaker_view_, &SpeakerView::speaker_layout_changed, this,
            &PlotterTab::mark_speakers_changed);
    connect(speaker_view_, &SpeakerView::obstruction_layout_changed, this,
            &PlotterTab::mark_obstructions_changed);
    connect(speaker_view_, &SpeakerView::status_message, this, &PlotterTab::set_status);
    connect(speaker_view_, &SpeakerView::spl_display_changed, this, &PlotterTab::show_spl_display);

    connect(toolbar_, &ToolbarWidget::show_coverage_toggled, this,
            &PlotterTab::on_coverage_toggled);
    connect(toolbar_, &ToolbarWidget::coverage_mode_changed, this, &PlotterTab::on_coverage_mode);
    // Goes straight to the view, as the page has nothing to add.
    connect(toolbar_, &ToolbarWidget::show_measurements_toggled, speaker_view_,
            &SpeakerView::set_measurements_visible);
    connect(toolbar_, &ToolbarWidget::auto_layout_requested, this,
            &PlotterTab::open_auto_layout_dialog);
    connect(toolbar_, &ToolbarWidget::clear_speakers_requested, this, &PlotterTab::clear_speakers);
    connect(toolbar_, &ToolbarWidget::obstruct_mode_toggled, this,
            &PlotterTab::on_obstruct_toggled);
    connect(toolbar_, &ToolbarWidget::save_layout_requested, this, &PlotterTab::on_save_layout);

    connect(speaker_panel_, &SpeakerPropertiesPanel::property_changed, this,
            &PlotterTab::on_speaker_property);
    connect(obstruction_panel_, &ObstructionPropertiesPanel::property_changed, this,
            &PlotterTab::on_obstruction_property);
    // The panels show the single selected record, so deleting the selection
    // deletes what the panel showed.
    connect(speaker_panel_, &SpeakerPropertiesPanel::delete_requested, this,
            &PlotterTab::delete_selected_speakers);
    connect(obstruction_panel_, &ObstructionPropertiesPanel::delete_requested, this,
            &PlotterTab::delete_selected_obstruction);
    // The page only passes the news on; the panel that sent the signal deals with the height
    // itself.
    connect(zone_panel_, &PlotterZonePanel::pendant_height_changed, this,
            [this] { emit speaker_layout_changed(); });

    // The plotter shows the design as it is now, whoever changed it.
    DesignDocument& design = project_manager_.design();
    connect(&design, &DesignDocument::zones_changed, this, &PlotterTab::refresh_zones);
    connect(&design, &DesignDocument::zone_changed, this, &PlotterTab::on_design_zone_changed);
    connect(&design, &DesignDocument::floor_plan_changed, this, &PlotterTab::show_floor_plan);
    // The heat map was computed at the old scale, so its cache is dropped before the repaint that
    // would otherwise reuse it.
    connect(&design, &DesignDocument::scale_changed, this, [this] {
        speaker_view_->heatmap_renderer().invalidate_cache();
        speaker_view_->request_repaint();
    });
    connect(profile_ui_manager_, &SpeakerProfileUIManager::profile_library_changed, zone_panel_,
            &PlotterZonePanel::populate_profiles);
}

NavigationBar* PlotterTab::toolbar() const {
    return toolbar_->navigation();
}

// The inverse of show_panel: both rely on the enum values matching the order in which
// build_right_panel adds its pages.
PlotterTab::Panel PlotterTab::current_panel() const {
    return Panel(right_panel_->currentIndex());
}

void PlotterTab::show_panel(Panel panel) {
    right_panel_->setCurrentIndex(int(panel));
}

QString PlotterTab::status_text() const {
    return status_label_->text();
}

QString PlotterTab::summary_text() const {
    return summary_label_->text();
}

QString PlotterTab::multi_selection_text() const {
    return multi_label_->text();
}

// Null until a load or refresh has found zones data to show, even if the project manager already
// has a project open.
ProjectDocument* PlotterTab::document() const {
    return document_attached_ ? project_manager_.get_current_project_data() : nullptr;
}

// Supplies the wording for edit labels: "mounting_height" gives "Change Speaker Height". A name
// without an entry is used unchanged.
QString PlotterTab::property_label(const QString& name) {
    if (name == QLatin1String("power"))
        return QStringLiteral("Power");
    if (name == QLatin1String("mounting_height"))
        return QStringLiteral("Height");
    if (name == QLatin1String("radius"))
        return QStringLiteral("Size");
    if (name == QLatin1String("notes"))
        return QStringLiteral("Notes");
    return name;
}

// --- project and zones ----------------------------------------------------------

void PlotterTab::set_current_project(const QString& project_id, const QString& project_name) {
    // Empties the page of the previous project before anything of the new one is loaded, so no
    // zone, selection or panel of the old project remains. An empty id stops there and leaves the
    // page blank.
    current_project_id_ = project_id;
    speaker_view_->clear_zone();
    // Drops the pointer to the old floor plan; show_floor_plan below sets the new one.
    speaker_view_->background_manager().set_floor_plan(nullptr);
    speaker_view_->set_selected_speaker_id(QString());
    zone_selection_manager_->load_zones({});
    zone_selection_manager_->clear_selection();
    profile_ui_manager_->clear_selection();
    speaker_panel_->clear();
    obstruction_panel_->clear();
    // Makes document() return null again until load_zones_for_project finds zones.
    document_attached_ = false;
    show_panel(Panel::Empty);
    set_status(project_name.isEmpty()
                   ? QStringLiteral("No project selected")
                   : QStringLiteral("Project: %1").arg(format::isolated(project_name)));
    if (!project_id.isEmpty()) {
        show_floor_plan();
        load_zones_for_project(project_id);
    }
    // Run for an empty project too, so that the circuits and the summary are also cleared.
    circuits_->refresh();
    update_summary();
}

// The id is tested for emptiness alone; the zones come from whichever project the manager has
// open, so the project must be opened before this is called.
void PlotterTab::load_zones_for_project(const QString& project_id) {
    ProjectDocument* open = project_manager_.get_current_project_data();
    if (project_id.isEmpty() || open == nullptr)
        return;
    try {
        const ZonesData* zones = open->zones_data();
        // A project without zones stays unattached for now. refresh_zones attaches it once the
        // design reports a change and zones data exists.
        if (zones == nullptr || zones->zones().isEmpty()) {
            zone_selection_manager_->load_zones({});
            zone_selection_manager_->clear_selection();
            return;
        }
        // Set before the tree is filled and the controls are enabled, since both steps can run
        // other handlers of this page that ask for document().
        document_attached_ = true;
        zone_selection_manager_->load_zones(zones->zones());
        set_ui_enabled(true);
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error loading zones for project: {}", error.what());
        zone_selection_manager_->clear_selection();
    }
}

// Brings the zone tree up to date after a change to the design, using the manager's refresh rather
// than the full load done when a project opens.
void PlotterTab::refresh_zones() {
    if (refreshing_)
        return;
    // Guards against re-entry: set_ui_enabled processes pending events, and these may report
    // another zone change. The rollback resets the flag on every way out, an exception included.
    const QScopedValueRollback guard(refreshing_, true);
    try {
        // Zones drawn since the project was opened make a document worth
        // showing even when it had none before.
        ProjectDocument* open = project_manager_.get_current_project_data();
        if (open != nullptr && !current_project_id_.isEmpty() && open->zones_data() != nullptr)
            document_attached_ = true;
        if (ProjectDocument* attached = document()) {
            const ZonesData* zones = attached->zones_data();
            // Zones data that is absent is treated as an empty list, which empties the tree.
            zone_selection_manager_->refresh_zones(zones ? zones->zones() : QList<ZoneRecord>());
            set_ui_enabled(true);
            show_coverage_now();
        }
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error refreshing zones: {}", error.what());
    }
}

// Makes the zone current throughout the page. The exception handler keeps a failure in one part
// from escaping into Qt's event loop.
void PlotterTab::on_zone_selected(const ZoneRecord& zone) {
    try {
        // Comes first because the coverage, circuits and summary steps that follow read the zone
        // from the view.
        speaker_view_->set_current_zone(zone);
        show_coverage_now();
        show_panel(Panel::Zone);
        zone_panel_->show_zone(zone);
        zone_panel_->populate_profiles();
        zone_panel_->update_preview();
        circuits_->refresh();
        update_summary();
        speaker_view_->update();
        // Lets the new zone appear at once. Other handlers may run inside this call, so it is kept
        // as the last step, with nothing after it relying on the state set above.
        QApplication::processEvents();
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error handling zone selection: {}", error.what());
    }
}

// Used both when a project is opened and whenever the design reports a changed floor plan.
void PlotterTab::show_floor_plan() {
    speaker_view_->background_manager().set_floor_plan(project_manager_.design().floor_plan());
}

// A change to a zone other than the shown one refreshes the tree and leaves the current panel's
// contents alone.
void PlotterTab::on_design_zone_changed(const QString& zone_id) {
    // Held by value, so the record stays intact while the view's current zone is being set from
    // it.
    const std::optional<ZoneRecord> shown = speaker_view_->current_zone();
    if (shown && shown->id_text() == zone_id) {
        // The same record, changed: heights, outline or target moved the
        // grid, the coverage and the panel's figures.
        speaker_view_->set_current_zone(shown);
        speaker_view_->heatmap_renderer().invalidate_cache();
        zone_panel_->show_zone(*shown);
        zone_panel_->update_preview();
    }
    refresh_zones();
}

// Turns the coverage circles on and draws them without waiting, but leaves a heat map or sound
// level display untouched.
void PlotterTab::show_coverage_now() {
    if (toolbar_->coverage_mode() != CoverageDisplay::Circles)
        return; // a map replaces the circles until the user switches back
    speaker_view_->set_show_coverage(true);
    speaker_view_->force_coverage_display();
}

// The view's zone is cleared first, so the circuits and the summary refresh against no zone and
// come up empty.
void PlotterTab::on_zone_selection_cleared() {
    speaker_view_->clear_zone();
    show_panel(Panel::Empty);
    circuits_->refresh();
    update_summary();
}

// Switches the toolbar actions, the zone panel and the tree together.
void PlotterTab::set_ui_enabled(bool enabled) {
    toolbar_->set_actions_enabled(enabled);
    zone_panel_->set_controls_enabled(enabled);
    zone_tree_->setEnabled(enabled);
    // Pending events are handled here, so callers must have their own state in order before
    // calling.
    QApplication::processEvents();
}

bool PlotterTab::has_unsaved_changes() const {
    return project_manager_.has_unsaved_changes();
}

// --- selection and the right panel -----------------------------------------------

void PlotterTab::on_selection_changed(const QStringList& ids) {
    // Chooses the page by the number of selected speakers: none, one or several.
    if (ids.isEmpty()) {
        speaker_panel_->clear();
        // Picking an obstruction clears the speaker selection after the
        // obstruction's panel is up; keep that panel rather than the zone's.
        if (speaker_view_->obstruction_manager()->get_selected_obstruction())
            show_panel(Panel::Obstruction);
        else
            show_panel(speaker_view_->current_zone() ? Panel::Zone : Panel::Empty);
    } else if (ids.size() == 1) {
        // The panel is filled before its page is raised, so the previous speaker's values do not
        // show in between.
        if (const Json* record = speaker_view_->speaker_data_manager()->get_speaker(ids.first()))
            speaker_panel_->show_speaker_properties(record);
        show_panel(Panel::SpeakerSingle);
    } else {
        multi_label_->setText(QStringLiteral("%1 speakers selected").arg(ids.size()));
        show_panel(Panel::SpeakerMulti);
    }
}

// Follows the single selected speaker. An empty id just clears the panel, because the choice of
// page belongs to on_selection_changed and on_obstruction_selected.
void PlotterTab::on_speaker_selected(const QString& id) {
    if (id.isEmpty()) {
        speaker_panel_->clear();
        return;
    }
    // With several speakers selected, the page showing their count stays up instead of the details
    // of the last one clicked.
    if (speaker_view_->selected_speaker_ids().size() != 1)
        return;
    const Json* record = speaker_view_->speaker_data_manager()->get_speaker(id);
    if (!record) {
        speaker_panel_->clear();
        return;
    }
    speaker_panel_->show_speaker_properties(record);
    show_panel(Panel::SpeakerSingle);
}

// The id serves as a yes or no; the record comes from the manager's selection, so the sender must
// set the selection before emitting.
void PlotterTab::on_obstruction_selected(const QString& id) {
    if (!id.isEmpty()) {
        if (const Json* record = speaker_view_->obstruction_manager()->get_selected_obstruction()) {
            obstruction_panel_->show_obstruction_properties(record);
            show_panel(Panel::Obstruction);
        }
        return;
    }
    obstruction_panel_->clear();
    // When a speaker is picked while an obstruction is selected, the speaker is already selected
    // by now, so its page comes up and not the zone's.
    show_panel_for_speaker_selection();
}

// Picks the page by speaker count as on_selection_changed does, but without its obstruction case,
// as it is called when the obstruction selection has just been cleared.
void PlotterTab::show_panel_for_speaker_selection() {
    const QStringList& ids = speaker_view_->selected_speaker_ids();
    if (ids.size() == 1) {
        if (const Json* record = speaker_view_->speaker_data_manager()->get_speaker(ids.first()))
            speaker_panel_->show_speaker_properties(record);
        show_panel(Panel::SpeakerSingle);
    } else if (ids.size() > 1) {
        multi_label_->setText(QStringLiteral("%1 speakers selected").arg(ids.size()));
        show_panel(Panel::SpeakerMulti);
    } else {
        show_panel(speaker_view_->current_zone() ? Panel::Zone : Panel::Empty);
    }
}

// --- edits --------------------------------------------------------------------------

void PlotterTab::on_speaker_property(const QString& id, const QString& name, const Json& value) {
    // Updates the manager first and then gives the design the old and new records. A refused
    // update records nothing and emits nothing.
    try {
        SpeakerDataManager* speakers = speaker_view_->speaker_data_manager();
        const Json* record = speakers->get_speaker(id);
        const auto& zone = speaker_view_->current_zone();
        if (record == nullptr || !zone)
            return;
        // A real copy: the pointer leads to the live record, which the update changes.
        const Json before = *record;
        if (speakers->update_speaker(id, name, value)) {
            RecordChanges changed;
            // The record is looked up again after the update instead of relying on the pointer
            // obtained before it.
            changed.add(id.toStdString(), 0, before, *speakers->get_speaker(id));
            project_manager_.design().record_speaker_changes(
                zone->id_text(), QStringLiteral("Change Speaker %1").arg(property_label(name)),
                std::move(changed));
            // The cached heat map reflects the old value, so it has to go before the repaint.
            speaker_view_->heatmap_renderer().invalidate_cache();
            speaker_view_->request_repaint();
            mark_speakers_changed();
        }
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error updating speaker property: {}", error.what());
    }
}

void PlotterTab::on_obstruction_property(const QString& id, const QString& name,
                                         const Json& value) {
    try {
        const auto& zone = speaker_view_->current_zone();
        if (!zone)
            return;
        // Set from inside the edit callback and read right after it. Unlike speaker edits, the
        // update runs within edit_obstructions, which leaves the design to work out the change, so
        // no before-copy is taken here.
        bool updated = false;
        project_manager_.design().edit_obstructions(
            zone->id_text(), QStringLiteral("Change Obstruction %1").arg(property_label(name)),
            [&] {
                updated = speaker_view_->obstruction_manager()->update_obstruction(id, name, value);
            });
        if (updated) {
            speaker_view_->request_repaint();
            mark_obstructions_changed();
        }
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error updating obstruction property: {}", error.what());
    }
}

// Serves both the button on the multiple selection page and the single speaker's panel.
void PlotterTab::delete_selected_speakers() {
    speaker_view_->delete_selected_speakers();
    mark_speakers_changed();
}

// No summary update is needed, as the summary counts speakers and their power.
void PlotterTab::delete_selected_obstruction() {
    speaker_view_->delete_selected_obstruction();
    mark_obstructions_changed();
}

// Asks for the layout settings and runs the layout on success. Cancelling leaves the grid type and
// the speakers as they are.
void PlotterTab::open_auto_layout_dialog() {
    const auto& zone = speaker_view_->current_zone();
    if (!zone)
        return;
    // Copied because events are handled while the dialog is open and the view's current zone may
    // change; the layout goes to the zone the dialog was opened for.
    const ZoneRecord target = *zone;
    AutoLayoutDialog dialog(target, profile_data_manager_.get(), auto_layout_manager_.get(),
                            zone_panel_->chosen_profile(), this);
    if (DialogResponder::run(dialog) != QDialog::Accepted)
        return;
    const std::optional<AutoLayoutChoice> choice = dialog.get_result();
    if (!choice)
        return;
    // Set before the layout runs, so that the layout works on the chosen grid pattern.
    speaker_view_->set_grid_type(choice->grid_type);
    speaker_view_->run_auto_layout(target, &choice->profile, choice->overlap_pct,
                                   choice->layout_method);
    // Returns the keyboard to the view once the dialog is gone.
    speaker_view_->setFocus();
}

// Asks for confirmation before removing anything, and returns without a question if there is no
// zone or no speaker.
void PlotterTab::clear_speakers() {
    const auto& zone = speaker_view_->current_zone();
    if (!zone)
        return;
    const int count = speaker_view_->speaker_data_manager()->get_speaker_count();
    if (count == 0)
        return;
    const QString name = zone->name_or(QString());
    // Reads, for example, "Remove all 12 speakers from 'Lobby'?", or names "this zone" when the
    // name is empty. The name is inserted last, so a percent sign followed by a digit in it is not
    // taken for a placeholder.
    if (!ConfirmDialog::ask(this, QStringLiteral("Clear Speakers"),
                            QStringLiteral("Remove all %1 speakers from '%2'?")
                                .arg(count)
                                .arg(name.isEmpty() ? QStringLiteral("this zone") : name),
                            QStringLiteral("Remove All"), QStringLiteral("Cancel"), true))
        return;
    speaker_view_->clear_all_speakers();
    mark_speakers_changed();
}

// Switching off ends a running obstruction placement. Switching on opens the dialog, and the mode
// starts only if a choice is made and accepted.
void PlotterTab::on_obstruct_toggled(bool on) {
    if (!on) {
        if (speaker_view_->placing_obstruction())
            speaker_view_->set_placing_obstruction(false);
        return;
    }
    // The button goes back to off first, so that cancelling, an absent result or a refused start
    // all leave it off without further work.
    toolbar_->set_obstruct_mode(false);
    ObstructionDialog dialog(this);
    if (DialogResponder::run(dialog) != QDialog::Accepted)
        return;
    const std::optional<ObstructionChoice> choice = dialog.get_result();
    if (!choice)
        return;
    // Fails without a valid zone or for an unknown type, and then the button stays off. The radius
    // is already in inches, as the dialog converts it.
    if (speaker_view_->placement_manager()->start_obstruction_placement(choice->type,
                                                                        choice->radius_inches))
        toolbar_->set_obstruct_mode(true);
}

void PlotterTab::on_coverage_toggled(bool on) {
    // The toggle shows or hides whichever display is chosen beside it.
    const CoverageDisplay mode = toolbar_->coverage_mode();
    // For the two maps, hiding means setting the view to Hidden, while the toolbar still remembers
    // the chosen mode for the next time the toggle goes on.
    if (mode != CoverageDisplay::Circles) {
        const CoverageDisplay shown = on ? mode : CoverageDisplay::Hidden;
        speaker_view_->set_viz_mode(shown);
        show_legend(shown);
        return;
    }
    speaker_view_->set_show_coverage(on);
    // The display is forced after a short delay. The view is the timer's context object, so the
    // call is dropped if the view is destroyed first.
    if (on)
        QTimer::singleShot(COVERAGE_DISPLAY_DELAY_MS, speaker_view_,
                           &SpeakerView::force_coverage_display);
}

// The toolbar's toggle, the view and the legend are brought to the same state here.
void PlotterTab::on_coverage_mode(CoverageDisplay mode) {
    // Choosing a display also shows it.
    toolbar_->set_show_coverage_checked(true);
    speaker_view_->set_viz_mode(mode);
    show_legend(mode);
}

// With Hidden or Circles both legends disappear, since neither comparison below lets one stay.
void PlotterTab::show_legend(CoverageDisplay mode) {
    heatmap_legend_->setVisible(mode == CoverageDisplay::Heatmap);
    // The sound level key appears with its first map (show_spl_display).
    if (mode != CoverageDisplay::Spl)
        spl_legend_->hide();
}

// Runs each time the view reports a change to the sound level display, and copies the renderer's
// state to the zone panel and the legend.
void PlotterTab::show_spl_display() {
    const SplRenderer& spl = speaker_view_->spl_renderer();
    if (!spl.is_enabled()) {
        // Null tells the panel that there are no sound level figures to show.
        zone_panel_->show_spl(nullptr);
        spl_legend_->hide();
        return;
    }
    const SplDisplay& display = spl.display();
    zone_panel_->show_spl(&display);
    // The renderer can be enabled without having figures yet; the legend stays hidden until there
    // are some.
    spl_legend_->setVisible(display.figures.has_value());
    spl_legend_->set_range(display.ramp.low_db, display.ramp.high_db);
}

// Common ending for speaker changes: the summary is updated before the signal goes out, so
// listeners find the page already current.
void PlotterTab::mark_speakers_changed() {
    update_summary();
    emit speaker_layout_changed();
}

void PlotterTab::mark_obstructions_changed() {
    emit obstruction_layout_changed();
}

// Rebuilds the text from the manager's statistics. Without a zone or without statistics the label
// is cleared, so it cannot show the figures of an earlier zone.
void PlotterTab::update_summary() {
    const auto statistics = speaker_view_->current_zone()
                                ? speaker_view_->speaker_data_manager()->get_speaker_statistics()
                                : std::nullopt;
    if (!statistics) {
        summary_label_->clear();
        return;
    }
    // Gives "1 speaker · 30.0 W" for one and "4 speakers · 120.0 W" for four; zero also takes the
    // plural.
    summary_label_->setText(QStringLiteral("%1 speaker%2 \u00B7 %3 W")
                                .arg(statistics->total_count)
                                .arg(statistics->total_count == 1 ? "" : "s")
                                .arg(format::fixed(statistics->total_power, 1)));
}

void PlotterTab::set_status(const QString& text) {
    status_label_->setText(text);
}

// --- saving -----------------------------------------------------------------------

bool PlotterTab::on_save_layout() {
    // Returns true if the project is saved by the end, whether by this call or already before it.
    // A null id stands for no open project.
    if (project_manager_.get_current_project_id().is_null()) {
        AlertDialog::show_warning(
            this, QStringLiteral("No Project"),
            QStringLiteral("Please select a project before saving the layout."));
        return false;
    }
    // The toolbar's Save has just saved the whole project, layouts included;
    // writing it again would only spend a backup.
    if (!project_manager_.has_unsaved_changes()) {
        set_status(QStringLiteral("Layout saved successfully"));
        return true;
    }
    // Prefers the save function supplied from outside, if one is set, and otherwise saves through
    // the project manager directly.
    if (!(save_project_ ? save_project_() : project_manager_.save_project())) {
        // The window's save has told the user why (or the user stopped it).
        const QString& reason = project_manager_.last_save_error();
        // The general text stands in when the failed save left no reason behind.
        set_status(reason.isEmpty() ? QStringLiteral("Failed to save layout") : reason);
        return false;
    }
    set_status(QStringLiteral("Layout saved successfully"));
    return true;
}

} // namespace divuzez
