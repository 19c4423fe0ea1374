#pragma once

#include "core/document/zone_fields.h"
#include "core/floorplan/floor_plan.h"
#include "core/support/json_io.h"

#include <QString>
#include <QUndoCommand>
#include <memory>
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

// A floor plan loaded, replaced or removed. The decoded plans are kept, so
// undo and redo show a plan again without reading its file.
class FloorPlanCommand : public QUndoCommand {
public:
    struct State {
        std::optional<QString> path;
        std::shared_ptr<const FloorPlan> plan;
    };

    // `text` names the step; by default it says the plan was loaded,
    // replaced or removed.
    FloorPlanCommand(DesignDocument& document, State before, State after, QString text = {});
    void redo() override;
    void undo() override;

    const State& before() const { return before_; }
    const State& after() const { return after_; }

private:
    DesignDocument& document_;
    State before_;
    State after_;
};

} // namespace divuzez
