#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace divuzez {

// The outcome of one report: the written file on success, the reason on
// failure, and the data warnings found on the way in both cases.
struct ReportGenerationResult {
    bool success = false;
    std::optional<QString> file_path;
    std::optional<QString> error_message;
    QStringList warnings;

    static ReportGenerationResult succeeded(const QString& file_path,
                                            const QStringList& warnings = {}) {
        return {true, file_path, std::nullopt, warnings};
    }
    static ReportGenerationResult failed(const QString& error_message,
                                         const QStringList& warnings = {}) {
        return {false, std::nullopt, error_message, warnings};
    }
};

} // namespace divuzez
