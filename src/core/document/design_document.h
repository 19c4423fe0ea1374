#pragma once

#include "core/document/layout_commands.h"
#include "core/document/project_keys_command.h"
#include "core/document/record_changes.h"
#include "core/document/zone_fields.h"
#include "core/floorplan/floor_plan.h"
#include "core/support/json_io.h"
#include "core/support/logger.h"
#include "core/zones/zone_record.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <optional>

namespace divuzez {

class ObstructionDataManager;
class ProjectDocument;
class ScaleManager;
class SpeakerDataManager;

// The design being edited: the open project's zones, every zone's speakers
// and obstructions, the scale and the floor plan, with one undo stack for
// all of them.
//
// Views read the state from here and never keep copies of it; every change
// a user makes goes through one of the edit functions below, which push a
// command on the stack, and the views follow the signals. The stack's clean
// state is the saved state: the project counts as modified exactly while
// the stack is not clean (see ProjectManager).
//
// Zone records are the project's own shared records, so the project always
// holds the zones as they are. The speaker and obstruction layouts live in
// the two data managers while the project is open and are written back into
// the project by `write_into_project` before it is saved.
class DesignDocument : public QObject {
    Q_OBJECT

public:
    DesignDocument(ScaleManager& scale, QObject* parent = nullptr);
    ~DesignDocument() override;

    // Takes `project` as the design to edit, or none for null, with its floor
    // plan decoded (null when it has none or it could not be read). The
    // history starts empty and clean. The project must outlive the next open().
    void open(ProjectDocument* project, std::shared_ptr<const FloorPlan> plan = nullptr);
    ProjectDocument* project() const { return project_; }
    bool is_open() const { return project_ != nullptr; }

    QUndoStack& undo_stack() { return undo_stack_; }
    const QUndoStack& undo_stack() const { return undo_stack_; }
    ScaleManager& scale() const { return scale_; }
    SpeakerDataManager& speakers() const { return *speakers_; }
    ObstructionDataManager& obstructions() const { return *obstructions_; }

    const QList<ZoneRecord>& zones() const { return zones_; }
    // Position of the zone with id text `zone_id` in zones(); -1 when none.
    int zone_index(const QString& zone_id) const;
    std::optional<ZoneRecord> zone(const QString& zone_id) const;
    // The floor plan's file; nullopt when the project has none.
    std::optional<QString> floor_plan_path() const;
    // The decoded floor plan every view draws; null when the project has
    // none or its file could not be read.
    const std::shared_ptr<const FloorPlan>& floor_plan() const { return floor_plan_; }
    // Every floor plan path a step of the history can bring back.
    QStringList floor_plan_paths_in_history() const;

    // Puts the scale, the floor plan's path and the layouts into the
    // project, ready to be stored. Parts no command touched stay as they were
    // read, so an untouched project is written back byte for byte.
    void write_into_project();

    // --- Edits: each pushes one undoable command --------------------------------

    // Appends a zone (drawn or from dimensions); its id is made text when
    // it has none.
    void add_zone(ZoneRecord zone, const QString& text);
    // Removes a zone with its speakers and obstructions; false for an
    // unknown id or index.
    bool delete_zone(const QString& zone_id);
    bool delete_zone_at(int index);
    // Records an edit already made to some keys of a zone (a dragged
    // vertex with its new area, say); `before` holds those keys as they were.
    // False when nothing changed.
    bool record_zone_edit(const QString& zone_id, ZoneFields before, const QString& text,
                          bool mergeable = false);
    // Writes `values` (an object) over the zone's keys. Consecutive edits of
    // the same keys of one zone merge into one step (typing in a field).
    bool set_zone_fields(const QString& zone_id, const Json& values, const QString& text);
    // A new floor plan, decoded from the file at `path`, or none (nullopt).
    void set_floor_plan(const std::optional<QString>& path,
                        std::shared_ptr<const FloorPlan> plan = nullptr);
    // Shows or hides one layer of the drawing on every page and picture;
    // false when the plan is not a drawing or nothing changes.
    bool set_layer_visible(const QString& layer, bool visible);
    // The drawing's hidden layers as the project stores them
    // (`zones_data.hidden_plan_layers`), applied to a freshly decoded plan;
    // a plan without that key keeps the layers hidden in its file.
    static std::shared_ptr<const FloorPlan>
    with_stored_layers(std::shared_ptr<const FloorPlan> plan, const ProjectDocument& project);
    // Records that the user changed the scale to what the scale manager now
    // holds; areas are recomputed as part of the same step.
    void record_scale_change();

