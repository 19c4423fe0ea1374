/*
 * Undo steps that add a zone, delete one with its layout entries, or change some of its keys.
 * Adding and deleting work by position in the zone list and take effect when pushed, while key
 * changes find their zone by id and are already in place by then. Positions stay valid because the
 * undo stack replays steps strictly in order.
 */
#include "core/document/zone_commands.h"

#include "core/document/design_document.h"

namespace divuzez {

namespace {

// The changes that remove `zone_id`'s entry from a layout, or none when the
// layout has no entry for it.
RecordChanges entry_removal(const Json& layout, const QString& zone_id) {
    RecordChanges changes;
    if (!layout.is_object())
        return changes;
    const std::string key = zone_id.toStdString();
    const auto& entries = layout.get_ref<const Json::object_t&>();
    const auto found = entries.find(key);
    if (found != entries.end()) {
        // The entry's place is recorded along with a copy of its value, so undo can return it
        // between the same neighbours.
        changes.add(key, static_cast<std::size_t>(found - entries.begin()), found->second,
                    std::nullopt);
    }
    return changes;
}

} // namespace

AddZoneCommand::AddZoneCommand(DesignDocument& document, ZoneRecord zone, int index,
                               const QString& text)
    : QUndoCommand(text), document_(document), zone_(std::move(zone)), index_(index) {}

void AddZoneCommand::redo() {
    document_.insert_zone_at(index_, zone_);
}

void AddZoneCommand::undo() {
    document_.remove_zone_at(index_);
}

// Zone and layout entries are captured here, before the first redo removes them. The text is set
// in the body because it needs the stored zone's name.
DeleteZoneCommand::DeleteZoneCommand(DesignDocument& document, int index)
    : document_(document), zone_(document.zones().at(index)), index_(index) {
    const QString id = zone_.id_text();
    speakers_ = entry_removal(document_.speaker_layout(), id);
    obstructions_ = entry_removal(document_.obstruction_layout(), id);
    setText(QStringLiteral("Delete Zone '%1'").arg(zone_.name_or(QStringLiteral("Zone"))));
}

void DeleteZoneCommand::redo() {
    const QString id = zone_.id_text();
    document_.remove_zone_at(index_);
    // A layout without an entry for the zone is left alone: applying even an empty change would
    // turn a value that is not an object into an empty object.
    if (!speakers_.empty()) {
        speakers_.apply(document_.speaker_layout());
        document_.announce_speakers_changed(id);
    }
    if (!obstructions_.empty()) {
        obstructions_.apply(document_.obstruction_layout());
        document_.announce_obstructions_changed(id);
    }
}

void DeleteZoneCommand::undo() {
    const QString id = zone_.id_text();
    // Both layouts are refilled before the zone returns, so whatever reacts to the zone's return
    // finds its entries there. Their own announcements wait until the zone exists again.
    if (!speakers_.empty())
        speakers_.revert(document_.speaker_layout());
    if (!obstructions_.empty())
        obstructions_.revert(document_.obstruction_layout());
    document_.insert_zone_at(index_, zone_);
    if (!speakers_.empty())
        document_.announce_speakers_changed(id);
    if (!obstructions_.empty())
        document_.announce_obstructions_changed(id);
}

ZoneFieldsCommand::ZoneFieldsCommand(DesignDocument& document, QString zone_id, ZoneFields before,
                                     ZoneFields after, const QString& text, bool mergeable)
    : QUndoCommand(text), document_(document), zone_id_(std::move(zone_id)),
      before_(std::move(before)), after_(std::move(after)), mergeable_(mergeable) {}

void ZoneFieldsCommand::redo() {
    // The edit was made before the command was pushed.
    if (applied_) {
        applied_ = false;
        return;
    }
    write(after_);
}

void ZoneFieldsCommand::undo() {
    write(before_);
}

void ZoneFieldsCommand::write(const ZoneFields& fields) {
    // Looked up by id on each call, so the step holds no position that could shift; if the zone is
    // not found, nothing is written or announced.
    std::optional<ZoneRecord> zone = document_.zone(zone_id_);
    if (!zone)
        return;
    fields.write_to(*zone);
    document_.announce_zone_changed(zone_id_);
}

// Keeps this step's old values and takes the newer step's new ones: a height going 9 to 10 and
// then 10 to 12 becomes 9 to 12, and a further change to 9 makes the step obsolete, which lets the
// stack drop it. The key lists must match in order as well as content.
bool ZoneFieldsCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const ZoneFieldsCommand*>(other);
    if (next == nullptr || !next->mergeable_ || next->zone_id_ != zone_id_ ||
        next->after_.keys() != after_.keys())
        return false;
    after_ = next->after_;
    // Typing a value back to what it was leaves nothing to undo.
    if (after_ == before_)
        setObsolete(true);
    return true;
}

} // namespace divuzez
