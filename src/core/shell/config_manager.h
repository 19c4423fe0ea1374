#pragma once

#include "core/support/json_io.h"
#include "core/support/logger.h"

#include <QMap>
#include <QString>
#include <string>
#include <vector>

namespace divuzez {

// Copy of `base` with `override` merged into it: objects are merged key by
// key, recursively; any other value (arrays included) replaces the base's.
// Keys only in `override` follow the base's keys.
Json deep_merge(const Json& base, const Json& override);

struct ConfigValidation {
    bool valid = true;
    std::vector<std::string> errors;
};

// The program's configuration: the built-in defaults, overlaid by the shipped
// `config.json` and then by the user's `user_config.json`. The user's file
// lives beside the shipped one when that folder can be written (a build tree
// or a private installation), otherwise in app_paths::user_config_dir().
// Values are read and written by section or by dotted path.
class ConfigManager {
public:
    // Creates `config_dir` (with parents) when it can and loads the
    // configuration; an empty `config_dir` means the "config" folder among
    // the program's data files. Throws std::runtime_error when neither
    // `config_dir` nor the per-user folder can be created and written.
    explicit ConfigManager(const QString& config_dir = QString());

    // The value of `key` inside `section`, or of the dotted path `key` when no
    // section is given; `default_value` when it is missing.
    Json get(const std::string& key, const Json& default_value = nullptr,
             const std::string& section = {}) const;

    // Sets a value, creating missing objects on the way, and with `save`
    // writes `user_config.json`. False (logged) when a step of the path is
    // not an object or the file cannot be written.
    bool set(const std::string& key, const Json& value, const std::string& section = {},
             bool save = true);

    // Replaces the configuration by the defaults and writes `user_config.json`.
    bool reset_to_defaults();

    ConfigValidation validate_config() const;

    // Each key of the `paths` section mapped to `base_dir` joined with its
    // value (or with the key when the value is empty).
    QMap<QString, QString> get_app_paths(const QString& base_dir) const;

    // Writes the current configuration to `file_path` (format of user_config.json).
    bool export_config(const QString& file_path) const;

    // Merges the JSON object in `file_path` over the current configuration and
    // writes `user_config.json`. Anything but a readable object is refused.
    bool import_config(const QString& file_path);

    const Json& config() const { return config_; }
    QString config_dir() const { return config_dir_; }
    QString config_file() const;
    QString user_config_file() const;

private:
    void load();
    // Reads a configuration file that must hold a JSON object; throws
    // std::runtime_error with the reason otherwise.
    static Json read_object(const QString& path);
    bool save();
    bool write(const QString& path, const Json& value) const;
    void keep_unused_user_file();

    QString config_dir_;
    QString user_dir_;
    Json config_;
    // The user's file could not be used at load time; it is copied aside
    // before the first save replaces it, so its content is never lost.
    bool user_file_unused_ = false;
    Logger log_;
};

} // namespace divuzez
