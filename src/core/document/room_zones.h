#pragma once

#include "core/floorplan/drawing_rooms.h"

#include <QString>
#include <vector>

namespace divuzez {

class DesignDocument;

// Zones made from rooms of the design's drawing, as undoable steps of the
// document: one room ("Zone from Outline") or every closed outline of a
// layer ("Zones from Layer").
class RoomZones {
public:
    // Adds a zone with exactly the room's outline, named after its label
    // (or "Zone N"), its area at the current scale. Returns its index.
    static int add_room(DesignDocument& document, const DrawingRoom& room);
    // Adds one zone per room as one step named `text`; returns how many.
    static int add_rooms(DesignDocument& document, const std::vector<DrawingRoom>& rooms,
                         const QString& text);
};

} // namespace divuzez
