#pragma once

#include <future>
#include <thread>

namespace divuzez {

// Start-up work that the first window would otherwise wait for on the
// interface thread. Each item is done once per process by Qt, whichever
// thread asks first, so the window later finds it ready:
//  - the font configuration and the list of installed fonts, which the first
//    text to be measured needs (read on a worker thread);
//  - the session bus connection, which the accessibility bridge asks for with
//    the first label and waits on while the bus is looked up, or while an
//    attempt is made to start one (made on the calling thread while it waits
//    for the fonts, see wait_for_fonts());
//  - the image format plugins, which the menu bar loads for its icon (loaded
//    by the worker once the fonts are read).
//
// Create it right after the application object and call wait_for_fonts()
// before the first widget that measures text is made.
class StartupPreload {
public:
    StartupPreload();
    // Waits for the worker, so nothing of it outlives the application object.
    ~StartupPreload();

    StartupPreload(const StartupPreload&) = delete;
    StartupPreload& operator=(const StartupPreload&) = delete;

    // Connects to the session bus, then waits until the fonts are read.
    void wait_for_fonts();

private:
    void run();

    std::promise<void> fonts_read_;
    std::future<void> fonts_ready_;
    std::thread worker_;
};

} // namespace divuzez