    // Runs `edit` on the speakers of `zone_id` and records what it changed
    // as one step named `text`; nothing is pushed when nothing changed.
    void edit_speakers(const QString& zone_id, const QString& text,
                       const std::function<void()>& edit);
    // The same for speaker changes the caller already made and collected
    // (a drag, where copying the zone for every move would cost too much).
    void record_speaker_changes(const QString& zone_id, const QString& text, RecordChanges changes);
    void edit_obstructions(const QString& zone_id, const QString& text,
                           const std::function<void()>& edit);
    void record_obstruction_changes(const QString& zone_id, const QString& text,
                                    RecordChanges changes);
    // Writes `values` (an object; a null value removes its key) over the
    // project's own top-level keys as one step. False, with nothing
    // pushed, without a project or when nothing would change.
    bool set_project_keys(const Json& values, const QString& text);

    // --- State changes for the commands (no history, but announced) -----------

    void insert_zone_at(int index, const ZoneRecord& zone);
    void remove_zone_at(int index);
    void announce_zone_changed(const QString& zone_id);
    // The whole speaker and obstruction layouts (zone id -> records).
    Json& speaker_layout();
    Json& obstruction_layout();
    void announce_speakers_changed(const QString& zone_id);
    void announce_obstructions_changed(const QString& zone_id);
    void apply_floor_plan(const std::optional<QString>& path,
                          std::shared_ptr<const FloorPlan> plan);
    // The scale, and the zones section's stored factor (null: none).
    void apply_scale(double factor, const Json& section_factor);
    void apply_project_keys(const ProjectKeysCommand::Values& values);

signals:
    // A zone was added or removed.
    void zones_changed();
    // A zone's outline or properties changed.
    void zone_changed(const QString& zone_id);
    void zone_speakers_changed(const QString& zone_id);
    void zone_obstructions_changed(const QString& zone_id);
    void floor_plan_changed();
    void scale_changed();
    // Top-level project keys changed through set_project_keys (or its undo).
    void project_keys_changed();

private:
    void push(QUndoCommand* command);
    void sync_zones_section();
    // Runs `edit` on one zone's entry of a layout and records what it
    // changed; `created_entry` tells undo to take away an entry the edit made.
    void edit_layout(LayoutChangeCommand::Layout kind, const QString& zone_id, const QString& text,
                     const std::function<void()>& edit);
    void record_layout_changes(LayoutChangeCommand::Layout kind, const QString& zone_id,
                               const QString& text, RecordChanges changes, bool created_entry);
    // The zones section's stored `scale_factor`; null when there is none.
    Json section_scale_factor() const;

    ScaleManager& scale_;
    ProjectDocument* project_ = nullptr;
    QList<ZoneRecord> zones_;
    std::shared_ptr<const FloorPlan> floor_plan_;
    std::unique_ptr<SpeakerDataManager> speakers_;
    std::unique_ptr<ObstructionDataManager> obstructions_;
    QUndoStack undo_stack_;
    // Whether a command touched the layouts since the project was opened;
    // until then the project's stored sections are written back unchanged.
    bool speakers_edited_ = false;
    // The scale as the history last left it; a user's change starts from here.
    double known_scale_ = 0.0;
    bool obstructions_edited_ = false;
    Logger log_;
};

} // namespace divuzez
