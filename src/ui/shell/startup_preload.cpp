#include "ui/shell/startup_preload.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QImageReader>

namespace divuzez {

StartupPreload::StartupPreload()
    : fonts_ready_(fonts_read_.get_future()), worker_([this] { run(); }) {}

StartupPreload::~StartupPreload() {
    worker_.join();
}

void StartupPreload::wait_for_fonts() {
    // This thread would only wait here, and the bus connection is mostly
    // waiting too (for the bus daemon, or for a failed attempt to start
    // one); made now, it overlaps the reading of the fonts.
    (void)QDBusConnection::sessionBus();
    fonts_ready_.wait();
}

void StartupPreload::run() {
    // Reading the list holds Qt's font database lock, so a font asked for
    // meanwhile waits for this rather than reading the configuration a
    // second time.
    (void)QFontDatabase::families();
    fonts_read_.set_value();
    (void)QImageReader::supportedImageFormats();
}

} // namespace divuzez
