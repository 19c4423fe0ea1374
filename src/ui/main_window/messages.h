/*
 * Gathers user-visible wording as compile-time strings, so that the code showing it refers to a
 * name and not to a literal. Texts with a part in braces are templates: the caller has to replace
 * each placeholder before showing them.
 */
#pragma once

namespace divuzez {

// Texts the main window shows to the user.
struct Messages {
    static constexpr const char* READY = "Ready";
    // The tab manager passes this to set_status_text when the tab changes while the open project
    // is modified. The label's look follows its text, so rewording it may alter more than the
    // words.
    static constexpr const char* UNSAVED_CHANGES = "Unsaved Changes";
    static constexpr const char* PROJECT_SAVED = "Project saved";
    static constexpr const char* PROJECT_LOADED = "Project loaded";
    static constexpr const char* SAVE_FAILED = "Save failed";
    static constexpr const char* LOAD_FAILED = "Failed to load project";
    // This and the next three prompts differ only in the command that is waiting for the answer:
    // new, open, exit or load.
    static constexpr const char* UNSAVED_CHANGES_NEW_PROJECT =
        "You have unsaved changes. Would you like to save them before creating a new project?";
    static constexpr const char* UNSAVED_CHANGES_OPEN_PROJECT =
        "You have unsaved changes. Would you like to save them before opening another project?";
    static constexpr const char* UNSAVED_CHANGES_EXIT =
        "You have unsaved changes. Would you like to save them before exiting?";
    static constexpr const char* UNSAVED_CHANGES_LOAD_PROJECT =
        "You have unsaved changes. Would you like to save them before loading a different "
        "project?";
    // Asked when the user chose Save in the prompt and the save failed; going on then gives up the
    // changes. Creating and opening have no counterpart here.
    static constexpr const char* SAVE_FAILED_EXIT = "Failed to save changes. Exit anyway?";
    static constexpr const char* SAVE_FAILED_LOAD = "Failed to save changes. Load project anyway?";
    // `{name}` is the project's name, `{holder}` who edits it and since when.
    static constexpr const char* OPEN_ELSEWHERE_TITLE = "Project Open Elsewhere";
    // The quotes around {name} are part of the text, so the bare name is inserted.
    static constexpr const char* OPEN_ELSEWHERE =
        "'{name}' is already open for editing: {holder}.\n\nOpen it read-only? You can look "
        "at it and save your changes as a new project, but not over this one.";
    static constexpr const char* READ_ONLY_TITLE = "Read-Only Project";
    static constexpr const char* READ_ONLY_SAVE =
        "'{name}' is open read-only because it is being edited elsewhere, so it cannot be "
        "saved over. Save your changes as a new project instead?";
    static constexpr const char* CHANGED_ON_DISK_TITLE = "Project Changed on Disk";
    // The explanation refers to the three answers by name, so the button labels shown with it have
    // to use the same words.
    static constexpr const char* CHANGED_ON_DISK =
        "'{name}' was changed on disk by another program since you opened or last saved it."
        "\n\nOverwrite replaces those changes with yours. Save as Copy keeps both: yours "
        "become a new project. Reload gives up your changes and opens the file as it is now.";
    static constexpr const char* SAVE_AS_COPY_FAILED = "Failed to save the project as a copy.";
    // `{name}` is the project's name, `{time}` when the work was last kept.
    static constexpr const char* RECOVER_TITLE = "Recover Unsaved Work";
    // With the name Bar and the time 14:05 this reads: Recover unsaved work of 'Bar' from 14:05?
    static constexpr const char* RECOVER = "Recover unsaved work of '{name}' from {time}?";
    static constexpr const char* RECOVER_FAILED =
        "The unsaved work of '{name}' could not be opened; the log says why.";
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
