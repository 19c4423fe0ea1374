#!/usr/bin/env bash
# Fails when a source includes a project header from a layer or area its CMake
# target does not link (core never includes ui; a ui area includes only the
# areas it declares in its DEPS, and what those pass on). Reads the map the
# configure step writes (cmake/DivuzezIncludeLayers.cmake).
# Usage: scripts/check-include-layers.sh [build folder, default "build"]
set -euo pipefail
cd "$(dirname "$0")/.."
map="${1:-build}/include_layers.txt"
if [ ! -f "$map" ]; then
    echo "check-include-layers: $map not found; configure the build first" >&2
    exit 2
fi

awk -F '\t' '
    # Area folder of an include path, the longest that matches, or "".
    function area_of(path,    best, root) {
        best = ""
        for (root in is_area) {
            if (index(path, root "/") == 1 && length(root) > length(best)) {
                best = root
            }
        }
        return best
    }
    NR == 1 {
        split($0, roots, " ")
        for (i = 2; i in roots; i++) {
            is_area[roots[i]] = 1
        }
        next
    }
    {
        file = $1
        target = $2
        delete allowed
        split($3, linked, " ")
        for (i in linked) {
            allowed[linked[i]] = 1
        }
        line_no = 0
        while ((getline text < file) > 0) {
            line_no++
            if (text !~ /^[ \t]*#[ \t]*include[ \t]*"/) {
                continue
            }
            header = text
            sub(/^[^"]*"/, "", header)
            sub(/".*$/, "", header)
            area = area_of(header)
            if (area != "" && !(area in allowed)) {
                printf "%s:%d: includes \"%s\", but %s does not link %s\n", \
                    file, line_no, header, target, area
                failures++
            }
        }
        close(file)
    }
    END {
        if (failures) {
            printf "%d include(s) climb the layers: move the code, or add the area to the CMake DEPS\n", failures
            exit 1
        }
    }
' "$map"
