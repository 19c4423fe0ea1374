/*
 * Reduces one project file to the details a list row shows, or to the reason it cannot be listed.
 * read() notes the size and time before it reads the text, so a change made during the read shows
 * up later as a mismatch in is_current().
 */
#include "core/persistence/project_summary.h"

#include "core/zones/record_id.h"

#include <QFileInfo>
#include <algorithm>

namespace divuzez {

namespace {

// Why a file cannot be listed, in the words its row shows; for a file that
// is not project text the reader's own message follows in brackets.
QString damage_reason(qint64 size, bool parsed, const std::string& error) {
    // Size is tested first, so an empty file gets its own wording whatever the parser said about
    // it.
    if (size == 0)
        return QStringLiteral("the file is empty");
    if (parsed)
        return QStringLiteral("the file holds no project");
    return QStringLiteral("the file is cut short or is not project text (%1)")
        .arg(QString::fromStdString(error));
}

} // namespace

bool is_card_field(const Json& value) {
    if (value.is_object())
        return false;
    // An empty list passes, since none_of holds for no items: [] and ["a", 2] are kept, [[1]] is
    // not.
    if (value.is_array())
        return std::none_of(value.begin(), value.end(),
                            [](const Json& item) { return item.is_structured(); });
    return true;
}

Json card_fields(const Json& project) {
    Json fields = Json::object();
    if (!project.is_object())
        return fields;
    for (const auto& [key, value] : project.items()) {
        if (is_card_field(value))
            fields[key] = value;
    }
    return fields;
}

QString ProjectSummary::id_text() const {
    return record_id_text(id);
}

Json ProjectSummary::row_fields() const {
    // The id is written over the copied one, so a file without an id still gets a row with one. A
    // stored name stays even when it is empty.
    Json row = fields;
    row["id"] = id;
    if (!row.contains("name"))
        row["name"] = QStringLiteral("Unnamed Project %1").arg(id_text()).toStdString();
    return row;
}

bool ProjectSummary::is_current() const {
    const QFileInfo info(file_path);
    return info.isFile() && info.size() == size &&
           info.lastModified().toMSecsSinceEpoch() == modified_ms;
}

std::optional<ProjectSummary> ProjectSummary::read(const QString& file_path) {
    const QFileInfo info(file_path);
    ProjectSummary summary;
    summary.file_path = file_path;
    summary.size = info.size();
    summary.modified_ms = info.lastModified().toMSecsSinceEpoch();
    const QString stem = info.completeBaseName();
    std::string error;
    const std::optional<Json> data = json_io::read_file(file_path, &error);
    if (!data || !data->is_object()) {
        summary.id = stem.toStdString();
        summary.damage = damage_reason(summary.size, data.has_value(), error);
        return summary;
    }
    summary.fields = card_fields(*data);
    // Null here means a missing id, a stored null, or an object that card_fields() left out.
    summary.id = summary.fields.value("id", Json());
    if (summary.id.is_null()) {
        bool is_integer = false;
        // Just the last suffix is off the stem: 12.json gives the id 12, while 12.old.json gives
        // "12.old", which is no integer.
        const qlonglong number = stem.toLongLong(&is_integer);
        if (!is_integer)
            return std::nullopt;
        summary.id = static_cast<std::int64_t>(number);
    }
    return summary;
}

} // namespace divuzez
