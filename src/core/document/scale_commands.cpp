/*
 * Undo steps for the drawing scale and for the floor plan. Each step holds the complete state on
 * both sides of the edit, and undo or redo writes one side back through the document instead of
 * computing it again.
 */
#include "core/document/scale_commands.h"

#include "core/document/design_document.h"

namespace divuzez {

CalibrateScaleCommand::CalibrateScaleCommand(DesignDocument& document, double from, double to,
                                             Json section_before, Json section_after, Areas before,
                                             Areas after)
    : QUndoCommand(QStringLiteral("Calibrate Scale")), document_(document), from_(from), to_(to),
      section_before_(std::move(section_before)), section_after_(std::move(section_after)),
      before_(std::move(before)), after_(std::move(after)) {}

void CalibrateScaleCommand::redo() {
    // Pushing onto a QUndoStack calls redo at once; the flag swallows that one call, and later
    // calls write the values.
    if (applied_) {
        applied_ = false;
        return;
    }
    apply(to_, section_after_, after_);
}

void CalibrateScaleCommand::undo() {
    apply(from_, section_before_, before_);
}

// The factor is set before the areas, so a zone announced as changed is seen with the scale its
// area belongs to. A zone id the document no longer finds is skipped.
void CalibrateScaleCommand::apply(double factor, const Json& section_factor, const Areas& areas) {
    document_.apply_scale(factor, section_factor);
    for (const auto& [zone_id, fields] : areas) {
        if (std::optional<ZoneRecord> zone = document_.zone(zone_id)) {
            fields.write_to(*zone);
            document_.announce_zone_changed(zone_id);
        }
    }
}

// A given text wins; otherwise no new path means removed, and an old path beside a new one means
// replaced. The base class is initialised first, so the paths are read before the states are moved
// from.
FloorPlanCommand::FloorPlanCommand(DesignDocument& document, State before, State after,
                                   QString text)
    : QUndoCommand(!text.isEmpty() ? text
                   : !after.path   ? QStringLiteral("Remove Floor Plan")
                   : before.path   ? QStringLiteral("Replace Floor Plan")
                                   : QStringLiteral("Load Floor Plan")),
      document_(document), before_(std::move(before)), after_(std::move(after)) {}

// Unlike the scale step this has no skipped first call, so pushing the command is what applies the
// plan.
void FloorPlanCommand::redo() {
    document_.apply_floor_plan(after_.path, after_.plan);
}

void FloorPlanCommand::undo() {
    document_.apply_floor_plan(before_.path, before_.plan);
}

} // namespace divuzez
