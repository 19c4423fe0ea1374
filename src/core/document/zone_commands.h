#pragma once

#include "core/document/record_changes.h"
#include "core/document/zone_fields.h"
#include "core/zones/zone_record.h"

#include <QUndoCommand>

namespace divuzez {

class DesignDocument;

// Adds a zone at a place in the zone list.
class AddZoneCommand : public QUndoCommand {
public:
    AddZoneCommand(DesignDocument& document, ZoneRecord zone, int index, const QString& text);
    void redo() override;
    void undo() override;

private:
    DesignDocument& document_;
    ZoneRecord zone_;
    int index_;
};

// Removes a zone together with its speakers and obstructions; undo puts all
// three back where they were.
class DeleteZoneCommand : public QUndoCommand {
public:
    DeleteZoneCommand(DesignDocument& document, int index);
    void redo() override;
    void undo() override;

private:
    DesignDocument& document_;
    ZoneRecord zone_;
    int index_;
    RecordChanges speakers_;     // the zone's entry of the speaker layout
    RecordChanges obstructions_; // and of the obstruction layout
};

// Some keys of one zone changed (properties, materials, notes, a moved
// vertex with its new area). The change is made before the command is
// pushed, so the first redo does nothing.
class ZoneFieldsCommand : public QUndoCommand {
public:
    // Edits of the same keys of one zone that follow each other merge.
    static constexpr int MERGE_ID = 0x2001;

    ZoneFieldsCommand(DesignDocument& document, QString zone_id, ZoneFields before,
                      ZoneFields after, const QString& text, bool mergeable);
    void redo() override;
    void undo() override;
    int id() const override { return mergeable_ ? MERGE_ID : -1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    void write(const ZoneFields& fields);

    DesignDocument& document_;
    QString zone_id_;
    ZoneFields before_;
    ZoneFields after_;
    bool mergeable_;
    bool applied_ = true;
};

} // namespace divuzez
