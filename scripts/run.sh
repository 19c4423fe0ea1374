#!/usr/bin/env bash
# Builds Divuzez and starts it. Arguments are passed to the application.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh default
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset)."
    echo "Start the application under a virtual display instead:"
    echo "    xvfb-run -a scripts/run.sh"
    exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
    # Qt WebEngine (PDF reports) refuses to start its sandbox as root.
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec build/bin/divuzez "$@"
