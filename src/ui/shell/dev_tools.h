#pragma once

#include "core/support/logger.h"

#include <QDockWidget>
#include <QObject>
#include <QPointer>
#include <QTextEdit>
#include <vector>

class QMainWindow;

namespace divuzez {

class ConfigManager;

// Developer-mode tools of the main window: the "Debug Console" dock showing
// every log record from DEBUG up, and the detailed log format (milliseconds
// and source place) on every log output. Lives with the main window.
class DevTools : public QObject {
    Q_OBJECT
public:
    DevTools(QMainWindow* main_window, ConfigManager* config_manager);
    ~DevTools() override;

    // Shows every tool that was built.
    void show();

    QDockWidget* debug_console() const { return debug_console_; }
    QTextEdit* log_view() const { return log_view_; }
    ConfigManager* config_manager() const { return config_manager_; }

private:
    void setup_debug_console(QMainWindow* main_window);
    void enable_detailed_logging();

    ConfigManager* config_manager_;
    QPointer<QDockWidget> debug_console_;
    QPointer<QTextEdit> log_view_;
    spdlog::sink_ptr console_sink_;
    std::vector<QPointer<QWidget>> active_tools_;
    Logger log_;
};

} // namespace divuzez
