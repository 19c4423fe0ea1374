// Reads a user configuration file the way start-up does (merged over the
// defaults), validates it and looks up the application paths.

#include "core/shell/config_manager.h"
#include "fuzz_support.h"

using namespace divuzez;

namespace {
QString config_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_logs();
    config_dir = fuzz::scratch_dir() + "/config";
    QDir().mkpath(config_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzz::write_bytes(config_dir + "/user_config.json", data, size))
        return 0;
    ConfigManager config(config_dir);
    config.validate_config();
    config.get_app_paths(fuzz::scratch_dir());
    config.get("dev_mode_enabled", false, "ui");
    config.get("ui.theme");
    fuzz::write_and_read_back(config.config());
    return 0;
}
