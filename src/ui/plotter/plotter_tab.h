#pragma once

#include "core/plotter/coverage_display.h"
#include "core/support/json_io.h"
#include "core/support/logger.h"
#include "core/zones/zone_record.h"
#include "ui/editor/editor_page.h"

#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QStackedWidget;
class QTreeWidget;

namespace divuzez {

class AutoLayoutManager;
class CircuitsController;
class CircuitsPanel;
class HeatmapLegend;
class SplLegend;
class ObstructionPropertiesPanel;
class PlotterZonePanel;
class ProjectDocument;
class ProjectManager;
class ReportMenuHelper;
class SpeakerProfileManager;
class SpeakerProfileUIManager;
class SpeakerPropertiesPanel;
class SpeakerView;
class Storage;
class ToolbarWidget;
class ZoneSelectionManager;

// The editor's "Speaker Plotter" page: the zone tree on the left, the
// speaker view in the middle, a right panel that follows the selection (a
// prompt, the zone's layout controls, one speaker, several speakers, one
// obstruction) and the plotter toolbar on top. It shows the open design and
// follows its changes, wherever they were made.
class PlotterTab : public EditorPage {
    Q_OBJECT

public:
    // The pages of the right-hand panel, in the order they are stacked.
    enum class Panel { Empty, Zone, SpeakerSingle, SpeakerMulti, Obstruction };

    static constexpr int COVERAGE_DISPLAY_DELAY_MS = 100;
    static constexpr int LEFT_PANEL_WIDTH = 215;
    static constexpr int RIGHT_PANEL_WIDTH = 280;
    static constexpr int CIRCUITS_PANEL_HEIGHT = 190;

    PlotterTab(Storage& storage, ProjectManager& project_manager, QWidget* parent = nullptr);
    ~PlotterTab() override;

    NavigationBar* toolbar() const override;
    ToolbarWidget* plotter_toolbar() const { return toolbar_; }
    SpeakerView* speaker_view() const { return speaker_view_; }
    ZoneSelectionManager* zone_selection_manager() const { return zone_selection_manager_; }
    PlotterZonePanel* zone_panel() const { return zone_panel_; }
    SpeakerPropertiesPanel* speaker_panel() const { return speaker_panel_; }
    ObstructionPropertiesPanel* obstruction_panel() const { return obstruction_panel_; }
    CircuitsPanel* circuits_panel() const { return circuits_panel_; }
    SpeakerProfileManager& profile_data_manager() const { return *profile_data_manager_; }
    SpeakerProfileUIManager* speaker_profile_ui_manager() const { return profile_ui_manager_; }
    ReportMenuHelper* report_helper() const { return report_helper_; }
    QString current_project_id() const { return current_project_id_; }
    Panel current_panel() const;
    QString status_text() const;
    QString summary_text() const;
    QString multi_selection_text() const;

    void set_current_project(const QString& project_id, const QString& project_name) override;
    void load_zones_for_project(const QString& project_id);
    // Reloads the zone tree from the open document, keeping the selected zone.
    void refresh_zones();
    // Writes the layouts into the open project and saves it.
    bool on_save_layout();
    // How the project is saved: the window's save, which asks first when the
    // file changed on disk or is open read-only. Without it the project
    // manager saves directly.
    void set_save_project(std::function<bool()> save) { save_project_ = std::move(save); }
    void set_ui_enabled(bool enabled);
    bool has_unsaved_changes() const;

signals:
    void speaker_layout_changed();
    void obstruction_layout_changed();

private:
    QWidget* build_left_panel();
    QWidget* build_view_card();
    // The view card above the speaker-line strip.
    QWidget* build_center_column();
    QWidget* build_right_panel();
    void show_panel(Panel panel);
    QWidget* build_multi_selection_page();
    void connect_components();

    ProjectDocument* document() const;
    void on_zone_selected(const ZoneRecord& zone);
    // Shows the design's floor plan in the speaker view.
    void show_floor_plan();
    void on_design_zone_changed(const QString& zone_id);
    // How a property is named in an undo step ("Power" for `power`).
    static QString property_label(const QString& name);
    void show_coverage_now();
    void on_zone_selection_cleared();
    void on_selection_changed(const QStringList& ids);
    void on_speaker_selected(const QString& id);
    void on_obstruction_selected(const QString& id);
    void show_panel_for_speaker_selection();
    void on_speaker_property(const QString& id, const QString& name, const Json& value);
    void on_obstruction_property(const QString& id, const QString& name, const Json& value);
    void delete_selected_speakers();
    void delete_selected_obstruction();
    void open_auto_layout_dialog();
    void clear_speakers();
    void on_obstruct_toggled(bool on);
    void on_coverage_toggled(bool on);
    void on_coverage_mode(CoverageDisplay mode);
    // The key of a display mode; the others are hidden.
    void show_legend(CoverageDisplay mode);
    // The sound level map's figures in the zone panel and its key.
    void show_spl_display();
    void mark_speakers_changed();
    void mark_obstructions_changed();
    void update_summary();
    void set_status(const QString& text);

    Storage& storage_;
    ProjectManager& project_manager_;
    std::function<bool()> save_project_;
    std::unique_ptr<SpeakerProfileManager> profile_data_manager_;
    std::unique_ptr<AutoLayoutManager> auto_layout_manager_;
    QString current_project_id_;
    bool document_attached_ = false;
    bool refreshing_ = false;

    ToolbarWidget* toolbar_ = nullptr;
    SpeakerView* speaker_view_ = nullptr;
    HeatmapLegend* heatmap_legend_ = nullptr;
    SplLegend* spl_legend_ = nullptr;
    QTreeWidget* zone_tree_ = nullptr;
    ZoneSelectionManager* zone_selection_manager_ = nullptr;
    SpeakerProfileUIManager* profile_ui_manager_ = nullptr;
    QStackedWidget* right_panel_ = nullptr;
    PlotterZonePanel* zone_panel_ = nullptr;
    SpeakerPropertiesPanel* speaker_panel_ = nullptr;
    ObstructionPropertiesPanel* obstruction_panel_ = nullptr;
    CircuitsPanel* circuits_panel_ = nullptr;
    CircuitsController* circuits_ = nullptr;
    QLabel* multi_label_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* summary_label_ = nullptr;
    ReportMenuHelper* report_helper_ = nullptr;
    Logger log_;
};

} // namespace divuzez
