/*
 * Replays recorded changes to one zone's speakers or obstructions, forwards or backwards. The
 * layout is fetched from the document each time, and the document is told afterwards so that it
 * can mark the layout as edited and signal the views.
 */
#include "core/document/layout_commands.h"

#include "core/document/design_document.h"

namespace divuzez {

LayoutChangeCommand::LayoutChangeCommand(DesignDocument& document, Layout layout, QString zone_id,
                                         RecordChanges changes, bool created_entry,
                                         const QString& text)
    : QUndoCommand(text), document_(document), layout_(layout), zone_id_(std::move(zone_id)),
      changes_(std::move(changes)), created_entry_(created_entry) {}

Json& LayoutChangeCommand::layout_map() const {
    return layout_ == Layout::Speakers ? document_.speaker_layout()
                                       : document_.obstruction_layout();
}

void LayoutChangeCommand::announce() const {
    if (layout_ == Layout::Speakers)
        document_.announce_speakers_changed(zone_id_);
    else
        document_.announce_obstructions_changed(zone_id_);
}

void LayoutChangeCommand::redo() {
    // Pushing calls redo at once, though the edit is already in the layout; applying it again
    // would double it. Later redos do the work.
    if (applied_) {
        applied_ = false;
        return;
    }
    Json& layout = layout_map();
    if (!layout.is_object())
        layout = Json::object();
    changes_.apply(layout[zone_id_.toStdString()]);
    announce();
}

void LayoutChangeCommand::undo() {
    Json& layout = layout_map();
    if (!layout.is_object())
        layout = Json::object();
    const std::string key = zone_id_.toStdString();
    changes_.revert(layout[key]);
    // An entry the edit created is removed again, unless something else is still in it.
    if (created_entry_ && layout[key].empty())
        layout.erase(key);
    announce();
}

} // namespace divuzez
