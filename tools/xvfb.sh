# Sourced by the scripts that run the real window on a virtual X display.

# poll SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds, for at
# most SECONDS.
poll() {
    local tries=$(($1 * 20))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.05
    done
}

# window_named PATTERN: whether a visible window's name matches PATTERN; the
# ids of those that do are left in $work/found, the caller's work folder.
window_named() {
    xdotool search --onlyvisible --name "$1" >"$work/found" 2>/dev/null && [ -s "$work/found" ]
}

# start_xvfb WORK: starts Xvfb on a display number it picks itself, waits at
# most 10 s until a client can connect to it, exports DISPLAY and sets
# XVFB_PID (set even when it fails, so the caller's cleanup can end it). On
# failure it prints what Xvfb said and returns 1. -noreset: the server stays as
# it is when its last client leaves (a test's xdotool may leave before the
# program under test connects); nothing here relies on a reset.
start_xvfb() {
    local work=$1
    XVFB_LOG=$work/xvfb.log
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$XVFB_LOG" &
    XVFB_PID=$!
    if ! poll 10 test -s "$work/display"; then
        xvfb_report >&2
        return 1
    fi
    export DISPLAY=:$(head -n 1 "$work/display")
    # The number is written once the sockets listen; a client's answer is
    # the proof that the display is there for the program under test.
    if ! poll 10 xvfb_answers; then
        echo "No client could connect to display $DISPLAY." >&2
        xvfb_report >&2
        unset DISPLAY
        return 1
    fi
}

xvfb_answers() {
    xdotool getdisplaygeometry >/dev/null 2>&1
}

# xvfb_report: whether the Xvfb start_xvfb started still runs, whether a
# client can connect to it, and what it printed; for a test's failure.
xvfb_report() {
    if kill -0 "${XVFB_PID:-}" 2>/dev/null; then
        echo "Xvfb (process ${XVFB_PID}, display ${DISPLAY:-unknown}) is running;" \
            "a client $(xvfb_answers && echo can || echo cannot) connect to it."
    else
        echo "Xvfb (process ${XVFB_PID:-none}) is not running."
    fi
    if [ -s "${XVFB_LOG:-}" ]; then
        echo "Xvfb printed:"
        cat "$XVFB_LOG"
    fi
}
