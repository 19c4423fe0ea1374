/*
 * Keeps the working configuration in `config_` and layers it from three sources: the built-in
 * defaults, then `config.json`, then the user's file, each merged over the one before. The
 * constructor picks a writable folder for the user's file and loads. `set`, `reset_to_defaults`
 * and `import_config` change the memory first and then write the whole configuration through
 * `save`, so a false result can also mean that only the writing failed. A user file that loading
 * had to pass over is copied aside before the first save replaces it.
 */
#include "core/shell/config_manager.h"

#include "core/shell/config_defaults.h"
#include "core/support/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace divuzez {

namespace {

// Splits at every dot and always returns at least one part: "ui.window.default_width" gives three,
// a key without a dot gives itself. Empty parts are kept, so "a..b" gives "a", "" and "b".
std::vector<std::string> split_path(const std::string& key) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = key.find('.', start);
        parts.push_back(key.substr(start, dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

// False for the values a configuration treats as "not given".
bool is_set(const Json& value) {
    if (value.is_null())
        return false;
    if (value.is_string())
        return !value.get_ref<const std::string&>().empty();
    if (value.is_array() || value.is_object())
        return !value.empty();
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0.0;
    return true;
}

// The number at a dotted path, 0 when a step is missing. Throws when a step
// is not an object or the value is not a number.
double number_at(const Json& config, const std::string& path) {
    // `walked` collects the steps taken so far for the error text. A missing step returns 0, which
    // fails the range checks in `validate_config`, so an absent width is reported as too small.
    const Json* node = &config;
    std::string walked;
    for (const std::string& part : split_path(path)) {
        if (!node->is_object())
            throw std::runtime_error("'" + walked + "' is not an object");
        const auto it = node->find(part);
        if (it == node->end())
            return 0.0;
        node = &*it;
        walked += (walked.empty() ? "" : ".") + part;
    }
    if (!node->is_number())
        throw std::runtime_error("'" + path + "' is not a number");
    return node->get<double>();
}

// True when `dir` exists or could be created, and this process may write in it.
bool writable_folder(const QString& dir) {
    if (!QDir().mkpath(dir))
        return false;
    const QFileInfo info(dir);
    return info.isDir() && info.isWritable();
}

} // namespace

// Objects are merged key by key; any other value, arrays included, replaces the old one whole.
// {"a":{"x":1,"y":2}} merged with {"a":{"y":3}} gives x 1 and y 3, while a new `power_taps` list
// of [10] leaves just [10]. A null in `override` is stored as null and does not remove the key.
// `override` has to be an object, which the callers check first.
Json deep_merge(const Json& base, const Json& override) {
    Json result = base;
    for (auto it = override.begin(); it != override.end(); ++it) {
        const auto existing = result.find(it.key());
        if (existing != result.end() && existing->is_object() && it->is_object())
            *existing = deep_merge(*existing, *it);
        else
            result[it.key()] = *it;
    }
    return result;
}

ConfigManager::ConfigManager(const QString& config_dir)
    : config_dir_(config_dir.isEmpty() ? QDir(app_paths::data_dir()).filePath("config")
                                       : config_dir),
      user_dir_(config_dir_), config_(DEFAULT_CONFIG), log_(get_logger("config_manager")) {
    // A system-wide installation's folder is read-only for its users: each
    // of them keeps their own file instead of failing to write it there.
    if (!writable_folder(config_dir_)) {
        // From here the two folders differ: `config.json` is still read from the shared one, while
        // the user's file is read and written here.
        user_dir_ = app_paths::user_config_dir();
        if (!writable_folder(user_dir_)) {
            LOG_ERROR(log_, "Cannot create configuration folder: {} or {}", config_dir_, user_dir_);
            throw std::runtime_error("Cannot create configuration folder: " +
                                     config_dir_.toStdString() + " or " + user_dir_.toStdString());
        }
        LOG_INFO(log_, "Configuration folder {} is not writable; user configuration kept in {}",
                 config_dir_, user_config_file());
    }
    load();
}

QString ConfigManager::config_file() const {
    return QDir(config_dir_).filePath("config.json");
}

QString ConfigManager::user_config_file() const {
    return QDir(user_dir_).filePath("user_config.json");
}

Json ConfigManager::read_object(const QString& path) {
    std::string error;
    const std::optional<Json> value = json_io::read_file(path, &error);
    if (!value)
        throw std::runtime_error(path.toStdString() + ": " + error);
    if (!value->is_object())
        throw std::runtime_error(path.toStdString() + ": not a JSON object");
    return *value;
}

void ConfigManager::load() {
    // Noted before anything is read, since it decides both whether a failed load leaves a file to
    // keep and whether a first file must be written.
    const bool user_file_exists = QFileInfo::exists(user_config_file());
    try {
        // Merging happens in a local copy. If the second file fails after the first was merged,
        // nothing half-merged reaches `config_`.
        Json merged = DEFAULT_CONFIG;
        if (QFileInfo::exists(config_file()))
            merged = deep_merge(merged, read_object(config_file()));
        if (user_file_exists)
            merged = deep_merge(merged, read_object(user_config_file()));
        config_ = std::move(merged);
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error loading configuration: {}", e.what());
        LOG_WARNING(log_, "Using default configuration");
        config_ = DEFAULT_CONFIG;
        // Set whichever of the two files failed, because the user's settings were not applied in
        // either case. Returning without a save leaves the file on disk as it was.
        user_file_unused_ = user_file_exists;
        return;
    }
    // On the first start the merged result is written out, so the user's file begins with the full
    // set of values.
    if (!user_file_exists)
        save();
}

Json ConfigManager::get(const std::string& key, const Json& default_value,
                        const std::string& section) const {
    // With a section given, `key` is one literal name and is not split at dots:
    // "window.default_width" in section "ui" would be looked up as a single key. Nested values
    // need the dotted form without a section.
    if (!section.empty()) {
        const auto sec = config_.find(section);
        if (sec == config_.end() || !sec->is_object())
            return default_value;
        const auto it = sec->find(key);
        return it == sec->end() ? default_value : *it;
    }
    const Json* node = &config_;
    for (const std::string& part : split_path(key)) {
        if (!node->is_object())
            return default_value;
        const auto it = node->find(part);
        if (it == node->end())
            return default_value;
        node = &*it;
    }
    return *node;
}

bool ConfigManager::set(const std::string& key, const Json& value, const std::string& section,
                        bool save_now) {
    std::vector<std::string> parts =
        section.empty() ? split_path(key) : std::vector<std::string>{section, key};
    Json* node = &config_;
    // Creates missing steps on the way and treats null like missing. A scalar or array in the way
    // stops the call; that can only be met before the first created step, so nothing has changed
    // by then.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        Json& child = (*node)[parts[i]];
        if (child.is_null())
            child = Json::object();
        if (!child.is_object()) {
            LOG_ERROR(log_, "Error setting configuration value {}: '{}' is not an object", key,
                      parts[i]);
            return false;
        }
        node = &child;
    }
    (*node)[parts.back()] = value;
    return save_now ? save() : true;
}

bool ConfigManager::reset_to_defaults() {
    config_ = DEFAULT_CONFIG;
    if (!save())
        return false;
    LOG_INFO(log_, "Configuration reset to defaults");
    return true;
}

ConfigValidation ConfigManager::validate_config() const {
    ConfigValidation result;
    auto& errors = result.errors;
    // Wrong types make the helpers throw. The exception becomes one more error in the list and
    // ends the checks, so later problems show up only once that one is gone.
    try {
        for (const char* section : {"app", "ui", "paths"}) {
            if (!config_.contains(section))
                errors.push_back(std::string("Missing required section: ") + section);
        }
        if (number_at(config_, "ui.window.default_width") < 800)
            errors.push_back("Window width must be at least 800 pixels");
        if (number_at(config_, "ui.window.default_height") < 600)
            errors.push_back("Window height must be at least 600 pixels");
        const double sensitivity = number_at(config_, "speaker_defaults.sensitivity");
        if (sensitivity < 70 || sensitivity > 110)
            errors.push_back("Speaker sensitivity must be between 70 and 110 dB");
        const Json paths = config_.value("paths", Json::object());
        if (!paths.is_object())
            throw std::runtime_error("'paths' is not an object");
        for (const char* key : {"speaker_profiles", "projects", "exports", "logs"}) {
            if (!is_set(paths.value(key, Json())))
                errors.push_back(std::string("Path not specified: ") + key);
        }
    } catch (const std::exception& e) {
        errors.push_back(std::string("Configuration validation error: ") + e.what());
    }
    result.valid = errors.empty();
    return result;
}

QMap<QString, QString> ConfigManager::get_app_paths(const QString& base_dir) const {
    QMap<QString, QString> paths;
    const auto section = config_.find("paths");
    if (section == config_.end() || !section->is_object())
        return paths;
    const QDir base(base_dir);
    for (auto it = section->begin(); it != section->end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        // An entry that is empty or not a string falls back to its own key as the folder name.
        // `QDir::filePath` returns an absolute path unchanged, so such an entry ignores
        // `base_dir`.
        const bool named = it->is_string() && !it->get<std::string>().empty();
        paths.insert(key,
                     base.filePath(named ? QString::fromStdString(it->get<std::string>()) : key));
    }
    return paths;
}

bool ConfigManager::export_config(const QString& file_path) const {
    if (!write(file_path, config_))
        return false;
    LOG_INFO(log_, "Configuration exported to: {}", file_path);
    return true;
}

bool ConfigManager::import_config(const QString& file_path) {
    std::string error;
    const std::optional<Json> value = json_io::read_file(file_path, &error);
    if (!value) {
        LOG_ERROR(log_, "Error importing configuration from {}: {}", file_path, error);
        return false;
    }
    if (!value->is_object()) {
        LOG_ERROR(log_, "Invalid configuration format: {}", file_path);
        return false;
    }
    // Merged over the current configuration, not over the defaults, so settings the imported file
    // does not mention keep their present values.
    config_ = deep_merge(config_, *value);
    if (!save())
        return false;
    LOG_INFO(log_, "Configuration imported from: {}", file_path);
    return true;
}

bool ConfigManager::save() {
    // Must come before the write, which would replace the file that is to be kept.
    keep_unused_user_file();
    return write(user_config_file(), config_);
}

bool ConfigManager::write(const QString& path, const Json& value) const {
    const FileWriteResult written =
        json_io::write_file_atomic(path, value, json_io::TextMode::Utf8);
    if (!written)
        LOG_ERROR(log_, "Error saving configuration to {}: {}", path, written.detail());
    return written.ok();
}

void ConfigManager::keep_unused_user_file() {
    if (!user_file_unused_)
        return;
    // Cleared so that only the first save makes a backup; a second one would overwrite it with a
    // file this class has written itself.
    user_file_unused_ = false;
    const QString backup = user_config_file() + ".bak";
    // `QFile::copy` does not overwrite, so an older backup has to go first.
    QFile::remove(backup);
    if (QFile::copy(user_config_file(), backup))
        LOG_WARNING(log_, "Unreadable user configuration kept as: {}", backup);
}

} // namespace divuzez
