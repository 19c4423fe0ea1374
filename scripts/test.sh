#!/usr/bin/env bash
# Builds and runs the whole test suite headless. Usage: scripts/test.sh [preset]
# (preset "asan" runs the same suite in an address- and undefined-behaviour-
# sanitised debug build).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
scripts/build.sh "$preset"
ctest --preset "$preset" --parallel 2
