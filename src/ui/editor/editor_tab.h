#pragma once

namespace divuzez {

// The editor's pages. The values are their positions in the main window's
// tab widget and in the page switch of the pages' toolbars.
enum class EditorTab { Zones, Plotter };

} // namespace divuzez
