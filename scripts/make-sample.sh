#!/usr/bin/env bash
# Lays the sample project's zones out again with the current automatic layout
# (divuzez-cli layout --write, in a throw-away library) and writes the result
# back to data/sample_project/the_copper_table.json. Zones, obstructions and
# details are edited in that file itself; run this after a change of the
# layout rules, then `ctest -R tst_sample_project` checks the result. The
# project list's picture (`preview_thumbnail`, saved by the program from the
# sample's zones page) is kept as it is.
# Usage: scripts/make-sample.sh (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
cli="$PWD/build/bin/divuzez-cli"
sample="$PWD/data/sample_project/the_copper_table.json"
home="$(mktemp -d)"
trap 'rm -rf -- "$home"' EXIT

# zone id, speaker profile, grid pattern
layouts=(
    "1767225601|Generic_Ceiling 6.5|hex"    # Dining Room: in-ceiling, 10 ft
    "1767225602|Tesselline_Pendant 6.5|rect" # Bar: pendants at 10 ft under a 12 ft ceiling
    "1767225603|Generic_Ceiling 4|rect"     # Lobby: in-ceiling, 9 ft
)
project="$sample"
for entry in "${layouts[@]}"; do
    IFS='|' read -r zone profile pattern <<<"$entry"
    HOME="$home" "$cli" layout "$project" --zone "$zone" --profile "$profile" \
        --pattern "$pattern" --write >/dev/null
    project=1767225600 # the copy in the throw-away library from now on
done
# The save stamps the time; the shipped file keeps a fixed one.
sed 's/^  "last_modified": "[^"]*",$/  "last_modified": "2026-01-01T09:00:00",/' \
    "$home/.Zariduvi/projects/1767225600.json" >"$sample"
echo "Wrote $sample"
