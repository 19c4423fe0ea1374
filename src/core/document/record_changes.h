#pragma once

#include "core/support/json_io.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace divuzez {

// What one edit did to a JSON object of records (a zone's speakers, a zone's
// obstructions, or a layout's zone entries): the records it added, changed
// and removed, and nothing else. An undo command keeps one of these instead
// of copies of the whole map, so a zone of thousands of speakers costs a
// command only the records that moved.
//
// `apply` turns the map as it was before the edit into the map after it and
// `revert` the other way, both keeping the members' order exactly, so a
// project saved after an undo has the bytes it had before the edit. Records
// added by the edit are appended in the order the edit left them; removed
// records go back to the place they had.
class RecordChanges {
public:
    struct Change {
        std::string id;
        std::size_t before_index = 0; // the record's place before the edit
        std::optional<Json> before;   // absent: the edit added the record
        std::optional<Json> after;    // absent: the edit removed the record
    };

    RecordChanges() = default;

    // The changes that turn `before` into `after` (both objects; anything
    // else counts as empty). When the edit reordered surviving records, the
    // result replaces every record so that apply still gives `after` exactly.
    static RecordChanges between(const Json& before, const Json& after);

    // One record changed in place, added at the end (`before` empty) or
    // removed from `before_index` (`after` empty).
    void add(std::string id, std::size_t before_index, std::optional<Json> before,
             std::optional<Json> after);

    bool empty() const { return changes_.empty(); }
    std::size_t size() const { return changes_.size(); }
    const std::vector<Change>& changes() const { return changes_; }

    // A value that is not an object is made an empty object first.
    void apply(Json& map) const;
    void revert(Json& map) const;

private:
    std::vector<Change> changes_;
};

} // namespace divuzez
