/*
 * Connects the shared root sink to a daily file and to standard error. setup_logging first secures
 * the log folder, then empties the root sink, prunes old files and attaches the new outputs. Only
 * a missing folder stops it; a file that cannot be opened leaves the console sink alone.
 */
#include "core/shell/logging_setup.h"

#include "core/shell/log_file_sink.h"
#include "core/shell/log_format.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <filesystem>
#include <spdlog/sinks/stdout_sinks.h>
#include <system_error>

namespace divuzez {

namespace {

spdlog::sink_ptr make_console_sink() {
    auto console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    console->set_level(spdlog::level::warn);
    console->set_formatter(log_format::make_formatter(log_format::CONSOLE_PATTERN));
    return console;
}

bool create_log_folder(const QString& log_dir, QString* error) {
    const std::filesystem::path path(QFile::encodeName(log_dir).toStdString());
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // An error-free return is not taken as proof of a folder: the path must also be a directory,
    // or the call fails with not_a_directory.
    if (!ec && !std::filesystem::is_directory(path, ec))
        ec = std::make_error_code(std::errc::not_a_directory);
    if (!ec)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(ec.message().c_str()) + ": " + log_dir;
    return false;
}

} // namespace

void remove_old_log_files(const QString& log_dir, int keep) {
    const QDir dir(log_dir);
    // The yyyyMMdd stamp makes name order date order, oldest first. With nine files and `keep` 7
    // the loop removes indexes 0 and 1; with fewer files than `keep` the signed bound is negative
    // and nothing is removed.
    const QStringList names = dir.entryList({"app_*.log"}, QDir::Files, QDir::Name);
    for (qsizetype i = 0; i < names.size() - keep; ++i)
        QFile::remove(dir.filePath(names.at(i)));
}

Logger setup_logging(const QString& app_dir, bool debug_mode, QString* error) {
    const QString log_dir = QDir(app_dir).filePath("logs");
    if (!create_log_folder(log_dir, error))
        return nullptr;

    const auto level = debug_mode ? spdlog::level::debug : spdlog::level::info;
    const QString log_file =
        QDir(log_dir).filePath("app_" + QDate::currentDate().toString("yyyyMMdd") + ".log");

    auto root = root_sink();
    // Drops the outputs of an earlier call, which would otherwise receive each record as well. A
    // folder failure has already returned by now, leaving those outputs in place.
    root->set_sinks({});
    set_root_level(level);

    // Retention runs before today's file is opened so that it never counts
    // against the files kept from earlier days.
    remove_old_log_files(log_dir);

    try {
        auto file = std::make_shared<LogFileSink>(QFile::encodeName(log_file).toStdString());
        file->set_level(level);
        file->set_formatter(log_format::make_formatter(log_format::FILE_PATTERN));
        root->add_sink(file);
    } catch (const std::exception& e) {
        // No sink is attached at this point, so the warning is printed directly rather than
        // logged.
        std::printf("Warning: File logging failed (%s), using console only\n", e.what());
        std::fflush(stdout);
    }
    root->add_sink(make_console_sink());

    Logger logger = get_logger("root");
    LOG_INFO(logger, "Logging system initialized successfully");
    return logger;
}

} // namespace divuzez
