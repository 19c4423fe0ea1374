#!/usr/bin/env bash
# Builds and runs the whole test suite headless. Usage: scripts/test.sh [preset]
# (preset "asan" runs the same suite in an address- and undefined-behaviour-
# sanitised debug build; preset "ci" is what CI runs: the formatting and
# include-layer checks first, then the default build with warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
if [ "$preset" = "ci" ]; then
    scripts/install-deps.sh
    scripts/check-format.sh
    # Configuring writes the map of what each target links, which the
    # include-layer check reads; both run before the long build.
    cmake --preset ci
    scripts/check-include-layers.sh build-ci
fi
scripts/build.sh "$preset"
ctest --preset "$preset" --parallel 2
