#pragma once

#include "core/zones/zone_record.h"

#include <QWidget>

class QPlainTextEdit;

namespace divuzez {

// The "Notes" tab: free text about the selected zone.
class ZoneNotesEditor : public QWidget {
    Q_OBJECT

public:
    explicit ZoneNotesEditor(QWidget* parent = nullptr);

    // Shows the zone's notes, unless the user is typing in the field.
    void load_notes_for_zone(const ZoneRecord& zone);
    void clear_notes();

signals:
    // The text changed (by the user or by loading); plain text.
    void notes_changed(const QString& text);

private:
    QPlainTextEdit* notes_edit_ = nullptr;
};

} // namespace divuzez
