#!/usr/bin/env bash
# Start-up of the editor beside a minimal Qt Widgets window with the same
# title and menu bar (bench/minimal_window.cpp), under a virtual X display.
#
#   bench/startup.sh [--locale NAME] EDITOR MINIMAL_WINDOW [RUNS]
#
# Both programs run under the C locale, or with --locale under LANG=NAME
# (LC_ALL and LANGUAGE unset), as on a desktop in that language: the editor
# then loads its catalog and Qt's for that language; the minimal window has
# none to load.
#
# Each run measures one program:
# - time to window: from just before the program is started to the X server
#   mapping its top-level window. One xev, running for the whole script,
#   watches the root window for MapNotify and writes a line per event; the
#   script blocks reading those lines, so nothing polls and no tool is started
#   while a program starts up.
# - peak memory: VmHWM (the peak resident set) from /proc/PID/status, read
#   half a second after the window was mapped, once the first paint is done;
#   the program is ended right after.
# The editor reads its list of recent files as it starts: a settings file
# of the run's own lists eight (HOME and XDG_CONFIG_HOME point into the
# run's folder, so the person's own settings are neither read nor written).
# The two programs take turns, after one unmeasured start of each; the
# script prints every run, then the medians and the editor's ratios to the
# minimal window.
set -euo pipefail
source "$(dirname "$0")/../tools/xvfb.sh"
export LC_ALL=C

locale=
if [ "${1:-}" = --locale ]; then
    locale=${2:?usage: $0 [--locale NAME] EDITOR MINIMAL_WINDOW [RUNS]}
    shift 2
fi
if [ $# -lt 2 ]; then
    echo "usage: $0 [--locale NAME] EDITOR MINIMAL_WINDOW [RUNS]" >&2
    exit 2
fi
editor=$1
minimal=$2
runs=${3:-15}
settle=0.5     # seconds between the map and reading the peak memory
timeout=20     # seconds a program may take to map its window

for tool in Xvfb xev xprop stdbuf; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing (Debian packages xvfb, x11-utils, coreutils)" >&2
        exit 1
    fi
done

work=$(mktemp -d)
xvfb=
xev=
program=
cleanup() {
    for pid in $program $xev $xvfb; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if ! start_xvfb "$work"; then
    xvfb=$XVFB_PID
    echo "Xvfb did not start" >&2
    exit 1
fi
xvfb=$XVFB_PID
# The real X platform, no desktop theme: both programs start the same way.
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP DESKTOP_SESSION
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$XDG_CONFIG_HOME/orbandel-editor"
recent=()
for i in 1 2 3 4 5 6 7 8; do
    recent+=("$work/home/states/game.state$i")
done
( IFS=,; printf '[General]\nrecentFiles=%s\n' "${recent[*]}" ) >"$XDG_CONFIG_HOME/orbandel-editor/orbandel-editor.ini"

mkfifo "$work/events"
stdbuf -oL xev -root -event substructure -event property >"$work/events" &
xev=$!
exec 4<"$work/events"

# xev is ready once it reports a change that the script makes itself.
ready=
for _ in $(seq 50); do
    xprop -root -f ORBANDEL_STARTUP 8s -set ORBANDEL_STARTUP ready
    while IFS= read -r -t 0.1 line <&4; do
        if [[ $line == PropertyNotify* ]]; then
            ready=1
            break
        fi
    done
    [ -n "$ready" ] && break
done
if [ -z "$ready" ]; then
    echo "xev reports no events" >&2
    exit 1
fi
while IFS= read -r -t 0.2 line <&4; do :; done   # drop the rest of the readiness events

# Starts a program, waits for its top-level window to be mapped, and sets
# ms and kib to the time to window and the peak memory.
measure() {
    local line start mapped= hwm
    start=$EPOCHREALTIME
    if [ -n "$locale" ]; then
        (unset LC_ALL LANGUAGE; export LANG=$locale; exec "$1") >>"$work/programs.log" 2>&1 &
    else
        "$1" >>"$work/programs.log" 2>&1 &
    fi
    program=$!
    local deadline=$((SECONDS + timeout))
    while [ -z "$mapped" ] && [ $SECONDS -lt $deadline ]; do
        IFS= read -r -t 1 line <&4 || continue
        [[ $line == MapNotify* ]] || continue
        # The next line tells whether the window bypasses window management
        # (a menu or tooltip does); the main window does not.
        IFS= read -r -t 1 line <&4 || true
        [[ $line == *"override NO"* ]] && mapped=$EPOCHREALTIME
    done
    if [ -z "$mapped" ]; then
        echo "$1 mapped no window within ${timeout}s" >&2
        exit 1
    fi
    sleep "$settle"
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$program/status")
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=
    while IFS= read -r -t 0.05 line <&4; do :; done   # its unmap and destroy events
    ms=$(awk -v a="$start" -v b="$mapped" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
    kib=$hwm
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

measure "$editor"
measure "$minimal"

printf '%-4s %14s %14s %14s %14s\n' run editor_ms editor_KiB minimal_ms minimal_KiB
: >"$work/editor"
: >"$work/minimal"
for run in $(seq "$runs"); do
    measure "$editor"
    echo "$ms $kib" >>"$work/editor"
    printf '%-4s %14s %14s' "$run" "$ms" "$kib"
    measure "$minimal"
    echo "$ms $kib" >>"$work/minimal"
    printf ' %14s %14s\n' "$ms" "$kib"
done

editor_ms=$(cut -d' ' -f1 "$work/editor" | median)
editor_kib=$(cut -d' ' -f2 "$work/editor" | median)
minimal_ms=$(cut -d' ' -f1 "$work/minimal" | median)
minimal_kib=$(cut -d' ' -f2 "$work/minimal" | median)
echo
[ -z "$locale" ] || echo "Locale: LANG=$locale"
echo "Medians of $runs runs: editor ${editor_ms} ms, ${editor_kib} KiB; minimal window ${minimal_ms} ms, ${minimal_kib} KiB"
awk -v e="$editor_ms" -v m="$minimal_ms" -v ek="$editor_kib" -v mk="$minimal_kib" 'BEGIN {
    t = e / m; r = ek / mk
    printf "  time to window, editor / minimal   %.2fx  (target <= 1.10x: %s)\n", t, t <= 1.10 ? "met" : "MISSED"
    printf "  peak memory, editor / minimal      %.2fx  (target <= 1.10x: %s)\n", r, r <= 1.10 ? "met" : "MISSED"
}'
