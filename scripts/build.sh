#!/usr/bin/env bash
# Configures (once) and builds incrementally. Usage: scripts/build.sh [preset]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
"$(dirname "$0")/install-deps.sh"
build_dir="build"
[ "$preset" = "default" ] || build_dir="build-$preset"
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake --preset "$preset"
fi
cmake --build "$build_dir" --parallel
