#!/usr/bin/env bash
# Times divuzez-cli's whole PDF report (start-up, HTML page, web engine, A4
# printing) against headless Chromium printing the same HTML page.
#
#   bench/pdf_vs_chromium.sh [BUILD_DIR] [ZONES] [SPEAKERS_PER_ZONE] [RUNS]
#
# Defaults: build, 10 zones, 20 speakers per zone, 5 runs; prints the median
# wall time of each. Needs python3 and chromium (apt-get install chromium).
# Runs in a private temporary HOME so that nothing touches the real one.
set -euo pipefail

BUILD_DIR=${1:-build}
ZONES=${2:-10}
SPEAKERS=${3:-20}
RUNS=${4:-5}
CLI="$(cd "$BUILD_DIR" && pwd)/bin/divuzez-cli"
CHROMIUM=$(command -v chromium || command -v chromium-browser || true)

[ -x "$CLI" ] || { echo "divuzez-cli not found in $BUILD_DIR/bin (build target divuzez-cli)" >&2; exit 2; }
[ -n "$CHROMIUM" ] || { echo "chromium not found (apt-get install chromium)" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home"
mkdir -p "$HOME"

python3 - "$WORK/project.json" "$ZONES" "$SPEAKERS" <<'PY'
import json, sys
path, zones, per_zone = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
zone_list, layout = [], {}
for z in range(zones):
    zone_list.append({"id": 1000 + z, "name": f"Hall {z}", "ceiling_height": 12.0,
                      "target_spl": 85.0,
                      "points": [[0, 0], [1200, 0], [1200, 1200], [0, 1200]],
                      "controllers": [{"type": "Keypad", "quantity": 2}],
                      "materials": [{"type": "Cable", "details": "Cat6, plenum", "quantity": 40}]})
    layout[str(1000 + z)] = {
        f"spk-{z}-{i}": {"id": f"spk-{z}-{i}", "position": [(i % 10) * 120, (i // 10) * 120],
                         "type": "Pendant" if i % 7 == 0 else "In-Ceiling", "power": 15,
                         "sensitivity": 89.5, "dispersion_angle": 90, "manufacturer": "Acme",
                         "name": "C6", "diameter": 6.5}
        for i in range(per_zone)}
json.dump({"id": 1700000000, "name": "Benchmark Venue", "description": "PDF timing",
           "zones_data": {"scale_factor": 12.0, "zones": zone_list},
           "speaker_layout": layout}, open(path, "w"))
PY

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The page both print: the HTML report of the same project.
"$CLI" report "$WORK/project.json" --type speaker --output "$WORK/page.html" > /dev/null

ours=()
theirs=()
for run in $(seq "$RUNS"); do
    start=$(now)
    "$CLI" report "$WORK/project.json" --type speaker --output "$WORK/ours.pdf" > /dev/null
    ours+=("$(echo "$(now) - $start" | bc)")

    start=$(now)
    "$CHROMIUM" --headless --no-sandbox --disable-gpu --print-to-pdf="$WORK/chromium.pdf" \
        "file://$WORK/page.html" > /dev/null 2>&1
    theirs+=("$(echo "$(now) - $start" | bc)")
done

[ -s "$WORK/ours.pdf" ] && [ -s "$WORK/chromium.pdf" ] || { echo "a PDF is missing" >&2; exit 1; }
ours_median=$(printf '%s\n' "${ours[@]}" | median)
theirs_median=$(printf '%s\n' "${theirs[@]}" | median)
pages_ours=$(pdfinfo "$WORK/ours.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }' || true)
pages_theirs=$(pdfinfo "$WORK/chromium.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }' || true)

echo "Case: $ZONES zones x $SPEAKERS speakers, speaker report, $RUNS runs, median wall time"
printf '%-44s %8.3f s  (%s pages)\n' "divuzez-cli report ... .pdf (whole run)" "$ours_median" "${pages_ours:-?}"
printf '%-44s %8.3f s  (%s pages)\n' "chromium --headless --print-to-pdf" "$theirs_median" "${pages_theirs:-?}"
echo "runs (ours):     ${ours[*]}"
echo "runs (chromium): ${theirs[*]}"
if (( $(echo "$ours_median <= $theirs_median" | bc) )); then
    echo "result: not slower"
else
    echo "result: SLOWER"
    exit 1
fi
