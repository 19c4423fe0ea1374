/*
 * Turns edits of the open project into undo commands and carries out the state changes those
 * commands ask for. An edit function checks its input, gathers the old and new values and pushes a
 * command; the commands call back into the functions in the second half, which update the state
 * and emit the signals. Zones and the floor plan are put into the project as they change, while
 * the speaker and obstruction layouts stay in their managers until write_into_project copies them.
 * Everything is reset by open, which also sets the scale that the next scale change is measured
 * from.
 */
#include "core/document/design_document.h"

#include "core/document/layout_commands.h"
#include "core/document/scale_commands.h"
#include "core/document/zone_commands.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/project_document.h"
#include "core/plotter/obstruction_data_manager.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/plotter/speaker_layout.h"

#include <algorithm>

namespace divuzez {

namespace {

// The drawing layers a project hides, beside its floor plan's path.
constexpr std::string_view HIDDEN_LAYERS_KEY = "hidden_plan_layers";

// The result refers either into `layout` or to a shared empty object, so a caller that is about to
// change the layout has to copy it first. A layout that is not an object counts as having no
// entries.
const Json& entry_or_empty(const Json& layout, const std::string& key) {
    static const Json EMPTY = Json::object();
    if (!layout.is_object())
        return EMPTY;
    const auto found = layout.find(key);
    return found == layout.end() ? EMPTY : *found;
}

} // namespace

DesignDocument::DesignDocument(ScaleManager& scale, QObject* parent)
    : QObject(parent), scale_(scale), speakers_(std::make_unique<SpeakerDataManager>()),
      obstructions_(std::make_unique<ObstructionDataManager>(&scale)),
      log_(get_logger("design_document")) {
    // The obstruction manager keeps working with this raw pointer. Members are destroyed in
    // reverse order of declaration, and speakers_ is declared before obstructions_, so the
    // speakers outlive it.
    obstructions_->set_speaker_data_manager(speakers_.get());
}

// Defined here because the unique_ptr members need the full manager types to delete them, and the
// header only declares those types.
DesignDocument::~DesignDocument() = default;

void DesignDocument::open(ProjectDocument* project, std::shared_ptr<const FloorPlan> plan) {
    // The history goes first: its steps refer to zones by index and id, and would change the wrong
    // records once another project's zones are in place.
    undo_stack_.clear();
    project_ = project;
    floor_plan_ = project ? std::move(plan) : nullptr;
    const ZonesData* section = project ? project->zones_data() : nullptr;
    zones_ = section ? section->zones() : QList<ZoneRecord>();
    // Speakers, obstructions and every edit find a zone by its id; a record
    // read without one gets one now.
    for (ZoneRecord& zone : zones_) {
        // Values that are not objects are left alone. They stay in the list, so positions in
        // zones_ still match the project's own.
        if (zone.is_object() && zone.id_text().isEmpty())
            zone.ensure_text_id();
    }
    speakers_->set_current_zone(QString());
    obstructions_->set_current_zone(QString());
    speakers_->load_speaker_layout(project ? project->value("speaker_layout") : Json::object());
    obstructions_->load_obstructions(project ? project->value("obstruction_layout")
                                             : Json::object());
    // While these flags are false, write_into_project leaves the stored layouts as they were read.
    speakers_edited_ = false;
    obstructions_edited_ = false;
    known_scale_ = scale_.get_scale_factor();
    undo_stack_.setClean();
    LOG_DEBUG(log_, "Design opened with {} zones", zones_.size());
    // The signals come last, so a view that reads the document in its handler finds the new zones,
    // layouts and plan together.
    emit zones_changed();
    emit floor_plan_changed();
}

int DesignDocument::zone_index(const QString& zone_id) const {
    // A record without an id also gives an empty text, so without this test an empty id would
    // match the first such record.
    if (zone_id.isEmpty())
        return -1;
    for (int index = 0; index < zones_.size(); ++index) {
        // When two records share an id, the first one is found.
        if (zones_[index].id_text() == zone_id)
            return index;
    }
    return -1;
}

std::optional<ZoneRecord> DesignDocument::zone(const QString& zone_id) const {
    const int index = zone_index(zone_id);
    return index < 0 ? std::nullopt : std::optional<ZoneRecord>(zones_[index]);
}

// Walks the whole stack, undone steps included, since a redo can bring those paths back as well.
QStringList DesignDocument::floor_plan_paths_in_history() const {
    QStringList paths;
    // A lambda cannot name itself, so it is passed in as `self`. The recursion is needed because a
    // macro holds its real commands as children.
    const auto collect = [&paths](const QUndoCommand* command, const auto& self) -> void {
        if (const auto* plan = dynamic_cast<const FloorPlanCommand*>(command)) {
            for (const FloorPlanCommand::State* state : {&plan->before(), &plan->after()}) {
                if (state->path)
                    paths.append(*state->path);
            }
        }
        for (int child = 0; child < command->childCount(); ++child)
            self(command->child(child), self);
    };
    for (int index = 0; index < undo_stack_.count(); ++index)
        collect(undo_stack_.command(index), collect);
    return paths;
}

std::optional<QString> DesignDocument::floor_plan_path() const {
    const ZonesData* section = project_ ? project_->zones_data() : nullptr;
    return section ? section->background_path() : std::nullopt;
}

// Creates a zones section only once there is a zone to store. When a section exists, an empty list
// is still written, so deleting the last zone reaches the project.
void DesignDocument::sync_zones_section() {
    if (project_ == nullptr)
        return;
    if (ZonesData* section = project_->zones_data()) {
        section->set_zones(zones_);
    } else if (!zones_.isEmpty()) {
        project_->set_zones_data(ZonesData(scale_.get_scale_factor(), std::nullopt, zones_));
    }
}

void DesignDocument::write_into_project() {
    if (project_ == nullptr)
        return;
    ZonesData* section = project_->zones_data();
    // Unlike sync_zones_section, this creates the section even when there are no zones.
    if (section == nullptr) {
        project_->set_zones_data(ZonesData(scale_.get_scale_factor(), std::nullopt, zones_));
    } else {
        // The section's factor is written by the scale's own steps, so an
        // untouched one keeps the form it was read in.
        section->set_zones(zones_);
    }
    if (speakers_edited_)
        project_->set("speaker_layout", speaker_layout::for_document(speakers_->layout()));
    if (obstructions_edited_)
        project_->set("obstruction_layout", obstructions_->zone_obstructions());
}

// The stack takes ownership and calls the command's redo() at once. It may also merge the command
// into the previous one and delete it, so `command` must not be used afterwards.
void DesignDocument::push(QUndoCommand* command) {
    undo_stack_.push(command);
}

// --- edits ------------------------------------------------------------------------

void DesignDocument::add_zone(ZoneRecord zone, const QString& text) {
    // The current size is the position just past the last zone, so the new one is appended, and a
    // redo puts it back at that same position.
    push(new AddZoneCommand(*this, std::move(zone), int(zones_.size()), text));
}

bool DesignDocument::delete_zone(const QString& zone_id) {
    const int index = zone_index(zone_id);
    if (index < 0) {
        LOG_WARNING(log_, "No zone {} to delete", zone_id);
        return false;
    }
    return delete_zone_at(index);
}

bool DesignDocument::delete_zone_at(int index) {
    if (index < 0 || index >= zones_.size())
        return false;
    push(new DeleteZoneCommand(*this, index));
    return true;
}

bool DesignDocument::record_zone_edit(const QString& zone_id, ZoneFields before,
                                      const QString& text, bool mergeable) {
    const std::optional<ZoneRecord> edited = zone(zone_id);
    if (!edited)
        return false;
    // Captures just the keys found in `before`. A key the caller changed but did not list there is
    // neither compared nor undone.
    ZoneFields after = ZoneFields::capture(*edited, before.keys());
    if (after == before)
        return false;
    push(new ZoneFieldsCommand(*this, zone_id, std::move(before), std::move(after), text,
                               mergeable));
    announce_zone_changed(zone_id);
    return true;
}

bool DesignDocument::set_zone_fields(const QString& zone_id, const Json& values,
                                     const QString& text) {
    std::optional<ZoneRecord> edited = zone(zone_id);
    if (!edited || !values.is_object())
        return false;
    std::vector<std::string> keys;
    for (const auto& item : values.items())
        keys.push_back(item.key());
    // The old values must be captured before merge, which writes into the record shared with
    // zones_. That sharing is why record_zone_edit, looking the zone up again, sees the new
    // values: with a name going from "A" to "B", `before` holds "A" and the second capture reads
    // "B".
    ZoneFields before = ZoneFields::capture(*edited, keys);
    edited->merge(values);
    return record_zone_edit(zone_id, std::move(before), text, true);
}

void DesignDocument::set_floor_plan(const std::optional<QString>& path,
                                    std::shared_ptr<const FloorPlan> plan) {
    // The same path is still a new picture: a plan loaded again is a change.
    push(new FloorPlanCommand(*this, {floor_plan_path(), floor_plan_},
                              {path, path ? std::move(plan) : nullptr}));
}

bool DesignDocument::set_layer_visible(const QString& layer, bool visible) {
    // The last test is true when the layer is already as asked: for visible = true and a layer
    // that is not hidden, contains() is false and !visible is false, so nothing is pushed.
    if (!floor_plan_ || !floor_plan_->drawing() || floor_plan_->drawing()->layer_index(layer) < 0 ||
        floor_plan_->hidden_layers().contains(layer) == !visible)
        return false;
    QSet<QString> hidden = floor_plan_->hidden_layers();
    if (visible)
        hidden.remove(layer);
    else
        hidden.insert(layer);
    // Both states carry the same path and differ only in the plan. The hidden set is a copy and
    // goes into a separate plan, so undo can hand back the earlier one unchanged.
    const std::optional<QString> path = floor_plan_path();
    push(new FloorPlanCommand(
        *this, {path, floor_plan_}, {path, floor_plan_->with_hidden_layers(hidden)},
        (visible ? QStringLiteral("Show Layer '%1'") : QStringLiteral("Hide Layer '%1'"))
            .arg(layer)));
    return true;
}

std::shared_ptr<const FloorPlan>
DesignDocument::with_stored_layers(std::shared_ptr<const FloorPlan> plan,
                                   const ProjectDocument& project) {
    const ZonesData* section = project.zones_data();
    // A missing key leaves the plan as decoded, but a stored empty array is a choice too: it
    // replaces the file's hidden layers with none.
    const Json stored = section ? section->value(HIDDEN_LAYERS_KEY) : Json();
    if (!plan || !plan->drawing() || !stored.is_array())
        return plan;
    QSet<QString> hidden;
    for (const Json& name : stored) {
        if (name.is_string())
            hidden.insert(QString::fromStdString(name.get<std::string>()));
    }
    return plan->with_hidden_layers(hidden);
}

Json DesignDocument::section_scale_factor() const {
    const ZonesData* section = project_ ? project_->zones_data() : nullptr;
    return section ? section->value("scale_factor") : Json();
}

void DesignDocument::record_scale_change() {
    // The scale manager already holds the new factor, so the old one has to come from
    // known_scale_. If that is 10 and the manager now says 20, the step runs from 10 to 20.
    const double from = known_scale_;
    const double to = scale_.get_scale_factor();
    // Updated even without a project, so that a later change does not start from an outdated
    // factor.
    known_scale_ = to;
    if (project_ == nullptr)
        return;
    // A section that stores its own factor follows the scale; one without
    // keeps going without (the project's scale section then holds it).
    const Json section_before = section_scale_factor();
    if (ZonesData* section = project_->zones_data(); section && !section_before.is_null())
        section->set_scale_factor(to);
    CalibrateScaleCommand::Areas before;
    CalibrateScaleCommand::Areas after;
    // Each area is captured on both sides of the recalculation, so undo restores the exact earlier
    // value instead of computing it back from the old factor. While the scale is not calibrated,
    // the areas stay as they are and both captures are equal.
    for (ZoneRecord& zone : zones_) {
        const QString id = zone.id_text();
        before.emplace_back(id, ZoneFields::capture(zone, {"area"}));
        if (scale_.is_calibrated())
            zone.recalculate_area(to);
        after.emplace_back(id, ZoneFields::capture(zone, {"area"}));
    }
    push(new CalibrateScaleCommand(*this, from, to, section_before, section_scale_factor(),
                                   std::move(before), std::move(after)));
    emit scale_changed();
    for (const ZoneRecord& zone : zones_)
        emit zone_changed(zone.id_text());
}

void DesignDocument::edit_speakers(const QString& zone_id, const QString& text,
                                   const std::function<void()>& edit) {
    edit_layout(LayoutChangeCommand::Layout::Speakers, zone_id, text, edit);
}

// These changes are recorded as not having created the zone's entry, so undo keeps the entry even
// if it ends up empty.
void DesignDocument::record_speaker_changes(const QString& zone_id, const QString& text,
                                            RecordChanges changes) {
    record_layout_changes(LayoutChangeCommand::Layout::Speakers, zone_id, text, std::move(changes),
                          false);
}

void DesignDocument::edit_obstructions(const QString& zone_id, const QString& text,
                                       const std::function<void()>& edit) {
    edit_layout(LayoutChangeCommand::Layout::Obstructions, zone_id, text, edit);
}

void DesignDocument::record_obstruction_changes(const QString& zone_id, const QString& text,
                                                RecordChanges changes) {
    record_layout_changes(LayoutChangeCommand::Layout::Obstructions, zone_id, text,
                          std::move(changes), false);
}

bool DesignDocument::set_project_keys(const Json& values, const QString& text) {
    if (project_ == nullptr || !values.is_object())
        return false;
    ProjectKeysCommand::Values before;
    ProjectKeysCommand::Values after;
    for (const auto& [key, value] : values.items()) {
        // An empty optional stands for a key that is absent. In `before` it makes undo remove a
        // key this step added, and in `after` it removes the key.
        std::optional<Json> old;
        if (project_->contains(key))
            old = project_->value(key);
        std::optional<Json> now;
        if (!value.is_null())
            now = value;
        // Unchanged keys are left out, so undo and redo write just the keys that differ.
        if (old == now)
            continue;
        before.emplace_back(key, std::move(old));
        after.emplace_back(key, std::move(now));
    }
    if (after.empty())
        return false;
    push(new ProjectKeysCommand(*this, std::move(before), std::move(after), text));
    return true;
}

void DesignDocument::edit_layout(LayoutChangeCommand::Layout kind, const QString& zone_id,
                                 const QString& text, const std::function<void()>& edit) {
    // Fetches the layout anew at each use, so the second lookup reads whatever the edit left
    // there.
    const auto layout = [&]() -> const Json& {
        return kind == LayoutChangeCommand::Layout::Speakers ? speaker_layout()
                                                             : obstruction_layout();
    };
    const std::string key = zone_id.toStdString();
    const bool existed = layout().contains(key);
    // This must be a copy: a reference would point into the layout being edited, and both sides of
    // the comparison would then be the same.
    const Json before = entry_or_empty(layout(), key);
    edit();
    record_layout_changes(kind, zone_id, text,
                          RecordChanges::between(before, entry_or_empty(layout(), key)), !existed);
}

void DesignDocument::record_layout_changes(LayoutChangeCommand::Layout kind, const QString& zone_id,
                                           const QString& text, RecordChanges changes,
                                           bool created_entry) {
    if (changes.empty())
        return;
    // The layout already holds these changes, and the command's redo skips them without announcing
    // anything while it is marked as applied. The announcement therefore follows here.
    push(new LayoutChangeCommand(*this, kind, zone_id, std::move(changes), created_entry, text));
    if (kind == LayoutChangeCommand::Layout::Speakers)
        announce_speakers_changed(zone_id);
    else
        announce_obstructions_changed(zone_id);
}

// --- state changes for the commands ---------------------------------------------------

void DesignDocument::insert_zone_at(int index, const ZoneRecord& zone) {
    // An index past the end is clamped: 9 with three zones inserts at 3.
    zones_.insert(std::clamp(index, 0, int(zones_.size())), zone);
    sync_zones_section();
    emit zones_changed();
}

void DesignDocument::remove_zone_at(int index) {
    if (index < 0 || index >= zones_.size())
        return;
    zones_.removeAt(index);
    sync_zones_section();
    emit zones_changed();
}

void DesignDocument::announce_zone_changed(const QString& zone_id) {
    emit zone_changed(zone_id);
}

Json& DesignDocument::speaker_layout() {
    return speakers_->layout();
}

Json& DesignDocument::obstruction_layout() {
    return obstructions_->layout();
}

void DesignDocument::announce_speakers_changed(const QString& zone_id) {
    // Undo passes through here too and leaves the flag set, so the layout is written back even
    // when every step has been undone.
    speakers_edited_ = true;
    speakers_->announce_layout_changed();
    emit zone_speakers_changed(zone_id);
}

void DesignDocument::announce_obstructions_changed(const QString& zone_id) {
    obstructions_edited_ = true;
    obstructions_->announce_layout_changed();
    emit zone_obstructions_changed(zone_id);
}

void DesignDocument::apply_floor_plan(const std::optional<QString>& path,
                                      std::shared_ptr<const FloorPlan> plan) {
    if (project_ == nullptr)
        return;
    floor_plan_ = std::move(plan);
    // The path needs a section to live in. A new one takes the current scale and zones along, so
    // that creating it loses neither.
    if (project_->zones_data() == nullptr)
        project_->set_zones_data(ZonesData(scale_.get_scale_factor(), std::nullopt, zones_));
    ZonesData& section = *project_->zones_data();
    section.set_background_path(path);
    // A drawing's layer choice is stored beside its path; a picture has none.
    if (floor_plan_ && floor_plan_->drawing()) {
        QStringList hidden(floor_plan_->hidden_layers().begin(),
                           floor_plan_->hidden_layers().end());
        // A QSet has no fixed order. Sorting gives the same stored array for the same choice:
        // "Walls" and "Doors" are written as "Doors", "Walls".
        hidden.sort();
        Json names = Json::array();
        for (const QString& name : hidden)
            names.push_back(name.toStdString());
        section.set(HIDDEN_LAYERS_KEY, std::move(names));
    } else if (!section.value(HIDDEN_LAYERS_KEY).is_null()) {
        section.set(HIDDEN_LAYERS_KEY, Json());
    }
    emit floor_plan_changed();
}

void DesignDocument::apply_project_keys(const ProjectKeysCommand::Values& values) {
    if (project_ == nullptr)
        return;
    for (const auto& [key, value] : values) {
        if (value)
            project_->set(key, *value);
        else
            project_->erase(key);
    }
    emit project_keys_changed();
}

void DesignDocument::apply_scale(double factor, const Json& section_factor) {
    scale_.set_scale_factor_without_callback(factor);
    if (ZonesData* section = project_ ? project_->zones_data() : nullptr;
        section && !section_factor.is_null())
        section->set("scale_factor", section_factor);
    // Moves the starting point along with undo and redo. After an undo back to 10, a user's change
    // to 15 is recorded as 10 to 15.
    known_scale_ = factor;
    emit scale_changed();
}

} // namespace divuzez
