/*
 * Builds the default configuration from a JSON text embedded in the code, then sets the domain
 * from a constant. It is built once, during static initialisation, and `ConfigManager` copies it
 * as the bottom layer for its merges.
 */
#include "core/shell/config_defaults.h"

#include "core/shell/version.h"

namespace divuzez {

namespace {

// The values have to pass `ConfigManager::validate_config`: width 1200 meets the minimum of 800,
// height 800 that of 600, and sensitivity 89 lies within 70 to 110.
Json build_defaults() {
    Json config = Json::parse(R"({
  "app": {
    "name": "Divuzez",
    "version": "1.0.0",
    "organization": "Vurevira Zavera",
    "domain": ""
  },
  "ui": {
    "dev_mode_enabled": false,
    "theme": "light",
    "language": "en",
    "window": {
      "default_width": 1200,
      "default_height": 800,
      "min_width": 1000,
      "min_height": 700,
      "remember_size": true,
      "remember_position": true
    },
    "grid": {
      "default_size": 10,
      "enabled_by_default": true,
      "snap_enabled_by_default": true,
      "show_major_lines": true,
      "major_line_interval": 5
    },
    "drawing": {
      "line_color": "#0080FF",
      "line_width": 2,
      "point_size": 6,
      "selection_color": "#FF8C00"
    }
  },
  "dev": {
    "log_level": "INFO",
    "show_debug_console": false,
    "show_performance_metrics": false,
    "auto_save_interval": 300,
    "backup_count": 5
  },
  "paths": {
    "speaker_profiles": "speaker_profiles",
    "projects": "projects",
    "exports": "exports",
    "logs": "logs",
    "backups": "backups",
    "temp": "temp"
  },
  "speaker_defaults": {
    "sensitivity": 89.0,
    "power_taps": [5, 10, 15, 30],
    "impedance": 8.0,
    "frequency_range": [80, 20000],
    "dispersion_angle_h": 90,
    "dispersion_angle_v": 90
  },
  "zone_defaults": {
    "target_spl": 85.0,
    "ceiling_height": 9.0,
    "listener_height": 4.0,
    "environment_type": "enclosed"
  },
  "export": {
    "default_format": "png",
    "image_quality": 95,
    "include_legend": true,
    "include_scale": true,
    "dpi": 300
  },
  "units": {
    "length": "feet",
    "area": "square_feet",
    "temperature": "fahrenheit"
  }
})");
    config["app"]["domain"] = APP_DOMAIN;
    return config;
}

} // namespace

// Static objects in other source files must not read this while they are being initialised,
// because the order between source files is not fixed.
const Json DEFAULT_CONFIG = build_defaults();

} // namespace divuzez
