#include "core/plotter/undo_history.h"

namespace divuzez {

void UndoHistory::push(const Json& current) {
    undo_.push_back(current);
    while (static_cast<int>(undo_.size()) > max_depth_)
        undo_.pop_front();
    redo_.clear();
}

std::optional<Json> UndoHistory::undo(const Json& current) {
    if (undo_.empty())
        return std::nullopt;
    redo_.push_back(current);
    Json snapshot = std::move(undo_.back());
    undo_.pop_back();
    return snapshot;
}

std::optional<Json> UndoHistory::redo(const Json& current) {
    if (redo_.empty())
        return std::nullopt;
    // Redo does not trim: at most as many snapshots come back as undo took away.
    undo_.push_back(current);
    Json snapshot = std::move(redo_.back());
    redo_.pop_back();
    return snapshot;
}

void UndoHistory::clear() {
    undo_.clear();
    redo_.clear();
}

} // namespace divuzez
