// Reads a settings file the way start-up and the recent-projects menu do,
// then saves it again (which sets an unreadable file aside first).

#include "core/persistence/recent_project_entry.h"
#include "core/persistence/storage.h"
#include "fuzz_support.h"

#include <memory>

using namespace divuzez;

namespace {
std::unique_ptr<Storage> storage;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_logs();
    fuzz::scratch_dir();
    storage = std::make_unique<Storage>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzz::write_bytes(storage->settings_file(), data, size))
        return 0;
    const Json settings = storage->load_settings();
    RecentProjectEntry::list_from_settings(settings);
    storage->save_settings(settings);
    // Set-aside copies of unreadable files would pile up over a long run.
    const QDir folder(storage->app_dir());
    for (const QString& kept : folder.entryList({"settings.json.corrupt-*"}, QDir::Files))
        QFile::remove(folder.filePath(kept));
    return 0;
}
