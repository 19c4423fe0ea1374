#pragma once

#include "core/acoustics/speaker_profile.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace divuzez {

// The user's library of speaker profiles: one JSON file per profile in a
// profiles folder, seeded from the default profiles shipped with the program.
// Profiles are kept in insertion order (files as listed, then additions).
class SpeakerProfileManager {
public:
    using ProfileEntry = std::pair<QString, SpeakerProfile>;

    // Profile files larger than this are refused when loading.
    static constexpr qint64 MAX_PROFILE_FILE_BYTES = 16LL * 1024 * 1024;

    // Opens the library in `profiles_dir` (default ~/Zariduvi/speaker_profiles),
    // creating the folder with its parents, copies in the default profiles that
    // are missing (from `defaults_dir`, default default_profiles_dir()) and
    // loads every profile. Throws std::runtime_error when the folder cannot be
    // created; every other failure is logged and skipped.
    explicit SpeakerProfileManager(const QString& profiles_dir = QString(),
                                   const QString& defaults_dir = QString());

    // The folder of default profile files among the program's data files.
    static QString default_profiles_dir();

    // Rebuilds the library from the profile files; unreadable files are
    // logged and skipped.
    void load_profiles();
    // Validates the profile, stores it under its key (replacing an existing
    // one) and writes its file. False when invalid or not written.
    bool add_profile(const SpeakerProfile& profile);
    // The profile stored under `key`, or nullopt.
    std::optional<SpeakerProfile> get_profile(const QString& key) const;
    // The first profile with this name (and manufacturer, when given), or nullopt.
    std::optional<SpeakerProfile>
    get_profile_by_name(const QString& name,
                        const std::optional<QString>& manufacturer = std::nullopt) const;
    // (key, profile) pairs in library order.
    const std::vector<ProfileEntry>& list_profiles() const { return profiles_; }
    // Takes the profile out of the library and deletes its file. False when
    // the key is unknown or the file could not be deleted.
    bool remove_profile(const QString& key);
    // The folder of profile files.
    const QString& profiles_dir() const { return profiles_dir_; }

private:
    void seed_default_profiles(const QString& defaults_dir);
    std::optional<SpeakerProfile> load_profile_file(const QString& path) const;
    std::vector<ProfileEntry>::iterator find(const QString& key);
    std::vector<ProfileEntry>::const_iterator find(const QString& key) const;

    QString profiles_dir_;
    std::vector<ProfileEntry> profiles_;
};

} // namespace divuzez
