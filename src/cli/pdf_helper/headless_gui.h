#pragma once

namespace divuzez::cli {

// Prepares the process for its GUI application object, which the PDF report
// needs for the embedded web engine. The tool never shows a window, so it runs
// on the off-screen platform unless QT_QPA_PLATFORM says otherwise. Must run
// before the application object is created.
void prepare_headless_gui();

} // namespace divuzez::cli
