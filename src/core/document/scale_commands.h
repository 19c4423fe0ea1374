#pragma once

#include "core/document/zone_fields.h"
#include "core/support/json_io.h"

#include <QString>
#include <QUndoCommand>
#include <optional>
#include <utility>
#include <vector>

namespace divuzez {

class DesignDocument;

// A new scale with every zone's area recomputed for it. The change is made
// before the command is pushed, so the first redo does nothing.
class CalibrateScaleCommand : public QUndoCommand {
public:
    using Areas = std::vector<std::pair<QString, ZoneFields>>; // zone id -> its `area`

    // `section_before` / `section_after`: the zones section's own stored
    // factor, written back exactly as it was (null: the section has none).
    CalibrateScaleCommand(DesignDocument& document, double from, double to, Json section_before,
                          Json section_after, Areas before, Areas after);
    void redo() override;
    void undo() override;

private:
    void apply(double factor, const Json& section_factor, const Areas& areas);

    DesignDocument& document_;
    double from_;
    double to_;
    Json section_before_;
    Json section_after_;
    Areas before_;
    Areas after_;
    bool applied_ = true;
};

// A floor plan loaded, replaced or removed.
class FloorPlanCommand : public QUndoCommand {
public:
    FloorPlanCommand(DesignDocument& document, std::optional<QString> before,
                     std::optional<QString> after);
    void redo() override;
    void undo() override;

private:
    DesignDocument& document_;
    std::optional<QString> before_;
    std::optional<QString> after_;
};

} // namespace divuzez
