/*
 * Compares two JSON objects of records and replays the difference in either direction. The
 * comparison first decides whether the surviving records kept their order; if not, each old record
 * is stored as removed and each new one as added. The stored list then drives two passes that
 * depend on member order: going forward changes values in place, drops records and appends, while
 * going back rebuilds the object around the places noted before the edit.
 */
#include "core/document/record_changes.h"

#include <algorithm>
#include <unordered_set>

namespace divuzez {

namespace {

// The empty object is static because the result is a reference that must outlive the call.
const Json::object_t& members(const Json& map) {
    static const Json::object_t EMPTY;
    return map.is_object() ? map.get_ref<const Json::object_t&>() : EMPTY;
}

Json::object_t& members(Json& map) {
    if (!map.is_object())
        map = Json::object();
    return map.get_ref<Json::object_t&>();
}

// True when `after` keeps the records it shares with `before` in their old
// relative order and puts every new record after them: then removing,
// changing in place and appending reproduce it exactly.
bool keeps_order(const Json::object_t& before, const Json::object_t& after) {
    std::ptrdiff_t last = -1;
    bool added_seen = false;
    for (const auto& [key, value] : after) {
        const auto found = before.find(key);
        if (found == before.end()) {
            added_seen = true;
            continue;
        }
        // Places in `before` must rise along `after`. With before {a, b, c}, after {a, c, d} gives
        // 0 and 2 and then a new key, so it passes; {c, a} gives 2 and then 0 and fails, and {a,
        // d, b} fails because b follows a new record.
        const std::ptrdiff_t index = found - before.begin();
        if (added_seen || index < last)
            return false;
        last = index;
    }
    return true;
}

} // namespace

RecordChanges RecordChanges::between(const Json& before, const Json& after) {
    const Json::object_t& old_members = members(before);
    const Json::object_t& new_members = members(after);
    RecordChanges result;
    const bool in_order = keeps_order(old_members, new_members);
    std::size_t index = 0;
    for (const auto& [key, value] : old_members) {
        // Out of order, the lookup is skipped and its result forced to the end, so each old record
        // counts as removed, even one whose value is unchanged.
        const auto found = in_order ? new_members.find(key) : new_members.end();
        if (found == new_members.end())
            result.add(key, index, value, std::nullopt);
        else if (found->second != value)
            result.add(key, index, value, found->second);
        ++index;
    }
    for (const auto& [key, value] : new_members) {
        if (!in_order || old_members.find(key) == old_members.end())
            result.add(key, 0, std::nullopt, value);
    }
    return result;
}

void RecordChanges::add(std::string id, std::size_t before_index, std::optional<Json> before,
                        std::optional<Json> after) {
    if (!before && !after)
        return;
    changes_.push_back({std::move(id), before_index, std::move(before), std::move(after)});
}

void RecordChanges::apply(Json& map) const {
    Json::object_t& records = members(map);
    std::unordered_set<std::string> removed;
    for (const Change& change : changes_) {
        if (change.before && change.after) {
            records[change.id] = *change.after;
        } else if (change.before) {
            removed.insert(change.id);
        }
    }
    // Removal must finish before the appending below: after a reorder the same id is both removed
    // and added, and appending first would leave it at its old place.
    if (!removed.empty()) {
        Json kept = Json::object();
        Json::object_t& out = kept.get_ref<Json::object_t&>();
        out.reserve(records.size());
        for (auto& [key, value] : records) {
            if (removed.count(key) == 0)
                out.emplace(key, std::move(value));
        }
        map = std::move(kept);
    }
    // Fetched again because `map` may have been replaced above, which leaves `records` referring
    // to the old contents.
    Json::object_t& result = members(map);
    for (const Change& change : changes_) {
        if (!change.before && change.after)
            result[change.id] = *change.after;
    }
}

void RecordChanges::revert(Json& map) const {
    Json::object_t& records = members(map);
    std::unordered_set<std::string> added;
    std::vector<const Change*> restored;
    for (const Change& change : changes_) {
        if (!change.before) {
            added.insert(change.id);
        } else if (change.after) {
            records[change.id] = *change.before;
        } else {
            restored.push_back(&change);
        }
    }
    // With only changed values the order is already right, so the map is not rebuilt.
    if (added.empty() && restored.empty())
        return;
    std::stable_sort(restored.begin(), restored.end(), [](const Change* a, const Change* b) {
        return a->before_index < b->before_index;
    });
    Json rebuilt = Json::object();
    Json::object_t& out = rebuilt.get_ref<Json::object_t&>();
    out.reserve(records.size() + restored.size());
    auto next = restored.begin();
    // Puts back the removed records whose old place has been reached, the output's size being the
    // next free place. If b (1) and d (3) were removed from {a, b, c, d}, the map holds {a, c}: a
    // is written, b is due at size 1, c follows, and d is due at size 3. The values are copied so
    // that the change can be reverted again later.
    const auto put_back_due = [&] {
        while (next != restored.end() && (*next)->before_index <= out.size()) {
            out.emplace((*next)->id, Json(*(*next)->before));
            ++next;
        }
    };
    for (auto& [key, value] : records) {
        put_back_due();
        if (added.count(key) == 0)
            out.emplace(key, std::move(value));
    }
    put_back_due();
    // Records whose old place lies beyond the rebuilt map's end still return, in order of that
    // place.
    for (; next != restored.end(); ++next)
        out.emplace((*next)->id, Json(*(*next)->before));
    map = std::move(rebuilt);
}

} // namespace divuzez
