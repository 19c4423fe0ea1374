#!/usr/bin/env bash
# Cold start to a visible window: the application against a bare Qt Widgets
# window (bench/bare_window), side by side, on a private X screen.
#
#   bench/cold_start.sh [BUILD_DIR] [RUNS]
#   LIBRARY=DIR bench/cold_start.sh [BUILD_DIR] [RUNS]
#
# With LIBRARY, the application is also started with the project files of
# DIR in its library (copied into each fresh HOME, with the index a first
# start leaves beside them), and the script prints that start's ratio to the
# start with an empty library.
#
# Each run starts the program with a fresh temporary HOME and measures the
# wall time until its top-level window is mapped, then ends the program.
# The yardstick is the bare window with a menu bar and a line of text
# (bare_qt_window --text): it pays the font system's start like any window
# with text. Prints the medians and the ratios; exits 1 when the application
# takes more than 1.3 times that window. The plain bare window's ratio is
# printed for reference.
#
# The mapping is seen by one passive listener (xev on the root window) rather
# than by polling the X server: a poller's requests queue in front of the
# starting program's own and slow the program that talks to the server more.
set -euo pipefail

build=${1:-build}
runs=${2:-7}
app="$build/bin/divuzez"
bare="$build/bin/bare_qt_window"
for program in "$app" "$bare"; do
    [ -x "$program" ] || { echo "missing $program (build divuzez and bare_qt_window)" >&2; exit 2; }
done
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xev >/dev/null \
    || { echo "needs Xvfb, xev and xdotool" >&2; exit 2; }

display=":$((500 + RANDOM % 400))"
while [ -e "/tmp/.X${display#:}-lock" ]; do display=":$(( ${display#:} + 1 ))"; done
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

# Milliseconds from starting "$1" (with the arguments after "$2") until its
# window (named "$2") is mapped.
time_to_window() {
    local program=$1 title=$2 home start end pid listener line mapped=1
    shift 2
    home=$(mktemp -d)
    # The listener writes into a pipe that this shell reads line by line, so
    # waiting for the event costs no processor time.
    mkfifo "$home/events"
    stdbuf -oL xev -root -event substructure >"$home/events" 2>/dev/null &
    listener=$!
    exec 3<"$home/events"
    sleep 0.2 # the listener has selected its events
    if [ -n "${SEED:-}" ]; then
        mkdir -p "$home/.Zariduvi"
        cp -a "$SEED"/. "$home/.Zariduvi/"
    fi
    start=$(date +%s%N)
    HOME=$home XDG_RUNTIME_DIR=$home "$program" "$@" >"$home/output.txt" 2>&1 &
    pid=$!
    # Top-level windows of a screen without a window manager are mapped
    # straight on the root window; menus and tooltips are override-redirect.
    while IFS= read -r -t 20 line <&3; do
        [[ $line == MapNotify* ]] || continue
        IFS= read -r -t 20 line <&3 || break
        if [[ $line == *"override NO"* ]]; then
            mapped=0
            break
        fi
    done
    end=$(date +%s%N)
    exec 3<&-
    # Only now, with the time taken, make sure it was the expected window.
    local shown=1 tries
    if [ "$mapped" -eq 0 ]; then
        for tries in $(seq 100); do
            if xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then
                shown=0
                break
            fi
            sleep 0.01
        done
    fi
    kill "$pid" "$listener" 2>/dev/null || true
    if [ -n "${KEEP_LIBRARY:-}" ]; then
        cp -a "$home/.Zariduvi/projects" "$home/.Zariduvi/project_index.json" "$KEEP_LIBRARY/"
    fi
    local status=0
    wait "$pid" || status=$?
    wait "$listener" 2>/dev/null || true
    if [ "$shown" -ne 0 ]; then
        echo "$program did not show \"$title\" (status $status):" >&2
        tail -n 20 "$home/output.txt" >&2
        rm -rf "$home"
        return 1
    fi
    rm -rf "$home"
    echo $(( (end - start) / 1000000 ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

seed=""
if [ -n "${LIBRARY:-}" ]; then
    seed=$(mktemp -d)
    trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$seed"' EXIT
    mkdir "$seed/projects"
    cp -a "$LIBRARY"/. "$seed/projects/"
    # A first start lists the library and leaves its index beside the files,
    # as every start does for the next one.
    SEED=$seed KEEP_LIBRARY=$seed time_to_window "$app" "Divuzez" >/dev/null
fi

app_times=()
bare_times=()
text_times=()
library_times=()
for _ in $(seq "$runs"); do
    # Alternating keeps every side under the same machine load.
    bare_times+=("$(time_to_window "$bare" "Bare Qt window")")
    text_times+=("$(time_to_window "$bare" "Bare Qt window with text" --text)")
    app_times+=("$(time_to_window "$app" "Divuzez")")
    [ -n "$seed" ] && library_times+=("$(SEED=$seed time_to_window "$app" "Divuzez")")
done
app_median=$(printf '%s\n' "${app_times[@]}" | median)
bare_median=$(printf '%s\n' "${bare_times[@]}" | median)
text_median=$(printf '%s\n' "${text_times[@]}" | median)
echo "bare Qt window:           ${bare_median} ms (runs: ${bare_times[*]})"
echo "  with menu bar and text: ${text_median} ms (runs: ${text_times[*]})"
echo "divuzez:                  ${app_median} ms (runs: ${app_times[*]})"
if [ -n "$seed" ]; then
    library_median=$(printf '%s\n' "${library_times[@]}" | median)
    echo "divuzez with the library: ${library_median} ms (runs: ${library_times[*]})"
    awk -v l="$library_median" -v a="$app_median" 'BEGIN {
        printf "ratio of the start with the library to an empty one: %.2f (at most 1.30 asked)\n", l / a
    }'
fi
awk -v a="$app_median" -v b="$bare_median" 'BEGIN {
    printf "ratio to the bare window: %.2f (for reference)\n", a / b
}'
awk -v a="$app_median" -v t="$text_median" 'BEGIN {
    printf "ratio to the window with text: %.2f (at most 1.30 asked)\n", a / t
    exit (a <= 1.3 * t) ? 0 : 1
}'
