#!/usr/bin/env bash
# Fails when a C++ file in src/, tests/, bench/ or fuzz/ is not formatted the
# way the repository's .clang-format says (clang-format 14, as Debian 12 ships
# it; other versions break lines differently).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format-14 --dry-run --Werror; then
    echo "check-format: run clang-format-14 -i on the files above" >&2
    exit 1
fi
