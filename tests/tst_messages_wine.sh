#!/usr/bin/env bash
# What a person sees on Windows when the editor ends at once: the exe is a
# Windows (GUI) program without a console, so its help, its version and its
# usage message show in a message box. Started as from Explorer (no console,
# no output taken), each case must show a window titled as the program, keep
# running until it is answered, and end with its status once it is:
#   two files        status 2 (the usage message)
#   --version        status 0
#
#   tests/tst_messages_wine.sh EXE [RUNNER...]
#
# EXE is the editor's exe; RUNNER, when given, runs a command as the Wine
# prefix's user (as tools/run-windows-tests runs every Windows program).
# WINEPREFIX (a prefix that is ready) and DISPLAY come from the caller.
# Prints a line for each case; exits non-zero when any failed.
set -uo pipefail
source "$(dirname "$0")/../tools/xvfb.sh"

exe=${1:?usage: $0 EXE [RUNNER...]}
shift
runner=("$@")
title='^Orbandel Editor 0.2$'

found=$(mktemp)
app=
trap '[ -z "$app" ] || kill "$app" 2>/dev/null; rm -f "$found"' EXIT

box_shown() {
    xdotool search --onlyvisible --name "$title" >"$found" 2>/dev/null && [ -s "$found" ]
}
ended() {
    ! kill -0 "$app" 2>/dev/null
}
box_or_end() {
    box_shown || ended
}
# Return, as a person presses it, to the box with the keyboard focus; true
# once the program has ended. Without a window manager nothing gives the box
# the focus, so each try gives it first.
answer() {
    ended && return 0
    box_shown || return 1
    timeout 2 xdotool windowfocus --sync "$(tail -n 1 "$found")" 2>/dev/null || return 1
    xdotool key Return
    sleep 0.3
    ended
}

# case NAME STATUS ARGUMENTS...: the exe started with ARGUMENTS shows a
# message box, is still running while it waits, and ends with STATUS once
# Return answers it.
failed=0
case_() {
    local name=$1 expected=$2
    shift 2
    (cd "$(dirname "$exe")" && exec "${runner[@]}" wine "./$(basename "$exe")" "$@") >/dev/null 2>&1 &
    app=$!
    local why=
    poll 60 box_or_end
    if ! box_shown; then
        if ended; then why="it ended without showing a window"; else why="no window appeared"; fi
    elif ended; then
        why="it ended before the message was answered"
    elif ! poll 20 answer; then
        why="answering the message did not end it"
    fi
    if [ -n "$why" ]; then
        # The Windows program outlives the wine that started it.
        "${runner[@]}" wine taskkill /f /im "$(basename "$exe")" >/dev/null 2>&1
        kill "$app" 2>/dev/null
        wait "$app" 2>/dev/null
        app=
        echo "FAIL: $name: $why"
        failed=1
        return
    fi
    local status=0
    wait "$app" || status=$?
    app=
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL: $name: it ended with status $status, not $expected"
        failed=1
        return
    fi
    echo "PASS: $name: a message box, then status $status once it was answered"
}

case_ "two files" 2 "level 1.zst" "level 2.zst"
case_ "--version" 0 --version
exit "$failed"
