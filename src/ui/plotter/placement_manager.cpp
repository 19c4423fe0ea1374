/*
 * Keeps track of which placement mode is on and carries out the placing of a speaker. Starting one
 * mode turns the other off, and both starts first require a zone with a usable id. Speaker clicks
 * are completed here by handle_placement_click; for obstructions this class just holds the type
 * and size, which MouseHandler reads when the click comes. Changes of mode are announced by
 * signals for the cursor, the status text and the mode itself.
 */
#include "ui/plotter/placement_manager.h"

#include "core/acoustics/speaker_profile.h"
#include "core/document/design_document.h"
#include "core/plotter/grid_snapper.h"
#include "core/plotter/obstruction_data_manager.h"
#include "core/plotter/obstruction_types.h"
#include "core/plotter/speaker_data_manager.h"
#include "ui/plotter/speaker_view.h"

namespace divuzez {

// The view is also the QObject parent, so it deletes this manager along with its other children.
PlacementManager::PlacementManager(SpeakerView* view)
    : QObject(view), view_(view), log_(get_logger("placement_manager")) {}

// Defined here because the header merely forward-declares SpeakerProfile, and the unique_ptr needs
// the full type to delete it.
PlacementManager::~PlacementManager() = default;

// Tells the user why placement cannot start, so callers can simply return on false.
bool PlacementManager::zone_ready() {
    const auto& zone = view_->current_zone();
    if (!zone) {
        emit status_message(QStringLiteral("No zone selected"));
        return false;
    }
    if (zone->id_text().isEmpty()) {
        emit status_message(QStringLiteral("Invalid zone selected"));
        return false;
    }
    return true;
}

// The copy is complete before the old profile is freed, so passing the pointer from
// get_current_profile() is fine.
void PlacementManager::set_current_profile(const SpeakerProfile* profile) {
    if (profile)
        current_profile_ = std::make_unique<SpeakerProfile>(*profile);
}

// On a null profile or a missing zone it returns false with the current mode and profile
// unchanged.
bool PlacementManager::start_speaker_placement(const SpeakerProfile* profile) {
    if (!profile) {
        LOG_WARNING(log_, "Speaker placement asked for without a profile");
        return false;
    }
    if (!zone_ready())
        return false;
    // The profile may be our own copy; copy before handing it on.
    auto chosen = std::make_unique<SpeakerProfile>(*profile);
    view_->speaker_data_manager()->set_speaker_profile(chosen.get());
    // Moving the unique_ptr leaves the profile at the same address, so the pointer just given to
    // the data manager is still valid after this line.
    current_profile_ = std::move(chosen);
    speaker_mode_ = true;
    obstruction_mode_ = false;
    emit cursor_change_requested(Qt::CrossCursor);
    emit status_message(QStringLiteral("Click to place speaker"));
    emit placement_mode_changed(true, MODE_SPEAKER);
    return true;
}

// Checks everything before changing any state, so an unknown type leaves a running mode as it was.
bool PlacementManager::start_obstruction_placement(const QString& obstruction_type,
                                                   std::optional<double> radius_override) {
    if (!zone_ready())
        return false;
    if (!find_obstruction_type(obstruction_type)) {
        emit status_message(QStringLiteral("Invalid obstruction type: %1").arg(obstruction_type));
        return false;
    }
    view_->obstruction_manager()->set_current_zone(view_->current_zone()->id_text());
    obstruction_type_ = obstruction_type;
    // Overwritten on each start, so a call without a radius clears the size left by an earlier
    // placement.
    size_override_ = radius_override;
    obstruction_mode_ = true;
    speaker_mode_ = false;
    emit cursor_change_requested(Qt::CrossCursor);
    emit status_message(QStringLiteral("Click to place %1").arg(obstruction_type));
    emit placement_mode_changed(true, MODE_OBSTRUCTION);
    return true;
}

// Type, size and profile are kept, and the signals go out even if no mode was on. A successful
// speaker placement ends through here as well.
void PlacementManager::cancel_placement() {
    speaker_mode_ = false;
    obstruction_mode_ = false;
    emit cursor_change_requested(Qt::ArrowCursor);
    emit status_message(QStringLiteral("Placement cancelled"));
    emit placement_mode_changed(false, MODE_NONE);
}

// Each refusal sends its own status text and leaves the mode on, so the caller needs no message
// for a failure.
bool PlacementManager::handle_placement_click(double x, double y) {
    const QPointF snapped = view_->grid_snapper().snap_to_grid(x, y);
    if (!speaker_mode_)
        return false;
    if (!view_->point_in_current_zone(snapped, false)) {
        emit status_message(QStringLiteral("Cannot place speaker outside zone"));
        return false;
    }
    // Tested at the grid point, where the speaker will really stand: a click just clear of an
    // obstruction may snap to a point that is too close to it.
    const auto [allowed, reason] = view_->obstruction_manager()->check_speaker_placement(
        snapped.x(), snapped.y(), PLACEMENT_SPEAKER_RADIUS, view_->min_speaker_distance());
    if (!allowed) {
        emit status_message(QStringLiteral("Cannot place speaker: %1").arg(reason));
        return false;
    }
    SpeakerDataManager* speakers = view_->speaker_data_manager();
    const QString zone_id = view_->current_zone()->id_text();
    QString id;
    view_->document().edit_speakers(zone_id, QStringLiteral("Place Speaker"), [&] {
        // Added inside the edit callback so that the design registers it as one "Place Speaker"
        // change; an empty id afterwards means the manager added none.
        id = speakers->add_speaker(snapped.x(), snapped.y(), zone_id);
    });
    if (id.isEmpty()) {
        emit status_message(QStringLiteral("Failed to place speaker"));
        return false;
    }
    emit speaker_placed(id);
    emit status_message(QStringLiteral("Speaker placed successfully"));
    cancel_placement();
    return true;
}

QString PlacementManager::get_placement_mode() const {
    if (speaker_mode_)
        return MODE_SPEAKER;
    if (obstruction_mode_)
        return MODE_OBSTRUCTION;
    return MODE_NONE;
}

// Changes the type without starting or ending a mode; an unknown name keeps the previous type.
bool PlacementManager::set_obstruction_type(const QString& obstruction_type) {
    if (!find_obstruction_type(obstruction_type)) {
        emit status_message(QStringLiteral("Invalid obstruction type: %1").arg(obstruction_type));
        return false;
    }
    obstruction_type_ = obstruction_type;
    return true;
}

} // namespace divuzez
