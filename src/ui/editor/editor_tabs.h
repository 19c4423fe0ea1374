#pragma once

namespace divuzez {

// Indices of the editor's pages, shared by the main window's tab widget and
// the navigation toggles of the pages' toolbars.
struct EditorTabs {
    static constexpr int ZONES_TAB_INDEX = 0;
    static constexpr int PLOTTER_TAB_INDEX = 1;
};

} // namespace divuzez
