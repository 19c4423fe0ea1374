#pragma once

namespace divuzez {

// Sizes and timings of the main window.
struct UIConstants {
    // First minimum size; the window styling raises it to 1200 by 800.
    static constexpr int MIN_WINDOW_WIDTH = 1000;
    static constexpr int MIN_WINDOW_HEIGHT = 700;
    // Delay before the plotter refreshes its zones after a tab switch.
    static constexpr int REFRESH_DELAY_MS = 100;
    // Default duration of a temporary status-bar message.
    static constexpr int STATUS_MESSAGE_TIMEOUT = 5000;
    // Turn unhandled touch events into mouse events.
    static constexpr bool TOUCH_SYNTHESIZE_MOUSE = true;
};

// Keys of the settings file that the main window reads and writes.
struct WindowSettings {
    static constexpr const char* WINDOW_GEOMETRY = "window_geometry";
    static constexpr const char* WINDOW_STATE = "window_state";
    static constexpr const char* RECENT_PROJECTS = "recent_projects";
};

struct AppInfo {
    static constexpr const char* WINDOW_TITLE = "Divuzez";
    static constexpr const char* LOG_NAME_MAIN_WINDOW = "main_window";
};

} // namespace divuzez
