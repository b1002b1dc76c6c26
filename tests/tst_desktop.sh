#!/usr/bin/env bash
# The editor as a person uses it: the real program on its own virtual X
# display, driven by real key presses. It opens a generated save state through
# the file dialog, types a new number into each of the four fields, saves,
# and leaves through File > Exit; the file must then differ from before in
# exactly the five mapped bytes, and nothing may appear beside it. Then the
# same file is named on the command line, from its own folder, beside Qt's
# own options: one more edit and save must reach it. Wrong arguments end the
# program with a usage message before any window.
#
#   tests/tst_desktop.sh EDITOR MAKE_SAVESTATE
#
# MAKE_SAVESTATE (tests/make_savestate.cpp) makes the save states as the
# suites make theirs.
#
# Without a window manager nothing moves the keyboard focus, so the script
# gives it to the window it types into. Every wait is a bounded poll.
set -euo pipefail
source "$(dirname "$0")/../tools/xvfb.sh"
export LC_ALL=C

editor=${1:?usage: $0 EDITOR MAKE_SAVESTATE}
make_savestate=${2:?usage: $0 EDITOR MAKE_SAVESTATE}
for tool in Xvfb xdotool timeout cmp; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (Debian packages xvfb, xdotool, coreutils, diffutils)" >&2
        exit 1
    fi
done

work=$(mktemp -d)
xvfb=
app=
cleanup() {
    for pid in $app $xvfb; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        echo "Windows shown:" >&2
        xdotool search --onlyvisible --name . getwindowname %@ >&2 2>/dev/null || true
        xvfb_report >&2
    fi
    if [ -s "$work/editor.log" ]; then
        echo "The editor printed:" >&2
        cat "$work/editor.log" >&2
    fi
    exit 1
}

no_window_named() {
    ! window_named "$1"
}

# --sync waits for the focus to arrive, and would wait for ever.
focus() {
    timeout 10 xdotool windowfocus --sync "$1" || fail "window $1 did not get the keyboard focus"
}

# A save state with 4 lives (kept as 3), 37 coins, 1 dragon coin whose
# second copy says 3, and 12 stars.
mkdir "$work/states"
state="$work/states/level 1.zst"
"$make_savestate" "$state" 3 37 1 3 12 || fail "cannot make a save state"
cp "$state" "$work/before"

# Typed below: 9 lives, 42 coins, 4 dragon coins, 80 stars. The file must
# then be what it was with these counters (the second dragon coin copy
# follows the first), and nothing else changed.
"$make_savestate" "$work/expected" 8 42 4 4 80 || fail "cannot make a save state"

start_xvfb "$work" || { xvfb=${XVFB_PID:-}; fail "Xvfb did not start"; }
xvfb=$XVFB_PID

# The real X platform and Qt's own file dialog: no platform, desktop or theme
# choice is taken from the caller, and settings go to a folder of the test.
mkdir -m 700 "$work/home" "$work/runtime"

# shown_or_retry WHAT: whether the window appeared. An editor that ended
# because it could not reach the display never ran: that is said, with what
# Xvfb was doing, and the caller starts it again (three tries in all).
# Anything else that keeps the window away fails the test with WHAT.
shown_or_retry() {
    poll 20 window_named '^Orbandel Editor 0.2$' && return 0
    if ! kill -0 "$app" 2>/dev/null && grep -q "could not connect to display" "$work/editor.log"; then
        echo "WARNING: the editor could not connect to display $DISPLAY; starting it again" >&2
        xvfb_report >&2
        return 1
    fi
    fail "$1"
}

# start_until_shown WHAT START: runs START (a function that ends by exec'ing
# the editor) in the background as $app, again while shown_or_retry asks it
# to, until the window is there.
start_until_shown() {
    local try
    for try in 1 2 3; do
        "$2" >"$work/editor.log" 2>&1 &
        app=$!
        shown_or_retry "$1" && return 0
    done
    fail "the editor could not connect to the display three times"
}

start_plain() {
    exec env -u QT_QPA_PLATFORM -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
        HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
        "$editor"
}
start_until_shown "the editor's window did not appear" start_plain
window=$(head -n 1 "$work/found")
focus "$window"

