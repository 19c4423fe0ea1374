#pragma once

namespace divuzez {

// Texts the main window shows to the user.
struct Messages {
    static constexpr const char* READY = "Ready";
    static constexpr const char* UNSAVED_CHANGES = "Unsaved Changes";
    static constexpr const char* PROJECT_SAVED = "Project saved";
    static constexpr const char* PROJECT_LOADED = "Project loaded";
    static constexpr const char* SAVE_FAILED = "Save failed";
    static constexpr const char* LOAD_FAILED = "Failed to load project";
    static constexpr const char* UNSAVED_CHANGES_NEW_PROJECT =
        "You have unsaved changes. Would you like to save them before creating a new project?";
    static constexpr const char* UNSAVED_CHANGES_OPEN_PROJECT =
        "You have unsaved changes. Would you like to save them before opening another project?";
    static constexpr const char* UNSAVED_CHANGES_EXIT =
        "You have unsaved changes. Would you like to save them before exiting?";
    static constexpr const char* UNSAVED_CHANGES_LOAD_PROJECT =
        "You have unsaved changes. Would you like to save them before loading a different "
        "project?";
    static constexpr const char* SAVE_FAILED_EXIT = "Failed to save changes. Exit anyway?";
    static constexpr const char* SAVE_FAILED_LOAD = "Failed to save changes. Load project anyway?";
    static constexpr const char* NO_RECENT_PROJECTS = "No Recent Projects";
    static constexpr const char* CLEAR_RECENT_PROJECTS = "Clear Recent Projects";
    static constexpr const char* ABOUT_TITLE = "About Divuzez";
    // `{version}` is replaced by the application's version.
    static constexpr const char* ABOUT_TEXT =
        "<h3>Divuzez</h3>"
        "<p>Version {version}</p>"
        "<p>Layout and coverage design for distributed loudspeaker systems "
        "in commercial venues.</p>";
};

} // namespace divuzez
