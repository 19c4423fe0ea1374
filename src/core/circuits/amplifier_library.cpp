/*
 * Builds the list of amplifier models while the library is constructed, one folder after the
 * other, and answers lookups from that list afterwards. read_folder parses each file, merges the
 * model into the list by its key and records a problem line for a file it has to skip.
 */
#include "core/circuits/amplifier_library.h"

#include "core/support/app_paths.h"
#include "core/support/logger.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace divuzez {

namespace {

Logger logger() {
    static const Logger log = get_logger("amplifier_library");
    return log;
}

// Amplifier files are a few hundred bytes; anything far larger is not one.
constexpr qint64 MAX_FILE_BYTES = 1024 * 1024;

} // namespace

// The folder read last wins on equal keys, so the user's folder has to follow the defaults. An
// empty user_dir must not reach read_folder, because QDir takes an empty path as the current
// directory.
AmplifierLibrary::AmplifierLibrary(const QString& user_dir, const QString& defaults_dir) {
    read_folder(defaults_dir.isEmpty() ? default_amplifiers_dir() : defaults_dir);
    if (!user_dir.isEmpty())
        read_folder(user_dir);
}

QString AmplifierLibrary::default_amplifiers_dir() {
    return QDir(app_paths::data_dir()).filePath("data/default_amplifiers");
}

QString AmplifierLibrary::user_amplifiers_dir(const QString& app_dir) {
    return QDir(app_dir).filePath("amplifiers");
}

void AmplifierLibrary::read_folder(const QString& dir) {
    const QDir folder(dir);
    if (!folder.exists())
        return;
    // Sorted by name, so the result doesn't depend on the file system: of two files in one folder
    // with the same key, the later name wins.
    for (const QFileInfo& info :
         folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QString reason;
        std::optional<Amplifier> amplifier;
        // The size is checked before reading, so an oversized file is never loaded into memory.
        if (info.size() > MAX_FILE_BYTES) {
            reason = "the file is too large for an amplifier";
        } else {
            std::string error;
            const std::optional<Json> object = json_io::read_file(info.filePath(), &error);
            if (!object)
                reason = QString::fromStdString(error);
            else
                amplifier = Amplifier::from_json(*object, &reason);
        }
        if (!amplifier) {
            const QString problem = QString("%1: %2").arg(info.fileName(), reason);
            LOG_WARNING(logger(), "Skipping amplifier file {}", problem);
            problems_ << problem;
            continue;
        }
        // A replacement keeps the place of the model it replaces. Order matters, since
        // choose_amplifiers prefers earlier models when rated power ties.
        const auto same =
            std::find_if(amplifiers_.begin(), amplifiers_.end(),
                         [&](const Amplifier& a) { return a.key() == amplifier->key(); });
        if (same != amplifiers_.end())
            *same = *amplifier;
        else
            amplifiers_.push_back(*amplifier);
    }
}

std::optional<Amplifier> AmplifierLibrary::find(const QString& key) const {
    const auto found = std::find_if(amplifiers_.begin(), amplifiers_.end(),
                                    [&](const Amplifier& a) { return a.key() == key; });
    return found == amplifiers_.end() ? std::nullopt : std::optional<Amplifier>(*found);
}

// Starts at 0, so a library without power at this voltage gives 0, which
// circuit_edits::assign_circuits passes on as a limit that never splits.
double AmplifierLibrary::largest_channel_watts(LineVoltage line) const {
    double largest = 0.0;
    for (const Amplifier& amplifier : amplifiers_)
        largest = std::max(largest, amplifier.channel_watts(line));
    return largest;
}

} // namespace divuzez
