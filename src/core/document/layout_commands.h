#pragma once

#include "core/document/record_changes.h"

#include <QString>
#include <QUndoCommand>

namespace divuzez {

class DesignDocument;

// What one edit did to the speakers or the obstructions of one zone. The
// edit is made before the command is pushed, so the first redo does nothing.
class LayoutChangeCommand : public QUndoCommand {
public:
    enum class Layout { Speakers, Obstructions };

    // `created_entry`: the zone had no entry in the layout before the edit,
    // and undo removes the (then empty) entry again.
    LayoutChangeCommand(DesignDocument& document, Layout layout, QString zone_id,
                        RecordChanges changes, bool created_entry, const QString& text);
    void redo() override;
    void undo() override;

private:
    Json& layout_map() const;
    void announce() const;

    DesignDocument& document_;
    Layout layout_;
    QString zone_id_;
    RecordChanges changes_;
    bool created_entry_;
    bool applied_ = true;
};

} // namespace divuzez
