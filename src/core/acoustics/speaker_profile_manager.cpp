/*
 * Keeps a library of speaker profiles in memory, backed by a directory with one JSON file per
 * profile. Construction creates the directory, copies in default files that are not there yet and
 * then loads every readable profile. Lookups work on the in-memory list alone, while adding and
 * removing change both the list and the directory. Entries are found by profile key, and the list
 * keeps load order followed by the order of addition.
 */
#include "core/acoustics/speaker_profile_manager.h"

#include "core/support/app_paths.h"
#include "core/support/json_io.h"
#include "core/support/logger.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

namespace divuzez {

namespace {

Logger logger() {
    static const Logger log = get_logger("speaker_profiles");
    return log;
}

const QStringList JSON_FILES{QStringLiteral("*.json")};

// Sorting by name fixes the order in which files load, which decides list order and which of two
// files with the same key wins.
QStringList profile_files(const QDir& dir) {
    return dir.entryList(JSON_FILES, QDir::Files, QDir::Name);
}

// Copies `source` to `target` (which must not exist) keeping its timestamps.
bool copy_keeping_times(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    // QFile::copy refuses to overwrite, so an existing target is reported as an error and stays as
    // it was.
    if (!in.copy(target)) {
        *error = in.errorString();
        return false;
    }
    const QFileInfo info(source);
    QFile out(target);
    // File times can be set only on an open file, and ExistingOnly prevents creating an empty one.
    // The times are a best effort: if the copy cannot be opened, it still counts as a success.
    if (out.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        out.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
        out.setFileTime(info.lastRead(), QFileDevice::FileAccessTime);
    }
    return true;
}

} // namespace

// The order of the steps matters: the directory must exist before defaults are copied into it, and
// seeding must come before loading or new defaults would be missing from the list. Failing to
// create the directory throws, whereas missing defaults or unreadable profiles are only logged.
SpeakerProfileManager::SpeakerProfileManager(const QString& profiles_dir,
                                             const QString& defaults_dir)
    : profiles_dir_(profiles_dir.isEmpty()
                        ? QDir(app_paths::home_dir()).filePath("Zariduvi/speaker_profiles")
                        : profiles_dir) {
    if (!QDir().mkpath(profiles_dir_)) {
        LOG_ERROR(logger(), "Could not create speaker profiles directory: {}", profiles_dir_);
        throw std::runtime_error("Could not create speaker profiles directory: " +
                                 profiles_dir_.toStdString());
    }
    seed_default_profiles(defaults_dir.isEmpty() ? default_profiles_dir() : defaults_dir);
    load_profiles();
    LOG_INFO(logger(), "Using speaker profiles directory: {}", profiles_dir_);
}

QString SpeakerProfileManager::default_profiles_dir() {
    return QDir(app_paths::data_dir()).filePath("data/default_speaker_profiles");
}

void SpeakerProfileManager::seed_default_profiles(const QString& defaults_dir) {
    const QDir source(defaults_dir);
    if (!source.exists()) {
        LOG_DEBUG(logger(), "No default speaker profiles at {}", defaults_dir);
        return;
    }
    const QDir target(profiles_dir_);
    int count = 0;
    for (const QString& file_name : profile_files(source)) {
        const QString target_path = target.filePath(file_name);
        // Presence is judged by file name alone, so a profile the user has edited is not
        // overwritten. A default whose file has been deleted is copied again at the next
        // construction.
        if (QFileInfo::exists(target_path))
            continue;
        QString error;
        if (copy_keeping_times(source.filePath(file_name), target_path, &error))
            ++count;
        else
            LOG_WARNING(logger(), "Could not seed profile {}: {}", file_name, error);
    }
    if (count > 0)
        LOG_INFO(logger(), "Seeded {} default speaker profile(s) into {}", count, profiles_dir_);
}

// Every failure is logged here with its path, so callers need only test for an empty result.
std::optional<SpeakerProfile> SpeakerProfileManager::load_profile_file(const QString& path) const {
    const auto fail = [&](const QString& reason) {
        LOG_ERROR(logger(), "Error loading profile {}: {}", path, reason);
        return std::nullopt;
    };
    const qint64 size = QFileInfo(path).size();
    // The size is checked first so that an oversized file is turned away before its contents are
    // read and parsed.
    if (size > MAX_PROFILE_FILE_BYTES)
        return fail(QStringLiteral("file is too large (%1 bytes)").arg(size));
    std::string read_error;
    const std::optional<Json> data = json_io::read_file(path, &read_error);
    if (!data)
        return fail(QString::fromStdString(read_error));
    QString error;
    std::optional<SpeakerProfile> profile = SpeakerProfile::from_json(*data, &error);
    if (!profile)
        return fail(error);
    return profile;
}

// Rebuilds the list from disk, dropping what was in memory. One bad file is skipped and does not
// stop the others.
void SpeakerProfileManager::load_profiles() {
    profiles_.clear();
    const QDir dir(profiles_dir_);
    for (const QString& file_name : profile_files(dir)) {
        std::optional<SpeakerProfile> profile = load_profile_file(dir.filePath(file_name));
        if (!profile)
            continue;
        const QString key = profile->profile_key();
        // When two files hold the same manufacturer and name, the later one in name order replaces
        // the contents but keeps the earlier one's place in the list.
        if (auto it = find(key); it != profiles_.end())
            it->second = std::move(*profile);
        else
            profiles_.emplace_back(key, std::move(*profile));
    }
    LOG_INFO(logger(), "Loaded {} speaker profiles", profiles_.size());
}

// Adds or replaces by key, then writes the profile's file. An invalid profile is refused before
// the list or the disk is touched.
bool SpeakerProfileManager::add_profile(const SpeakerProfile& profile) {
    const auto [valid, message] = profile.validate();
    if (!valid) {
        LOG_ERROR(logger(), "Invalid profile: {}", message);
        return false;
    }
    const QString key = profile.profile_key();
    auto it = find(key);
    if (it != profiles_.end()) {
        LOG_WARNING(logger(), "Profile {} already exists. Overwriting.", key);
        it->second = profile;
    } else {
        // insert returns an iterator to the new element, so `it` is usable below even if the
        // vector reallocated.
        it = profiles_.insert(profiles_.end(), {key, profile});
    }

    // A reference to the list's own copy, so the new date reaches both memory and file while the
    // caller's profile stays unchanged.
    SpeakerProfile& stored = it->second;
    // The metadata field is public and may hold any JSON; indexing an array or a number by key
    // would throw.
    if (!stored.metadata.is_object())
        stored.metadata = Json::object();
    // Only this member is replaced; created_date and any other metadata are carried over.
    stored.metadata["modified_date"] =
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const QString path = QDir(profiles_dir_).filePath(stored.file_name());
    const FileWriteResult written =
        json_io::write_file_atomic(path, stored.to_json(), json_io::TextMode::AsciiEscaped);
    if (!written) {
        LOG_ERROR(logger(), "Error saving profile {}: {}", key, written.detail());
        return false;
    }
    return true;
}

// Hands out a copy. Changes to it reach the library only when it is passed to add_profile.
std::optional<SpeakerProfile> SpeakerProfileManager::get_profile(const QString& key) const {
    const auto it = find(key);
    if (it == profiles_.end())
        return std::nullopt;
    return it->second;
}

std::optional<SpeakerProfile>
SpeakerProfileManager::get_profile_by_name(const QString& name,
                                           const std::optional<QString>& manufacturer) const {
    // Takes the first match in list order with an exact, case-sensitive comparison. Without a
    // manufacturer, a name shared by two makers gives whichever entry comes first.
    const auto it = std::find_if(profiles_.begin(), profiles_.end(), [&](const ProfileEntry& e) {
        return e.second.name == name && (!manufacturer || e.second.manufacturer == *manufacturer);
    });
    if (it == profiles_.end())
        return std::nullopt;
    return it->second;
}

bool SpeakerProfileManager::remove_profile(const QString& key) {
    const auto it = find(key);
    if (it == profiles_.end()) {
        LOG_WARNING(logger(), "Profile {} not found", key);
        return false;
    }
    // The file name comes from the entry's fields, so it must be taken before erase destroys the
    // entry.
    const QString file_name = it->second.file_name();
    profiles_.erase(it);

    QFile file(QDir(profiles_dir_).filePath(file_name));
    // A file that is already gone counts as removed; only a failed deletion is an error.
    if (file.exists() && !file.remove()) {
        LOG_ERROR(logger(), "Error removing profile {}: {}", key, file.errorString());
        return false;
    }
    return true;
}

// A linear search that returns end() when the key is absent, so callers must compare before
// dereferencing. The iterator is invalidated by later insertions or removals in the vector.
std::vector<SpeakerProfileManager::ProfileEntry>::iterator
SpeakerProfileManager::find(const QString& key) {
    return std::find_if(profiles_.begin(), profiles_.end(),
                        [&](const ProfileEntry& entry) { return entry.first == key; });
}

// The same search for const methods, giving read-only access to the entry.
std::vector<SpeakerProfileManager::ProfileEntry>::const_iterator
SpeakerProfileManager::find(const QString& key) const {
    return std::find_if(profiles_.begin(), profiles_.end(),
                        [&](const ProfileEntry& entry) { return entry.first == key; });
}

} // namespace divuzez
