#pragma once

namespace divuzez {

// What the project manager needs from the zones view of the editor. The UI's
// zones view implements it and registers itself with
// ProjectManager::set_zones_view (and unregisters with nullptr before it is
// destroyed).
class ZonesViewLink {
public:
    virtual ~ZonesViewLink() = default;

    // Recomputes every zone's area at the current scale after the user
    // changed the scale; changes it makes are not user edits.
    virtual void recalculate_zone_areas() = 0;
};

} // namespace divuzez
