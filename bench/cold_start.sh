#!/usr/bin/env bash
# Cold start to a visible window: the application against a bare Qt Widgets
# window (bench/bare_window), side by side, on a private X screen.
#
#   bench/cold_start.sh [BUILD_DIR] [RUNS]
#
# Each run starts the program with a fresh temporary HOME and measures the
# wall time until a window with the expected title is mapped (xdotool polls
# for it), then ends the program. Prints the median of each and their ratio;
# exits 1 when the application takes more than 1.3 times the bare window.
set -euo pipefail

build=${1:-build}
runs=${2:-7}
app="$build/bin/divuzez"
bare="$build/bin/bare_qt_window"
for program in "$app" "$bare"; do
    [ -x "$program" ] || { echo "missing $program (build divuzez and bare_qt_window)" >&2; exit 2; }
done
command -v Xvfb >/dev/null && command -v xdotool >/dev/null \
    || { echo "needs Xvfb and xdotool" >&2; exit 2; }

display=":$((500 + RANDOM % 400))"
while [ -e "/tmp/.X${display#:}-lock" ]; do display=":$(( ${display#:} + 1 ))"; done
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

# Milliseconds from starting "$1" until a visible window named "$2" exists.
time_to_window() {
    local program=$1 title=$2 home start end pid
    home=$(mktemp -d)
    start=$(date +%s%N)
    HOME=$home XDG_RUNTIME_DIR=$home "$program" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name "^$title" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "$program exited before showing a window" >&2
            rm -rf "$home"
            return 1
        fi
        sleep 0.005
    done
    end=$(date +%s%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$home"
    echo $(( (end - start) / 1000000 ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

app_times=()
bare_times=()
for _ in $(seq "$runs"); do
    # Alternating keeps both sides under the same machine load.
    bare_times+=("$(time_to_window "$bare" "Bare Qt window")")
    app_times+=("$(time_to_window "$app" "Divuzez")")
done
app_median=$(printf '%s\n' "${app_times[@]}" | median)
bare_median=$(printf '%s\n' "${bare_times[@]}" | median)
echo "bare Qt window: ${bare_median} ms (runs: ${bare_times[*]})"
echo "divuzez:        ${app_median} ms (runs: ${app_times[*]})"
awk -v a="$app_median" -v b="$bare_median" 'BEGIN {
    printf "ratio: %.2f (at most 1.30 asked)\n", a / b
    exit (a <= 1.3 * b) ? 0 : 1
}'
