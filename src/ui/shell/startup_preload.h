#pragma once

#include <future>
#include <thread>

namespace divuzez {

// Start-up work that the first window waits for, done on a thread of its
// own while the interface thread prepares the window:
//  - the font configuration and the list of installed fonts, which the
//    first text to be measured would otherwise read on the interface thread;
//  - the session bus connection, which the accessibility bridge asks for with
//    the first label and waits on while the bus is looked up (or a start of
//    one is attempted);
//  - the image format plugins, which the menu bar loads for its icon.
// Each is done once per process by Qt, whichever thread asks first, so the
// window later finds them ready instead of doing them itself.
//
// Create it right after the application object and call wait_for_fonts()
// before the first widget is built: from then on the fonts are read, and the
// rest follows on the worker while the window is built.
class StartupPreload {
public:
    StartupPreload();
    // Waits for the worker, so nothing of it outlives the application object.
    ~StartupPreload();

    StartupPreload(const StartupPreload&) = delete;
    StartupPreload& operator=(const StartupPreload&) = delete;

    void wait_for_fonts();

private:
    void run();

    std::promise<void> fonts_read_;
    std::future<void> fonts_ready_;
    std::thread worker_;
};

} // namespace divuzez
