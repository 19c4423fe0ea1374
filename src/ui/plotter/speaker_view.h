#pragma once

#include "core/plotter/coverage_display.h"
#include "core/rendering/frame_pacer.h"
#include "core/support/json_io.h"
#include "core/support/logger.h"
#include "core/zones/zone_record.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>

class QTimer;

namespace divuzez {

class AcousticGridManager;
class AutoLayoutManager;
class BackgroundManager;
class CircuitRenderer;
class CoverageManager;
class DesignDocument;
class GridRenderer;
class GridSnapper;
class HeatmapRenderer;
class SplRenderer;
class MeasurementRenderer;
class MouseHandler;
class ObstructionDataManager;
class PlacementManager;
class ScaleManager;
class SnapshotRenderer;
class SpeakerDataManager;
class SpeakerProfile;
class SpeakerRenderer;
class ViewportManager;
class ZoneRenderer;

// The plotter's drawing widget and the owner of its data managers,
// interaction helpers and renderers. It shows one zone at a time with its
// floor plan, speakers, coverage, obstructions, acoustic grid, measurements
// and heatmap, in world coordinates (floor-plan pixels) mapped to the widget
// by the viewport.
//
// The speakers and obstructions are the design's (its data managers); every
// change made here is recorded in the design's history and announced with
// speaker_layout_changed / obstruction_layout_changed.
class SpeakerView : public QWidget {
    Q_OBJECT

public:
    static constexpr int MIN_WIDTH = 600;
    static constexpr int MIN_HEIGHT = 400;
    static constexpr int SPL_PROGRESS_INTERVAL_MS = 200;

    explicit SpeakerView(DesignDocument& document, QWidget* parent = nullptr);
    ~SpeakerView() override;

    // Zone. Making the zone that is already current (same id) current again
    // only refreshes the record; any other zone is framed and the selections
    // are cleared.
    void set_current_zone(const std::optional<ZoneRecord>& zone);
    const std::optional<ZoneRecord>& current_zone() const { return current_zone_; }
    void clear_zone();

    // Profile and placement.
    void set_speaker_profile(const SpeakerProfile* profile);
    void set_placement_mode(bool enabled);
    bool placement_mode() const;
    bool placing_obstruction() const;
    void set_placing_obstruction(bool placing);
    bool start_speaker_placement(const SpeakerProfile* profile);
    bool start_obstruction_placement(const QString& obstruction_type);
    // A speaker placement click at a world point; true when a speaker was placed.
    bool handle_placement_click(double x, double y);
    // Whether a world point lies inside the current zone's outline; a zone
    // without points gives `without_outline`, no zone gives false.
    bool point_in_current_zone(const QPointF& world, bool without_outline) const;

    // The design shown, and the owned components.
    DesignDocument& document() const { return document_; }
    ScaleManager& scale_manager() const { return *scale_manager_; }
    PlacementManager* placement_manager() const { return placement_manager_; }
    MouseHandler* mouse_handler() const { return mouse_handler_; }
    SpeakerDataManager* speaker_data_manager() const { return speaker_data_manager_; }
    ObstructionDataManager* obstruction_manager() const { return obstruction_manager_; }
    CoverageManager* coverage_manager() const { return coverage_manager_; }
    ViewportManager* viewport() const { return viewport_; }
    BackgroundManager& background_manager() const { return *background_manager_; }
    AcousticGridManager& acoustic_grid_manager() const { return *acoustic_grid_manager_; }
    GridSnapper& grid_snapper() const { return *grid_snapper_; }
    HeatmapRenderer& heatmap_renderer() const { return *heatmap_renderer_; }
    const SplRenderer& spl_renderer() const { return *spl_renderer_; }
    MeasurementRenderer& measurement_renderer() const { return *measurement_renderer_; }
    const SpeakerRenderer& speaker_renderer() const { return *speaker_renderer_; }
    // The speaker lines drawn over the zone; the page gives it the lines.
    CircuitRenderer& circuit_renderer() const { return *circuit_renderer_; }

    // While on, the next left click places the head end (head_end_placed)
    // instead of selecting; Escape or a second toggle ends it.
    void set_head_end_placement(bool on);
    bool head_end_placement() const { return placing_head_end_; }

    // Speakers and obstructions.
    Json speakers() const;
    Json layout_data() const;
    const Json& get_obstruction_layout() const;
    // Each is one undoable step (nothing happens without a selection or a
    // zone).
    void delete_selected_speakers();
    void clear_all_speakers();
    bool delete_selected_obstruction();

    // Automatic layout: replaces the zone's speakers with a grid of `profile`
    // (the view's profile when null), as one undoable step.
    void run_auto_layout(const ZoneRecord& zone, const SpeakerProfile* profile,
                         std::optional<double> overlap_pct = std::nullopt,
                         const QString& layout_method = QString());
    void set_auto_layout_manager(const AutoLayoutManager* manager) {
        auto_layout_manager_ = manager;
    }
    void set_grid_type(const QString& grid_type) { grid_type_ = grid_type; }
    QString grid_type() const { return grid_type_; }

