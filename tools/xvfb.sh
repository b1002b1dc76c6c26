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
# most 10 s for it to take connections, exports DISPLAY and sets XVFB_PID
# (set even when it fails, so the caller's cleanup can end it). On failure it
# prints what Xvfb said and returns 1.
start_xvfb() {
    local work=$1 tries=200
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    XVFB_PID=$!
    until [ -s "$work/display" ]; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then
            cat "$work/xvfb.log" >&2
            return 1
        fi
        sleep 0.05
    done
    export DISPLAY=:$(head -n 1 "$work/display")
}
