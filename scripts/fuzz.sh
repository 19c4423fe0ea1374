#!/usr/bin/env bash
# Builds the libFuzzer targets of the file readers (CMake preset `fuzz`) and
# runs each one, one after the other, for the given number of seconds
# (default 60). Not part of the test suite.
#
#   scripts/fuzz.sh [seconds] [target...]
#
# Each target starts from its seeds (fuzz/seeds/<name> and the matching test
# fixtures and shipped data files) and grows its own corpus in
# build-fuzz/corpus/<name>. Output goes to $FUZZ_LOG_DIR/<target>.log
# (default build-fuzz/logs); an input that crashes is saved as
# build-fuzz/artifacts/<target>-crash-<hash>. The exit status is 1 when any
# target found a problem.
set -uo pipefail

seconds=${1:-60}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
log_dir=${FUZZ_LOG_DIR:-$build/logs}

cd "$root"
cmake --preset fuzz >/dev/null || exit 1
cmake --build --preset fuzz --parallel 2 || exit 1

# Seed folders of each target besides fuzz/seeds/<name>.
declare -A fixtures=(
    [project_document]="tests/fixtures/layout"
    [settings]=""
    [configuration]="config"
    [speaker_profile]="tests/fixtures/layout data/default_speaker_profiles"
    [zones_section]=""
    [dxf_drawing]="tests/fixtures/floorplans"
)
# Dictionaries other than the JSON one.
declare -A dictionaries=([dxf_drawing]=dxf.dict)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(project_document settings configuration speaker_profile zones_section dxf_drawing)

mkdir -p "$log_dir" "$build/artifacts"
failed=()
for name in "${targets[@]}"; do
    corpus=$build/corpus/$name
    mkdir -p "$corpus"
    # Only seed folders that exist: libFuzzer stops on a missing one.
    seeds=()
    for dir in "fuzz/seeds/$name" ${fixtures[$name]}; do
        [ -d "$dir" ] && seeds+=("$dir")
    done
    log=$log_dir/fuzz_$name.log
    echo "fuzz_$name: ${seconds}s, log $log"
    started=$(date +%s)
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} \
        "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -dict="fuzz/${dictionaries[$name]:-json.dict}" -artifact_prefix="$build/artifacts/fuzz_$name-" \
        -print_final_stats=1 "$corpus" "${seeds[@]}" >"$log" 2>&1
    status=$?
    ran=$(($(date +%s) - started))
    if [ $status -eq 0 ]; then
        echo "fuzz_$name: clean after ${ran}s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs)"
    else
        echo "fuzz_$name: FAILED after ${ran}s (exit $status), see $log"
        failed+=("$name")
    fi
done
[ ${#failed[@]} -eq 0 ]
