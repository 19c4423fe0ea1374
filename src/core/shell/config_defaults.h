#pragma once

#include "core/support/json_io.h"

namespace divuzez {

// Built-in configuration, by section: app, ui, dev, paths, speaker_defaults,
// zone_defaults, export, units. Configuration files are merged over a copy.
extern const Json DEFAULT_CONFIG;

} // namespace divuzez
