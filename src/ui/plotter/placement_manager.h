#pragma once

#include "core/support/logger.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace divuzez {

class SpeakerProfile;
class SpeakerView;

// The plotter's placement modes: placing one speaker of a chosen profile, or
// one obstruction of a chosen type and size. At most one mode is active, and
// each ends after one placement.
class PlacementManager : public QObject {
    Q_OBJECT

public:
    static inline const QString MODE_SPEAKER = QStringLiteral("speaker");
    static inline const QString MODE_OBSTRUCTION = QStringLiteral("obstruction");
    static inline const QString MODE_NONE = QStringLiteral("none");
    // Speakers are checked as circles of this radius (inches) when placed.
    static constexpr double PLACEMENT_SPEAKER_RADIUS = 1.0;

    explicit PlacementManager(SpeakerView* view);
    ~PlacementManager() override;

    bool start_speaker_placement(const SpeakerProfile* profile);
    // `radius_override` is a radius in inches for this placement.
    bool start_obstruction_placement(const QString& obstruction_type,
                                     std::optional<double> radius_override = std::nullopt);
    // Ends both modes; always announces "none".
    void cancel_placement();
    // Places a speaker at the grid point nearest to the world point (x, y).
    bool handle_placement_click(double x, double y);

    bool is_placement_active() const { return speaker_mode_ || obstruction_mode_; }
    bool is_speaker_placement_active() const { return speaker_mode_; }
    bool is_obstruction_placement_active() const { return obstruction_mode_; }
    QString get_placement_mode() const;
    const SpeakerProfile* get_current_profile() const { return current_profile_.get(); }
    // Remembers the profile to place (a copy); null is ignored.
    void set_current_profile(const SpeakerProfile* profile);
    QString get_current_obstruction_type() const { return obstruction_type_; }
    std::optional<double> obstruction_size_override() const { return size_override_; }
    bool set_obstruction_type(const QString& obstruction_type);

signals:
    void placement_mode_changed(bool enabled, const QString& mode);
    void cursor_change_requested(Qt::CursorShape cursor);
    void status_message(const QString& text);
    void speaker_placed(const QString& speaker_id);

private:
    // "No zone selected" / "Invalid zone selected" when the view cannot take a placement.
    bool zone_ready();

    SpeakerView* view_;
    bool speaker_mode_ = false;
    bool obstruction_mode_ = false;
    std::unique_ptr<SpeakerProfile> current_profile_;
    QString obstruction_type_ = QStringLiteral("Column");
    std::optional<double> size_override_;
    Logger log_;
};

} // namespace divuzez
