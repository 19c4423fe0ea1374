// Entry point of the desktop program: start-up folders, logging and crash
// handling first, then the application object, storage, configuration and
// the main window, then the event loop until the last window closes.

#include "core/document/project_manager.h"
#include "core/persistence/storage.h"
#include "core/shell/app_directories.h"
#include "core/shell/config_manager.h"
#include "core/shell/crash_report.h"
#include "core/shell/logging_setup.h"
#include "core/shell/version.h"
#include "core/support/app_paths.h"
#include "core/support/logger.h"
#include "ui/main_window/main_window.h"
#include "ui/shell/application.h"
#include "ui/shell/crash_handler.h"
#include "ui/shell/dev_tools.h"
#include "ui/shell/global_style.h"
#include "ui/shell/startup_preload.h"

#include <QDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

using namespace divuzez;

namespace {

void print_line(const QString& text) {
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Seconds between autosaves of the open project's recovery copy; 0 is off.
int auto_save_interval(const ConfigManager& config, const Logger& log) {
    constexpr int FALLBACK = 300;
    const Json value = config.get("auto_save_interval", FALLBACK, "dev");
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        LOG_WARNING(log, "dev.auto_save_interval is not a number; using {} s", FALLBACK);
        return FALLBACK;
    }
    return static_cast<int>(std::clamp(value.get<double>(), 0.0, 86400.0));
}

bool dev_mode_enabled(const ConfigManager& config) {
    const Json value = config.get("dev_mode_enabled", false, "ui");
    return value.is_boolean() && value.get<bool>();
}

// Everything from the crash handler to the end of the event loop; returns
// the exit code. A failure before the loop runs ends the process with 1.
int run_application(int& argc, char** argv, const QString& app_dir, const Logger& log) {
    LOG_INFO(log, "Starting {} v{}...", APP_NAME, get_version_string());
    try {
        setup_error_handling(app_dir);
        LOG_INFO(log, "Global error handling initialized");

        // The embedded web engine used for PDF reports refuses to start as
        // the superuser unless its sandbox is off.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

        Application app(argc, argv);
        // The fonts and the image plugins are read on another thread while
        // storage, configuration and the window's parts that show no text
        // are prepared; the session bus is connected while the window waits
        // for the fonts.
        StartupPreload preload;
        app.setStyleSheet(global_style_sheet());
        QApplication::setApplicationName(APP_NAME);
        QApplication::setOrganizationName(APP_ORGANIZATION);
        QApplication::setOrganizationDomain(APP_DOMAIN);
        QApplication::setApplicationVersion(get_version_string());

        // The speaker profile library is opened (and filled with the shipped
        // models on first run) by the plotter page, built after the window
        // first shows, so starting does not wait on it.
        Storage storage;
        LOG_INFO(log, "Storage initialized");

        const QString config_dir = QDir(app_paths::data_dir()).filePath("config");
        ConfigManager config_manager(config_dir);
        LOG_INFO(log, "Configuration manager initialized with config_dir: {}", config_dir);

        const bool dev_mode = dev_mode_enabled(config_manager);
        LOG_INFO(log, "Development mode is {}", dev_mode ? "enabled" : "disabled");

        MainWindow window(storage, [&preload] { preload.wait_for_fonts(); });
        LOG_INFO(log, "Main window created");

        if (dev_mode) {
            auto* dev_tools = new DevTools(&window, &config_manager);
            window.set_dev_panel(dev_tools->debug_console());
        }

        window.set_autosave_interval(auto_save_interval(config_manager, log));
        window.show();
        LOG_INFO(log, "Application UI displayed");
        // Work left by a run that ended without closing its project.
        QTimer::singleShot(0, &window, &MainWindow::offer_recovery);

        QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, [&window, log] {
            if (window.project_manager().has_unsaved_changes())
                LOG_INFO(log, "Application closing with unsaved changes");
            else
                LOG_INFO(log, "Application closing, all changes saved");
        });

        LOG_INFO(log, "Entering application main loop");
        return app.exec();
    } catch (...) {
        const FailureInfo failure = describe_exception(std::current_exception());
        LOG_ERROR(log, "Unhandled exception in main: {}\n{}", failure.message,
                  format_failure(failure));
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    const DirectorySetup folders = setup_application_directories();
    if (!folders.ok) {
        if (folders.permission_denied) {
            print_line("Error: Permission denied creating directories at " + folders.app_dir);
            print_line("Please run the application with appropriate permissions or choose a "
                       "different location.");
        } else {
            print_line("Error creating application directories: " + folders.error);
        }
        return 1;
    }

    QString error;
    if (!setup_logging(folders.app_dir, /*debug_mode=*/false, &error)) {
        print_line("Failed to initialize logging: " + error);
        return 1;
    }
    const Logger log = get_logger("main");
    LOG_INFO(log, "Application starting, directories initialized at {}", folders.app_dir);
    LOG_INFO(log, "Version: {}", get_version_string());

    const int exit_code = run_application(argc, argv, folders.app_dir, log);
    LOG_INFO(log, "Application exited with code {}", exit_code);
    return exit_code;
}
