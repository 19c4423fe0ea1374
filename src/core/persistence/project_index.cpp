/*
 * Lists a folder's project files and reads just those whose size or modification time no longer
 * matches their stored entry. `refresh` loads the old entries, builds a new set keyed by file
 * name, carries matching entries over, reads the other files, and writes the set back if it
 * differs. `record` replaces one entry through the same read and write. The entries are not kept
 * in memory between calls, so both methods start from the index file.
 */
#include "core/persistence/project_index.h"

#include <QDir>
#include <QFileInfo>

namespace divuzez {

namespace {

// Raised whenever the meaning of an entry changes; an index of another
// format is rebuilt.
constexpr int INDEX_FORMAT = 1;

// An entry: {"size", "modified_ms", "id", "fields"} for a project,
// {"size", "modified_ms", "id", "damage"} for a damaged file, and
// {"size", "modified_ms", "id": null} for a file the list leaves out.
Json entry_of(const std::optional<ProjectSummary>& summary, qint64 size, qint64 modified_ms) {
    Json entry = Json::object();
    entry["size"] = size;
    entry["modified_ms"] = modified_ms;
    // A null id records that the file was read and left out, so an unchanged one is not read again
    // at the next listing.
    entry["id"] = summary ? summary->id : Json();
    if (summary && summary->damage)
        entry["damage"] = summary->damage->toStdString();
    else if (summary)
        entry["fields"] = summary->fields;
    return entry;
}

// A missing size or time defaults to null, which equals no number, so an incomplete entry counts
// as changed and its file is read again.
bool entry_matches(const Json& entry, const QFileInfo& file) {
    return entry.is_object() && entry.value("size", Json()) == Json(file.size()) &&
           entry.value("modified_ms", Json()) == Json(file.lastModified().toMSecsSinceEpoch()) &&
           entry.contains("id");
}

std::optional<ProjectSummary> summary_of(const Json& entry, const QFileInfo& file) {
    // Relies on `entry_matches` having found `id`: a const lookup cannot add a missing key.
    const Json& id = entry["id"];
    if (id.is_null())
        return std::nullopt;
    ProjectSummary summary;
    summary.file_path = file.filePath();
    summary.id = id;
    summary.size = file.size();
    summary.modified_ms = file.lastModified().toMSecsSinceEpoch();
    const auto damage = entry.find("damage");
    if (damage != entry.end() && damage->is_string()) {
        summary.damage = QString::fromStdString(damage->get<std::string>());
        return summary;
    }
    const auto fields = entry.find("fields");
    // Without a usable `fields` object the summary still comes back, with its id and the default
    // fields.
    if (fields != entry.end() && fields->is_object())
        summary.fields = *fields;
    return summary;
}

} // namespace

ProjectIndex::ProjectIndex(QString projects_dir, QString index_path, Logger log)
    : projects_dir_(std::move(projects_dir)), index_path_(std::move(index_path)),
      log_(std::move(log)) {}

Json ProjectIndex::read_entries() const {
    if (!QFileInfo::exists(index_path_))
        return Json::object();
    std::string error;
    const std::optional<Json> index = json_io::read_file(index_path_, &error);
    // The object test must come before `value`, which throws on other JSON types. Passing all
    // these tests also guarantees that "files" exists for the return below.
    if (!index || !index->is_object() || index->value("format", Json()) != Json(INDEX_FORMAT) ||
        !index->value("files", Json()).is_object()) {
        LOG_WARNING(log_, "Rebuilding the project index {}: {}", index_path_,
                    error.empty() ? std::string("unknown format") : error);
        return Json::object();
    }
    return (*index)["files"];
}

void ProjectIndex::write_entries(const Json& entries) const {
    Json index = Json::object();
    index["format"] = INDEX_FORMAT;
    index["files"] = entries;
    const FileWriteResult written =
        json_io::write_file_atomic(index_path_, index, json_io::TextMode::AsciiEscaped);
    if (!written)
        LOG_WARNING(log_, "Project index not written: {}", written.detail());
}

std::vector<ProjectSummary> ProjectIndex::refresh() const {
    std::vector<ProjectSummary> summaries;
    const QDir folder(projects_dir_);
    if (!folder.exists()) {
        LOG_WARNING(log_, "Projects folder does not exist: {}", projects_dir_);
        return summaries;
    }
    const Json known = read_entries();
    // Starting from an empty set lets entries of files that have left the folder drop out.
    Json entries = Json::object();
    bool changed = false;
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.json")},
                                                      QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        const std::string name = file.fileName().toStdString();
        const auto cached = known.find(name);
        std::optional<ProjectSummary> summary;
        if (cached != known.end() && entry_matches(*cached, file)) {
            summary = summary_of(*cached, file);
            entries[name] = *cached;
        } else {
            summary = ProjectSummary::read(file.filePath());
            // These messages are logged when a file is read, so an unchanged skipped or damaged
            // file is not reported again while its entry matches.
            if (!summary)
                LOG_WARNING(log_, "Skipping project with invalid ID: {}", file.fileName());
            else if (summary->damage)
                LOG_ERROR(log_, "Damaged project file: {} ({})", file.fileName(), *summary->damage);
            entries[name] = entry_of(summary, file.size(), file.lastModified().toMSecsSinceEpoch());
            changed = true;
        }
        if (summary)
            summaries.push_back(std::move(*summary));
    }
    // The size comparison catches removals: with five known entries and four unchanged files left,
    // `changed` stays false, but 4 differs from 5. New files have already set `changed`.
    if (changed || entries.size() != known.size())
        write_entries(entries);
    LOG_INFO(log_, "Listed {} projects", summaries.size());
    return summaries;
}

void ProjectIndex::record(const QString& file_path, const Json& id, const Json& fields) const {
    const QFileInfo file(file_path);
    if (!file.isFile())
        return;
    Json entries = read_entries();
    // Just the id and fields are filled in, since `entry_of` takes size and time as arguments;
    // with `damage` unset it writes the "fields" form.
    ProjectSummary summary;
    summary.id = id;
    summary.fields = fields;
    // The key is the bare file name, as in `refresh`, so an older entry for the same file is
    // replaced. Size and time are read from disk here, so the file must already be written when
    // this is called.
    entries[file.fileName().toStdString()] =
        entry_of(summary, file.size(), file.lastModified().toMSecsSinceEpoch());
    write_entries(entries);
}

} // namespace divuzez
