#pragma once

#include "core/support/json_io.h"

#include <deque>
#include <optional>

namespace divuzez {

// Bounded undo and redo stacks of snapshots. Every snapshot is an independent
// deep copy, so later edits of the live data never reach the history.
class UndoHistory {
public:
    explicit UndoHistory(int max_depth) : max_depth_(max_depth) {}

    // Records `current` as the state before a change: the oldest snapshot is
    // dropped beyond the depth limit, and redo becomes impossible.
    void push(const Json& current);

    // The state to restore, after saving `current` on the opposite stack;
    // nothing when there is nothing to undo (redo).
    std::optional<Json> undo(const Json& current);
    std::optional<Json> redo(const Json& current);

    void clear();
    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    int undo_depth() const { return static_cast<int>(undo_.size()); }
    int redo_depth() const { return static_cast<int>(redo_.size()); }

private:
    int max_depth_;
    std::deque<Json> undo_;
    std::deque<Json> redo_;
};

} // namespace divuzez
