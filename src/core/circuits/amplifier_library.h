#pragma once

#include "core/circuits/amplifier.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace divuzez {

// The amplifier models a design can choose from: one JSON file per model,
// the program's shipped models first, then the user's own files (a user
// file with the key of a shipped model replaces it). Files that cannot be
// read are skipped and named in problems().
class AmplifierLibrary {
public:
    // Reads `defaults_dir` (default default_amplifiers_dir()) and `user_dir`
    // (none when empty; a missing folder holds no models).
    explicit AmplifierLibrary(const QString& user_dir = QString(),
                              const QString& defaults_dir = QString());

    // The folder of shipped amplifier files among the program's data files.
    static QString default_amplifiers_dir();
    // The folder of the user's own amplifier files in the program's storage
    // folder `app_dir`; it holds nothing until the user adds a file.
    static QString user_amplifiers_dir(const QString& app_dir);

    const std::vector<Amplifier>& amplifiers() const { return amplifiers_; }
    std::optional<Amplifier> find(const QString& key) const;
    // Largest power per channel at `line`; 0 for an empty library.
    double largest_channel_watts(LineVoltage line) const;
    // One line per file that was skipped, with the reason.
    const QStringList& problems() const { return problems_; }

private:
    void read_folder(const QString& dir);

    std::vector<Amplifier> amplifiers_;
    QStringList problems_;
};

} // namespace divuzez