# File > Open by its shortcut, and the path typed into the dialog.
xdotool key ctrl+o
poll 10 window_named '^Open$' || fail "Ctrl+O showed no open dialog"
dialog=$(head -n 1 "$work/found")
# A dialog still settling its focus (slowly, under the sanitizers) can lose
# keys typed at once; then it stays open, and the name is typed again over
# whatever arrived. Which file opened is checked by its bytes below.
for try in 1 2 3; do
    focus "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 5 "$state"
    xdotool key Return
    poll 5 no_window_named '^Open$' && break
    [ "$try" -lt 3 ] || fail "the open dialog did not close on Return"
done

# Back in the window, the lives field has the focus; Tab goes down the fields.
focus "$window"
xdotool key ctrl+a
xdotool type 9
xdotool key Tab ctrl+a
xdotool type 42
xdotool key Tab ctrl+a
xdotool type 4
xdotool key Tab ctrl+a
xdotool type 80
xdotool key ctrl+s

saved_as_expected() {
    cmp -s "$work/expected" "$state"
}
if ! poll 10 saved_as_expected; then
    echo "Bytes that differ from what was expected (position, octal expected, octal found):" >&2
    cmp -l "$work/expected" "$state" >&2 || true
    fail "Ctrl+S did not change exactly the five mapped bytes as typed"
fi
[ "$(stat -c %s "$state")" -eq "$(stat -c %s "$work/before")" ] || fail "the save state changed size"
[ "$(ls -A "$work/states")" = "level 1.zst" ] || fail "files appeared beside the save state: $(ls -A "$work/states")"

# File > Exit by the menu's access keys ends the program at once.
focus "$window"
xdotool key --delay 100 alt+f e
exited() {
    ! kill -0 "$app" 2>/dev/null
}
poll 10 exited || fail "Alt+F, E did not end the editor"
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the editor ended with status $status"
echo "PASS: opened, edited, saved and left by keys; exactly the five mapped bytes changed"

# Arguments it cannot take: a usage message on standard error and status 2,
# with no window (a window would keep it running past the timeout), and no
# display needed for that, nor for --help (as from a terminal without one).
status=0
timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$editor" "$state" "$work/before" \
    >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "two files ended the editor with status $status, not 2"
[ ! -s "$work/out" ] || fail "two files printed on standard output: $(cat "$work/out")"
grep -q '^Usage: orbandel-editor \[options\] \[FILE\]$' "$work/err" || fail "two files gave no usage message: $(cat "$work/err")"
status=0
timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$editor" --help >"$work/out" 2>"$work/err" \
    || status=$?
[ "$status" -eq 0 ] || fail "--help ended the editor with status $status"
grep -q '\[FILE\]' "$work/out" || fail "--help printed no usage: $(cat "$work/out")"

grep -q '^Usage: orbandel-editor \[options\] \[FILE\]$' "$work/out" \
    || fail "--help names the program otherwise than the usage message: $(head -n 1 "$work/out")"

# A save state named on the command line, relative to the working folder,
# opens once the window shows: 3 lives typed and saved are kept as 2. Qt's
# own options stand beside it, as in any Qt program: the display is named
# by X11's -display alone.
start_named() {
    cd "$work/states"
    exec env -u DISPLAY -u QT_QPA_PLATFORM -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
        HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
        "$editor" -display "$DISPLAY" -style fusion "level 1.zst" -session 1234_abcd -reverse
}
start_until_shown "the editor's window did not appear for a named file" start_named
window=$(head -n 1 "$work/found")
focus "$window"
xdotool key ctrl+a
xdotool type 3
xdotool key ctrl+s
"$make_savestate" "$work/expected" 2 42 4 4 80 || fail "cannot make a save state"
lives_stored_as_2() {
    cmp -s "$work/expected" "$state"
}
poll 10 lives_stored_as_2 || fail "the file named on the command line was not the one saved"
[ "$(stat -c %s "$state")" -eq "$(stat -c %s "$work/before")" ] || fail "the save state changed size"
focus "$window"
xdotool key --delay 100 alt+f e
poll 10 exited || fail "Alt+F, E did not end the editor"
app=
echo "PASS: a file named on the command line beside Qt's options opened and saved; wrong arguments refused before any window"
