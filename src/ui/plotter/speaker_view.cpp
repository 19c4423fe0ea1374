/*
 * Draws the current zone with its speakers, obstructions and overlays, and turns mouse and key
 * input into edits of the design. Speakers, obstructions and scale belong to the document; the
 * view itself keeps the current zone and the selected ids. Deletions and generated layouts run
 * inside the document's edit calls, and the signals of the data managers then bring the selection,
 * the caches and the picture up to date. Many of these signals end in request_repaint, which
 * delays repaints that come too fast. Each paintEvent measures its own duration and sets that
 * delay for the next one.
 */
#include "ui/plotter/speaker_view.h"

#include "core/acoustics/speaker_profile.h"
#include "core/circuits/circuit_renderer.h"
#include "core/document/design_document.h"
#include "core/floorplan/background_manager.h"
#include "core/geometry/geometry_utils.h"
#include "core/geometry/scale_manager.h"
#include "core/plotter/acoustic_grid_manager.h"
#include "core/plotter/auto_layout_manager.h"
#include "core/plotter/grid_renderer.h"
#include "core/plotter/grid_snapper.h"
#include "core/plotter/obstruction_data_manager.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/rendering/coverage_manager.h"
#include "core/rendering/heatmap_renderer.h"
#include "core/rendering/measurement_renderer.h"
#include "core/rendering/snapshot_renderer.h"
#include "core/rendering/speaker_renderer.h"
#include "core/rendering/spl_renderer.h"
#include "core/rendering/viewport_manager.h"
#include "core/rendering/zone_renderer.h"
#include "ui/plotter/mouse_handler.h"
#include "ui/plotter/placement_manager.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>
#include <cmath>