    // Display.
    void set_show_coverage(bool show);
    void force_coverage_display();
    bool show_coverage() const;
    // Shows the coverage circles, the heatmap or the predicted sound level;
    // Hidden hides them all.
    void set_viz_mode(CoverageDisplay mode);
    void set_acoustic_grid_visible(bool visible);
    void set_measurements_visible(bool visible);
    void set_grid_snapping_enabled(bool enabled);
    Json get_grid_info() const;
    QString get_grid_spacing_formatted() const;
    // Minimum distance between speakers in inches; nothing for none.
    void set_min_speaker_distance(std::optional<double> inches) { min_speaker_distance_ = inches; }
    std::optional<double> min_speaker_distance() const { return min_speaker_distance_; }

    // Floor plan.
    bool has_background() const;
    QSize get_background_size() const;

    // Report pictures of the current zone and of any zones, drawn off-screen;
    // nothing in the view changes while they are taken.
    const SnapshotRenderer& snapshot_renderer() const { return *snapshot_renderer_; }
    QImage capture_zone_snapshot(int width = 1200, int height = 900,
                                 bool include_legend = true) const;
    std::map<QString, QImage> capture_all_zones_thumbnails(const QList<ZoneRecord>& zones,
                                                           const Json& speaker_layout,
                                                           const Json& obstruction_layout,
                                                           int thumbnail_size = 300) const;
    static QString png_data_url(const QImage& picture);

    // Selection. The representative is the first selected speaker; empty
    // when none is selected.
    const QStringList& selected_speaker_ids() const { return selected_speaker_ids_; }
    QString selected_speaker_id() const;
    // Makes the selection exactly `id` (empty clears it); sends nothing.
    void set_selected_speaker_id(const QString& id);
    // One click on a speaker: empty id clears the selection, `multi` toggles
    // the id, otherwise it becomes the only selected speaker.
    void select_speaker_by_click(const QString& id, bool multi);
    // The result of a rubber band: added to the selection or replacing it.
    void select_speakers(const QStringList& ids, bool additive);
    QString selected_obstruction_id() const { return selected_obstruction_id_; }
    // Selects an obstruction (empty for none) and sends obstruction_selected.
    void set_obstruction_selection(const QString& id);

    // Repaint request limited to one per interval the frame pacer sets from
    // the cost of the last frames (see FramePacer); a dropped request is
    // repeated at the end of the interval so the last change always shows.
    void request_repaint();

    // Called by the interaction helpers after they changed the layout.
    void notify_speaker_change();
    void notify_obstruction_change();
    void show_status(const QString& text);

signals:
    void speaker_selected(const QString& speaker_id);
    void speakers_selection_changed(const QStringList& speaker_ids);
    void obstruction_selected(const QString& obstruction_id);
    void speaker_layout_changed();
    void obstruction_layout_changed();
    void status_message(const QString& text);
    // The sound level display's map or figures changed (see spl_renderer()).
    void spl_display_changed();
    // A click in head end placement, at a world point; the mode has ended.
    void head_end_placed(const QPointF& world);
    void head_end_placement_changed(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void connect_components();
    void announce_selection();
    void on_speaker_added(const QString& speaker_id);
    void on_speaker_removed(const QString& speaker_id);
    // A command changed the layout (an undo, a deleted zone): selections of
    // speakers that are gone are dropped and the pictures drawn again.
    void on_layout_replaced();
    void paint_world(QPainter& painter) const;
    void paint_rubber_band(QPainter& painter) const;
    void paint_spl_progress(QPainter& painter) const;

    DesignDocument& document_;
    ScaleManager* scale_manager_;
    std::unique_ptr<BackgroundManager> background_manager_;
    ObstructionDataManager* obstruction_manager_ = nullptr;
    std::unique_ptr<ZoneRenderer> zone_renderer_;
    std::unique_ptr<SpeakerRenderer> speaker_renderer_;
    CoverageManager* coverage_manager_ = nullptr;
    ViewportManager* viewport_ = nullptr;
    SpeakerDataManager* speaker_data_manager_ = nullptr;
    std::unique_ptr<AcousticGridManager> acoustic_grid_manager_;
    std::unique_ptr<GridSnapper> grid_snapper_;
    std::unique_ptr<GridRenderer> grid_renderer_;
    std::unique_ptr<MeasurementRenderer> measurement_renderer_;
    PlacementManager* placement_manager_ = nullptr;
    MouseHandler* mouse_handler_ = nullptr;
    std::unique_ptr<HeatmapRenderer> heatmap_renderer_;
    std::unique_ptr<SplRenderer> spl_renderer_;
    std::unique_ptr<SnapshotRenderer> snapshot_renderer_;
    std::unique_ptr<CircuitRenderer> circuit_renderer_;
    bool placing_head_end_ = false;
    const AutoLayoutManager* auto_layout_manager_ = nullptr;
    QTimer* deferred_repaint_ = nullptr;
    QTimer* spl_progress_timer_ = nullptr;
    FramePacer frame_pacer_;

    std::optional<ZoneRecord> current_zone_;
    bool changing_zone_ = false;
    QStringList selected_speaker_ids_;
    QString selected_obstruction_id_;
    std::optional<double> min_speaker_distance_;
    QString grid_type_ = QStringLiteral("rect");
    Logger log_;
};

} // namespace divuzez
