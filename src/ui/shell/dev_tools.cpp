/*
 * Builds a dock with a log view, feeds the view through a sink added to the root sink, and sets
 * the root level to debug so that such records get through. The main window is the parent of both
 * the dock and this object. The sink is shared with the root sink, so the destructor has to take
 * it out again. Widgets are held by QPointer because they may be destroyed before this object.
 */
#include "ui/shell/dev_tools.h"

#include "core/shell/log_format.h"
#include "ui/shell/text_view_log_sink.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QTabWidget>
#include <QTextEdit>

namespace divuzez {

DevTools::DevTools(QMainWindow* main_window, ConfigManager* config_manager)
    : QObject(main_window), config_manager_(config_manager), log_(get_logger("dev_tools")) {
    setObjectName("dev_panel");
    setup_debug_console(main_window);
    enable_detailed_logging();
}

DevTools::~DevTools() {
    root_sink()->remove_sink(console_sink_);
}

void DevTools::setup_debug_console(QMainWindow* main_window) {
    debug_console_ = new QDockWidget("Debug Console", main_window);
    debug_console_->setObjectName("debug_console");
    // Closable is left out, so the dock can be moved and floated but has no close button.
    debug_console_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);

    auto* tabs = new QTabWidget(debug_console_);
    log_view_ = new QTextEdit(tabs);
    log_view_->setReadOnly(true);
    tabs->addTab(log_view_, "Logs");
    debug_console_->setWidget(tabs);

    console_sink_ = std::make_shared<TextViewLogSink>(log_view_);
    console_sink_->set_level(spdlog::level::debug);
    console_sink_->set_formatter(log_format::make_formatter(log_format::DETAILED_PATTERN));
    root_sink()->add_sink(console_sink_);

    main_window->addDockWidget(Qt::BottomDockWidgetArea, debug_console_);
    debug_console_->show();
    active_tools_.emplace_back(debug_console_.data());
    LOG_DEBUG(log_, "Debug console initialized and displayed");
}

void DevTools::enable_detailed_logging() {
    set_root_level(spdlog::level::debug);
    root_sink()->set_formatter(log_format::make_formatter(log_format::DETAILED_PATTERN));
    LOG_DEBUG(log_, "Enhanced logging enabled");
}

void DevTools::show() {
    // An entry whose widget has been destroyed reads as null and is skipped.
    for (const QPointer<QWidget>& tool : active_tools_) {
        if (tool)
            tool->show();
    }
}

} // namespace divuzez