namespace divuzez {

namespace {

const QColor BAND_COLOR{0, 120, 215};
constexpr int BAND_FILL_ALPHA = 30;

// "Delete Speaker", "Delete 3 Speakers".
QString speaker_count_text(const char* verb, qsizetype count) {
    return count == 1 ? QStringLiteral("%1 Speaker").arg(QLatin1String(verb))
                      : QStringLiteral("%1 %2 Speakers").arg(QLatin1String(verb)).arg(count);
}

} // namespace

// The scale, obstruction and speaker managers are only pointed at and belong to the document,
// which must therefore outlive this view. The remaining helpers are created here.
SpeakerView::SpeakerView(DesignDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), scale_manager_(&document.scale()),
      log_(get_logger("speaker_view")) {
    background_manager_ = std::make_unique<BackgroundManager>([this] { request_repaint(); });
    obstruction_manager_ = &document_.obstructions();
    zone_renderer_ = std::make_unique<ZoneRenderer>();
    speaker_renderer_ = std::make_unique<SpeakerRenderer>(*scale_manager_);
    coverage_manager_ = new CoverageManager(this);
    viewport_ = new ViewportManager(this);
    speaker_data_manager_ = &document_.speakers();
    // These three build on one another: the snapper is handed the grid manager and the renderer is
    // handed the snapper, so their order matters.
    acoustic_grid_manager_ = std::make_unique<AcousticGridManager>(scale_manager_);
    grid_snapper_ = std::make_unique<GridSnapper>(acoustic_grid_manager_.get());
    grid_renderer_ = std::make_unique<GridRenderer>(grid_snapper_.get());
    measurement_renderer_ = std::make_unique<MeasurementRenderer>(*scale_manager_);
    placement_manager_ = new PlacementManager(this);
    mouse_handler_ = new MouseHandler(this);
    mouse_handler_->set_view(this);
    heatmap_renderer_ = std::make_unique<HeatmapRenderer>(*scale_manager_);
    spl_renderer_ = std::make_unique<SplRenderer>(*scale_manager_);
    snapshot_renderer_ = std::make_unique<SnapshotRenderer>(*scale_manager_);
    circuit_renderer_ = std::make_unique<CircuitRenderer>();

    // request_repaint starts this timer only while it is idle, so a burst of requests ends in one
    // frame. The timeout calls QWidget::update directly, because going through request_repaint
    // could put the frame off again.
    deferred_repaint_ = new QTimer(this);
    deferred_repaint_->setSingleShot(true);
    connect(deferred_repaint_, &QTimer::timeout, this, [this] { QWidget::update(); });
    // While a sound level map is computed, its progress is drawn a few times
    // a second.
    spl_progress_timer_ = new QTimer(this);
    spl_progress_timer_->setInterval(SPL_PROGRESS_INTERVAL_MS);
    // The timer stops itself once the computation has ended. The update after the stop is still
    // needed, as it paints the frame without the progress text.
    connect(spl_progress_timer_, &QTimer::timeout, this, [this] {
        if (!spl_renderer_->is_computing())
            spl_progress_timer_->stop();
        QWidget::update();
    });

    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    // Without tracking, Qt reports moves only while a button is held down, and the mouse handler
    // would miss the pointer at other times.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt fills the widget with the palette's window colour before paintEvent, so the painting code
    // starts on white and does not clear anything itself.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Gives the viewport a size to work with before the first resizeEvent.
    viewport_->set_view_size(width(), height());

    // Has to come last, as it connects objects created above.
    connect_components();
}

SpeakerView::~SpeakerView() = default;

void SpeakerView::connect_components() {
    connect(viewport_, &ViewportManager::viewport_changed, this, &SpeakerView::request_repaint);
    connect(spl_renderer_.get(), &SplRenderer::display_changed, this, [this] {
        emit spl_display_changed();
        QWidget::update();
    });

    connect(speaker_data_manager_, &SpeakerDataManager::speaker_added, this,
            [this](const QString& id, const Json&) { on_speaker_added(id); });
    connect(speaker_data_manager_, &SpeakerDataManager::speaker_removed, this,
            &SpeakerView::on_speaker_removed);
    connect(speaker_data_manager_, &SpeakerDataManager::speaker_updated, this,
            &SpeakerView::request_repaint);
    connect(speaker_data_manager_, &SpeakerDataManager::speakers_cleared, this, [this] {
        selected_speaker_ids_.clear();
        announce_selection();
        request_repaint();
    });
    connect(speaker_data_manager_, &SpeakerDataManager::layout_loaded, this,
            &SpeakerView::on_layout_replaced);
    // The manager and the view each hold the selected obstruction id. If the manager's is empty
    // while the view's is not, the selection was lost in the change, so the view drops its own and
    // announces that.
    connect(obstruction_manager_, &ObstructionDataManager::layout_changed, this, [this] {
        if (!selected_obstruction_id_.isEmpty() &&
            obstruction_manager_->selected_obstruction_id().isEmpty())
            set_obstruction_selection(QString());
        request_repaint();
    });

    connect(coverage_manager_, &CoverageManager::coverage_changed, this,
            &SpeakerView::request_repaint);
    // These two requests go straight to QWidget::update and so skip the delay that request_repaint
    // may add.
    connect(coverage_manager_, &CoverageManager::update_requested, this,
            [this] { QWidget::update(); });
    connect(coverage_manager_, &CoverageManager::forced_update_requested, this,
            [this] { QWidget::update(); });

    connect(placement_manager_, &PlacementManager::placement_mode_changed, this,
            &SpeakerView::request_repaint);
    connect(placement_manager_, &PlacementManager::cursor_change_requested, this,
            [this](Qt::CursorShape cursor) { setCursor(cursor); });
    connect(placement_manager_, &PlacementManager::status_message, this, &SpeakerView::show_status);
    connect(placement_manager_, &PlacementManager::speaker_placed, this,
            &SpeakerView::on_speaker_added);

    connect(mouse_handler_, &MouseHandler::cursor_change, this,
            [this](Qt::CursorShape cursor) { setCursor(cursor); });
    connect(mouse_handler_, &MouseHandler::status_message, this, &SpeakerView::show_status);
    connect(mouse_handler_, &MouseHandler::speaker_layout_changed, this,
            &SpeakerView::notify_speaker_change);
    connect(mouse_handler_, &MouseHandler::obstruction_layout_changed, this,
            &SpeakerView::notify_obstruction_change);
}

// --- zone -------------------------------------------------------------------

void SpeakerView::set_current_zone(const std::optional<ZoneRecord>& zone) {
    // Signals sent below can lead back here through connected slots. Such a nested call is
    // ignored, so the outer change runs to its end. The rollback guard resets the flag on every
    // way out.
    if (changing_zone_)
        return;
    const QScopedValueRollback guard(changing_zone_, true);
    const QString new_id = zone ? zone->id_text() : QString();
    // The same id means the record of the current zone was changed, not that another zone was
    // chosen. The record and the grid are renewed, while the selection and the viewport stay as
    // they are.
    if (current_zone_ && zone && !new_id.isEmpty() && current_zone_->id_text() == new_id) {
        current_zone_ = zone;
        acoustic_grid_manager_->set_zone(zone);
        request_repaint();
        return;
    }

    // The selected ids belong to the zone being left, so they go before the managers switch over.
    current_zone_ = zone;
    selected_speaker_ids_.clear();
    selected_obstruction_id_.clear();
    obstruction_manager_->select_obstruction(QString());
    emit speaker_selected(QString());

    // A zone without an id is still kept and drawn, but the managers and the grid are told that
    // there is no zone.
    if (zone && !new_id.isEmpty()) {
        obstruction_manager_->set_current_zone(new_id);
        speaker_data_manager_->set_current_zone(new_id);
        // 9.0 stands in when the record gives no pendant height.
        speaker_data_manager_->set_zone_pendant_height(zone->pendant_height_or(9.0));
        acoustic_grid_manager_->set_zone(zone);
    } else {
        obstruction_manager_->set_current_zone(QString());
        speaker_data_manager_->set_current_zone(QString());
        acoustic_grid_manager_->set_zone(std::nullopt);
    }
    viewport_->set_zone(zone);
    request_repaint();
}

// Goes further than set_current_zone with no zone: it also cancels a placement under way and drops
// the cached heatmap.
void SpeakerView::clear_zone() {
    current_zone_.reset();
    selected_speaker_ids_.clear();
    selected_obstruction_id_.clear();
    speaker_data_manager_->set_current_zone(QString());
    obstruction_manager_->set_current_zone(QString());
    viewport_->reset_viewport();
    placement_manager_->cancel_placement();
    acoustic_grid_manager_->clear();
    heatmap_renderer_->invalidate_cache();
    request_repaint();
}

// --- profile and placement ----------------------------------------------------

void SpeakerView::set_speaker_profile(const SpeakerProfile* profile) {
    // Null does not clear the profile; the one set earlier stays in use.
    if (!profile)
        return;
    // Data manager, placement and grid are handed the same profile together, so new speakers and
    // the grid follow one choice.
    speaker_data_manager_->set_speaker_profile(profile);
    placement_manager_->set_current_profile(profile);
    acoustic_grid_manager_->set_speaker_profile(profile);
    request_repaint();
}

void SpeakerView::set_placement_mode(bool enabled) {
    // cancel_placement is shared by both kinds of placement, so switching speaker placement off
    // also ends an obstruction placement.
    if (!enabled) {
        placement_manager_->cancel_placement();
        return;
    }
    // Without a current profile the request does nothing and placement_mode() does not turn true
    // through it.
    if (const SpeakerProfile* profile = placement_manager_->get_current_profile())
        placement_manager_->start_speaker_placement(profile);
}

bool SpeakerView::placement_mode() const {
    return placement_manager_->is_speaker_placement_active();
}

bool SpeakerView::placing_obstruction() const {
    return placement_manager_->is_obstruction_placement_active();
}

void SpeakerView::set_placing_obstruction(bool placing) {
    if (!placing) {
        placement_manager_->cancel_placement();
        return;
    }
    // Starts only when no placement is active, so a speaker placement under way is not replaced.
    if (!placement_manager_->is_placement_active())
        placement_manager_->start_obstruction_placement(
            placement_manager_->get_current_obstruction_type());
}

bool SpeakerView::start_speaker_placement(const SpeakerProfile* profile) {
    return placement_manager_->start_speaker_placement(profile);
}

bool SpeakerView::start_obstruction_placement(const QString& obstruction_type) {
    return placement_manager_->start_obstruction_placement(obstruction_type);
}

bool SpeakerView::handle_placement_click(double x, double y) {
    return placement_manager_->handle_placement_click(x, y);
}

bool SpeakerView::point_in_current_zone(const QPointF& world, bool without_outline) const {
    if (!current_zone_)
        return false;
    const QPolygonF outline = current_zone_->points();
    // The caller decides what a zone without an outline means: with without_outline true, every
    // point counts as inside it. Without a current zone the answer is false whatever the flag
    // says.
    if (outline.isEmpty())
        return without_outline;
    return point_inside_polygon(world, std::span(outline.constData(), outline.size()));
}

// --- speakers and obstructions ------------------------------------------------

Json SpeakerView::speakers() const {
    return speaker_data_manager_->get_all_speakers();
}

Json SpeakerView::layout_data() const {
    return speaker_data_manager_->get_layout_data();
}

const Json& SpeakerView::get_obstruction_layout() const {
    return obstruction_manager_->zone_obstructions();
}

void SpeakerView::delete_selected_speakers() {
    if (selected_speaker_ids_.isEmpty() || !current_zone_)
        return;
    // Removing a speaker updates the selection, so work on a copy.
    const QStringList doomed = selected_speaker_ids_;
    // All removals run inside one edit_speakers call, so three selected speakers make a single
    // edit named "Delete 3 Speakers" and not three separate ones.
    document_.edit_speakers(current_zone_->id_text(), speaker_count_text("Delete", doomed.size()),
                            [&] {
                                for (const QString& id : doomed)
                                    speaker_data_manager_->remove_speaker(id);
                            });
    heatmap_renderer_->invalidate_cache();
}

void SpeakerView::clear_all_speakers() {
    if (!current_zone_)
        return;
    document_.edit_speakers(current_zone_->id_text(),
                            QStringLiteral("Clear Speakers in '%1'")
                                .arg(current_zone_->name_or(QStringLiteral("Zone"))),
                            [this] { speaker_data_manager_->clear_speakers(); });
    heatmap_renderer_->invalidate_cache();
}

bool SpeakerView::delete_selected_obstruction() {
    // Asks the manager for the id and does not use the view's own copy.
    const QString id = obstruction_manager_->selected_obstruction_id();
    if (id.isEmpty() || !current_zone_)
        return false;
    // Set from inside the edit function. It stays false when the manager removes nothing, and then
    // the selection is kept.
    bool removed = false;
    document_.edit_obstructions(current_zone_->id_text(), QStringLiteral("Delete Obstruction"),
                                [&] { removed = obstruction_manager_->remove_obstruction(id); });
    if (!removed)
        return false;
    set_obstruction_selection(QString());
    request_repaint();
    return true;
}

// Replaces the speakers of the given zone by a generated layout. The positions are worked out
// first, so a run that yields none returns before any existing speaker is removed. Nothing happens
// while no auto layout manager is set.
void SpeakerView::run_auto_layout(const ZoneRecord& zone, const SpeakerProfile* profile,
                                  std::optional<double> overlap_pct, const QString& layout_method) {
    if (!auto_layout_manager_)
        return;
    if (profile)
        set_speaker_profile(profile);
    // This is the given profile if there was one, since set_speaker_profile has just passed it on;
    // otherwise it is the one chosen earlier.
    const SpeakerProfile* chosen = placement_manager_->get_current_profile();
    const std::vector<QPointF> positions = auto_layout_manager_->generate_layout(
        &zone, chosen, grid_type_, overlap_pct, layout_method);
    if (positions.empty())
        return;
    const QString zone_id = zone.id_text();
    document_.edit_speakers(
        zone_id,
        QStringLiteral("Generate Layout in '%1'").arg(zone.name_or(QStringLiteral("Zone"))), [&] {
            // Held by value, because each removal below changes the manager's speakers while this
            // loop walks over the keys.
            const Json existing = speaker_data_manager_->get_zone_speakers(zone_id);
            for (const auto& item : existing.items())
                speaker_data_manager_->remove_speaker(QString::fromStdString(item.key()));
            for (const QPointF& point : positions)
                speaker_data_manager_->add_speaker(point.x(), point.y(), zone_id);
        });
    heatmap_renderer_->invalidate_cache();
    request_repaint();
}

// --- display ------------------------------------------------------------------

void SpeakerView::set_show_coverage(bool show) {
    coverage_manager_->set_show_coverage(show);
}

void SpeakerView::force_coverage_display() {
    coverage_manager_->force_coverage_display();
}

bool SpeakerView::show_coverage() const {
    return coverage_manager_->show_coverage();
}

// Each display is switched by its own comparison, so at most one of the three is on, and a mode
// that matches none of them turns all off.
void SpeakerView::set_viz_mode(CoverageDisplay mode) {
    heatmap_renderer_->set_enabled(mode == CoverageDisplay::Heatmap);
    // Read before set_enabled changes it. Only leaving the sound level display is announced here;
    // while it is on, paintEvent and the renderer send the signal.
    const bool spl_was_enabled = spl_renderer_->is_enabled();
    spl_renderer_->set_enabled(mode == CoverageDisplay::Spl);
    coverage_manager_->set_show_coverage(mode == CoverageDisplay::Circles);
    if (spl_was_enabled && !spl_renderer_->is_enabled())
        emit spl_display_changed();
    QWidget::update();
}

void SpeakerView::set_acoustic_grid_visible(bool visible) {
    grid_renderer_->set_visible(visible);
    QWidget::update();
}

void SpeakerView::set_measurements_visible(bool visible) {
    measurement_renderer_->set_visible(visible);
    QWidget::update();
}

void SpeakerView::set_grid_snapping_enabled(bool enabled) {
    grid_snapper_->set_enabled(enabled);
}

Json SpeakerView::get_grid_info() const {
    return acoustic_grid_manager_->get_grid_info();
}

QString SpeakerView::get_grid_spacing_formatted() const {
    return grid_snapper_->format_grid_size();
}

bool SpeakerView::has_background() const {
    return background_manager_->has_background();
}

QSize SpeakerView::get_background_size() const {
    return background_manager_->get_background_size();
}

// --- report pictures --------------------------------------------------------------

QImage SpeakerView::capture_zone_snapshot(int width, int height, bool include_legend) const {
    // Without a zone the caller gets a null image and has to test for it.
    if (!current_zone_)
        return {};
    const ZoneSnapshotScene scene{*current_zone_, speaker_data_manager_->current_speakers(),
                                  obstruction_manager_->obstructions(),
                                  background_manager_->floor_plan().get()};
    return snapshot_renderer_->capture_zone_snapshot(scene, width, height, include_legend);
}

std::map<QString, QImage> SpeakerView::capture_all_zones_thumbnails(const QList<ZoneRecord>& zones,
                                                                    const Json& speaker_layout,
                                                                    const Json& obstruction_layout,
                                                                    int thumbnail_size) const {
    // Works on the zones and layouts passed in, not on the current zone; only the floor plan comes
    // from this view.
    return snapshot_renderer_->capture_all_zones_thumbnails(
        zones, speaker_layout, obstruction_layout, background_manager_->floor_plan().get(),
        thumbnail_size);
}

QString SpeakerView::png_data_url(const QImage& picture) {
    return SnapshotRenderer::png_data_url(picture);
}

// --- selection ----------------------------------------------------------------

QString SpeakerView::selected_speaker_id() const {
    // The first id in the list stands for the whole selection wherever a single speaker is asked
    // for.
    return selected_speaker_ids_.isEmpty() ? QString() : selected_speaker_ids_.first();
}

// Changes the list silently: no signal and no repaint, unlike the select methods below.
void SpeakerView::set_selected_speaker_id(const QString& id) {
    selected_speaker_ids_.clear();
    if (!id.isEmpty())
        selected_speaker_ids_ << id;
}

// An empty id clears the selection even with multi set. A plain click leaves only the clicked
// speaker, and a multi click toggles it: with A and B selected, a multi click on B leaves A, and
// one on C then gives A, C. removeOne returns false for an id that is not in the list, and that is
// what leads to the append.
void SpeakerView::select_speaker_by_click(const QString& id, bool multi) {
    if (id.isEmpty())
        selected_speaker_ids_.clear();
    else if (!multi)
        selected_speaker_ids_ = {id};
    else if (!selected_speaker_ids_.removeOne(id))
        selected_speaker_ids_ << id;
    announce_selection();
    request_repaint();
}

void SpeakerView::select_speakers(const QStringList& ids, bool additive) {
    if (!additive)
        selected_speaker_ids_.clear();
    // Ids already selected are skipped, so the list holds no duplicates and keeps its order.
    // Adding B, C to A, B gives A, B, C, and selected_speaker_id() still returns A.
    for (const QString& id : ids) {
        if (!selected_speaker_ids_.contains(id))
            selected_speaker_ids_ << id;
    }
    announce_selection();
    request_repaint();
}

void SpeakerView::set_obstruction_selection(const QString& id) {
    // Set before the manager is told. When the selection is being cleared, a layout_changed signal
    // sent in response then finds this id empty already and does not call back into this method.
    selected_obstruction_id_ = id;
    obstruction_manager_->select_obstruction(id);
    emit obstruction_selected(id);
    request_repaint();
}

// Sends the full list first and then its first id, which is empty when nothing is selected.
void SpeakerView::announce_selection() {
    emit speakers_selection_changed(selected_speaker_ids_);
    emit speaker_selected(selected_speaker_id());
}

// A new speaker becomes the only selected one, whatever was selected before.
void SpeakerView::on_speaker_added(const QString& speaker_id) {
    selected_speaker_ids_ = {speaker_id};
    announce_selection();
    heatmap_renderer_->invalidate_cache();
    request_repaint();
    notify_speaker_change();
}

void SpeakerView::on_layout_replaced() {
    const Json& speakers = speaker_data_manager_->current_speakers();
    // The step below can only remove ids, so comparing the sizes is enough to tell whether the
    // selection changed. Ids that also exist in the new layout stay selected.
    const qsizetype before = selected_speaker_ids_.size();
    selected_speaker_ids_.removeIf(
        [&](const QString& id) { return !speakers.contains(id.toStdString()); });
    if (selected_speaker_ids_.size() != before)
        announce_selection();
    coverage_manager_->handle_layout_loaded();
    heatmap_renderer_->invalidate_cache();
    request_repaint();
    emit speaker_layout_changed();
}

// Runs once per removed speaker: deleting three selected ones announces selections of two, one and
// no ids in turn.
void SpeakerView::on_speaker_removed(const QString& speaker_id) {
    selected_speaker_ids_.removeAll(speaker_id);
    announce_selection();
    request_repaint();
}

// --- notifications ------------------------------------------------------------

void SpeakerView::notify_speaker_change() {
    heatmap_renderer_->invalidate_cache();
    emit speaker_layout_changed();
}

void SpeakerView::notify_obstruction_change() {
    emit obstruction_layout_changed();
}

void SpeakerView::show_status(const QString& text) {
    emit status_message(text);
}

// Paints at once when enough time has passed since earlier updates, and otherwise leaves the frame
// to the single-shot timer. Requests made while that timer runs add nothing, as the coming frame
// shows their changes too.
void SpeakerView::request_repaint() {
    if (!coverage_manager_->should_throttle_update()) {
        QWidget::update();
        return;
    }
    // The threshold is in seconds and the timer takes whole milliseconds. Rounding up keeps the
    // timer from being set shorter than the threshold: 0.0125 s gives 12.5 and so 13 ms.
    if (!deferred_repaint_->isActive())
        deferred_repaint_->start(
            static_cast<int>(std::ceil(coverage_manager_->throttle_threshold_seconds() * 1000.0)));
}

// --- events -------------------------------------------------------------------

void SpeakerView::paintEvent(QPaintEvent*) {
    // Started before any other work, so the measured time also includes the sound level update.
    QElapsedTimer frame;
    frame.start();
    // The sound level map follows the zone and its speakers; a change starts
    // its computation in the background and the map on show stays until the
    // new one is ready.
    if (current_zone_ && spl_renderer_->is_enabled() &&
        spl_renderer_->update(*current_zone_, speaker_data_manager_->current_speakers()))
        emit spl_display_changed();
    // The timer is started here and not where the computation begins, so the first frame painted
    // during a computation sets it going.
    if (spl_renderer_->is_computing() && !spl_progress_timer_->isActive())
        spl_progress_timer_->start();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    // A world point is scaled first and then shifted: with an offset of 100 and a scale of 2,
    // world x 30 lands on screen x 160. The save and restore around this keep the later drawing in
    // widget pixels.
    painter.translate(viewport_->offset_x(), viewport_->offset_y());
    painter.scale(viewport_->scale_factor(), viewport_->scale_factor());
    paint_world(painter);
    painter.restore();

    // Drawn after the restore, so the painter is back in widget pixels and the heatmap gets the
    // viewport to place itself. It lies above everything paint_world has drawn.
    if (current_zone_ && heatmap_renderer_->is_enabled()) {
        heatmap_renderer_->draw_heatmap(painter, current_zone_,
                                        speaker_data_manager_->current_speakers(), *viewport_,
                                        viewport_->scale_factor());
    }
    paint_rubber_band(painter);
    if (!current_zone_)
        zone_renderer_->draw_no_zone_message(painter, rect());
    if (spl_renderer_->is_enabled() && spl_renderer_->is_computing())
        paint_spl_progress(painter);
    // Ended by hand, so that finishing the painter counts towards the frame time read next.
    painter.end();
    // The next repaint waits for about as long as this one took.
    coverage_manager_->set_throttle_threshold(
        frame_pacer_.record_frame(static_cast<double>(frame.nsecsElapsed()) / 1.0e6));
}

void SpeakerView::paint_spl_progress(QPainter& painter) const {
    // Rounded down, so 0.996 shows as 99 % and 100 % appears only when the progress is complete.
    const QString text = QStringLiteral("Computing sound level\u2026 %1 %")
                             .arg(static_cast<int>(std::floor(100.0 * spl_renderer_->progress())));
    const QFontMetrics metrics(font());
    // Only the size of this box is used, since boundingRect places text around its baseline and
    // not at the corner wanted here. The margins add 16 pixels to the width and 8 to the height.
    // In a view 600 high, a box 24 high starts at 600 - 12 - 24 = 564.
    const QRect box = metrics.boundingRect(text).adjusted(-8, -4, 8, 4);
    const QRect placed(QPoint(12, height() - 12 - box.height()), box.size());
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRoundedRect(placed, 4, 4);
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(placed, Qt::AlignCenter, text);
    painter.restore();
}

// Draws from back to front, so the order of the calls decides what covers what. The floor plan is
// painted even without a zone; everything after it needs one.
void SpeakerView::paint_world(QPainter& painter) const {
    if (background_manager_->has_background())
        background_manager_->draw(painter);
    if (!current_zone_)
        return;
    zone_renderer_->draw_zone(painter, *current_zone_);
    if (grid_renderer_->is_visible()) {
        const BoundingBox visible = viewport_->get_visible_world_bounds();
        // Stays empty when no bounds can be worked out for the zone, and the grid is then drawn
        // without a zone rectangle.
        std::optional<QRectF> zone_rect;
        if (const auto bounds = ViewportManager::calculate_zone_bounds(*current_zone_))
            zone_rect = QRectF(QPointF(bounds->min_x, bounds->min_y),
                               QPointF(bounds->max_x, bounds->max_y));
        grid_renderer_->draw_grid(
            painter,
            QRectF(QPointF(visible.min_x, visible.min_y), QPointF(visible.max_x, visible.max_y)),
            zone_rect);
    }
    spl_renderer_->draw(painter);
    const Json& speakers = speaker_data_manager_->current_speakers();
    // A set makes the test for each speaker quick; the order of the selection does not matter for
    // drawing.
    const QSet<QString> selected(selected_speaker_ids_.begin(), selected_speaker_ids_.end());
    // The heatmap and the sound level map replace the circles rather than
    // covering them; until the first map is ready the circles stand in.
    const bool circles = !heatmap_renderer_->is_enabled() &&
                         (spl_renderer_->is_enabled() ? !spl_renderer_->has_map()
                                                      : coverage_manager_->show_coverage());
    // With the heatmap and the sound level display both off, the circles simply follow the
    // coverage switch.
    speaker_renderer_->draw_speakers(painter, speakers, *current_zone_, selected, circles);
    obstruction_manager_->draw_obstructions(painter);
    measurement_renderer_->draw_measurements(painter, speakers);
    circuit_renderer_->draw(painter, viewport_->scale_factor());
}

void SpeakerView::paint_rubber_band(QPainter& painter) const {
    if (!mouse_handler_->rubber_band_active())
        return;
    // A drag up or to the left puts the end before the start and gives a negative width or height;
    // normalized() swaps the edges.
    const QRect band =
        QRect(mouse_handler_->rubber_band_start(), mouse_handler_->rubber_band_end()).normalized();
    QColor fill = BAND_COLOR;
    fill.setAlpha(BAND_FILL_ALPHA);
    painter.setPen(QPen(BAND_COLOR, 1, Qt::DashLine));
    painter.setBrush(fill);
    painter.drawRect(band);
}

void SpeakerView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // With no speaker selected, these keys are not consumed and go on to the base class below.
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && !selected_speaker_ids_.isEmpty()) {
        // The design announces the removal (speaker_layout_changed).
        delete_selected_speakers();
        return;
    }
    // Tested before the other placements, so one press of Escape ends only the head end mode if
    // both are active.
    if (key == Qt::Key_Escape && placing_head_end_) {
        set_head_end_placement(false);
        return;
    }
    if (key == Qt::Key_Escape && placement_manager_->is_placement_active()) {
        // Goes through the mouse handler and not straight to the placement manager, unlike
        // set_placement_mode(false).
        mouse_handler_->cancel_placement_mode();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SpeakerView::set_head_end_placement(bool on) {
    // A repeated call sends no signal and leaves the cursor alone. As the flag is set before
    // head_end_placement_changed goes out, a slot that calls back with the same value returns
    // here.
    if (placing_head_end_ == on)
        return;
    placing_head_end_ = on;
    setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
    show_status(on ? QStringLiteral("Click where the equipment rack is to place the head end")
                   : QString());
    emit head_end_placement_changed(on);
}

void SpeakerView::mousePressEvent(QMouseEvent* event) {
    // Delete and Escape reach keyPressEvent only while this view has the focus.
    setFocus(Qt::MouseFocusReason);
    if (placing_head_end_ && event->button() == Qt::LeftButton) {
        const QPointF world =
            viewport_->screen_to_world(event->position().x(), event->position().y());
        // The mode ends before the position is announced, so one click places one head end, and a
        // slot that starts the mode again is not undone by this call.
        set_head_end_placement(false);
        emit head_end_placed(world);
        return;
    }
    // The handler returns false for a press it did not use. The base class then gets the event and
    // can let it pass to the parent widget; moves and releases follow the same pattern.
    if (!mouse_handler_->handle_mouse_press(event))
        QWidget::mousePressEvent(event);
}

void SpeakerView::mouseMoveEvent(QMouseEvent* event) {
    if (!mouse_handler_->handle_mouse_move(event))
        QWidget::mouseMoveEvent(event);
}

void SpeakerView::mouseReleaseEvent(QMouseEvent* event) {
    if (!mouse_handler_->handle_mouse_release(event))
        QWidget::mouseReleaseEvent(event);
}

void SpeakerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the viewport's idea of the view size equal to the widget's, as the constructor did for
    // the initial size.
    viewport_->set_view_size(width(), height());
}

} // namespace divuzez
