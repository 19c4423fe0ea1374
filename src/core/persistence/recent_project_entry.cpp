/*
 * Converts recent-project entries to and from the settings JSON and tolerates a damaged list:
 * unusable entries are skipped, and a text field of another type reads as empty.
 */
#include "core/persistence/recent_project_entry.h"

namespace divuzez {

namespace {

QString text_of(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString();
}

} // namespace

Json RecentProjectEntry::to_json() const {
    Json entry = Json::object();
    entry["id"] = id;
    entry["name"] = name.toStdString();
    entry["timestamp"] = timestamp.toStdString();
    return entry;
}

std::vector<RecentProjectEntry> RecentProjectEntry::list_from_settings(const Json& settings) {
    std::vector<RecentProjectEntry> entries;
    if (!settings.is_object())
        return entries;
    const auto list = settings.find("recent_projects");
    if (list == settings.end() || !list->is_array())
        return entries;
    // The stored order is kept, so newest first holds because Storage::add_to_recent_projects()
    // puts its entry in front. An entry whose name is a number is still listed, without a name.
    for (const Json& item : *list) {
        if (!item.is_object())
            continue;
        const auto id = item.find("id");
        if (id == item.end() || id->is_null())
            continue;
        entries.push_back({*id, text_of(item, "name"), text_of(item, "timestamp")});
    }
    return entries;
}

} // namespace divuzez
