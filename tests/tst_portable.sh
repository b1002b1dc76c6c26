#!/usr/bin/env bash
# The portable Linux folder (tools/make-portable) in a system that has only
# what any desktop has: no Qt, no libzip. tools/run-release-tests runs it in
# minimal Debian 12 and 13 systems made by debootstrap, as root, in steps:
#
#   tests/tst_portable.sh libraries TARBALL
#       unpacks the folder and checks that every ELF file in it finds every
#       library it needs (ldd): the programs by their RPATH, the libraries
#       and plugins as the program's process finds them. Run it before
#       anything else is installed, so that nothing installed for the tests
#       stands in for a library the folder lacks.
#   tests/tst_portable.sh window TARBALL STATES
#       the folder's editor in a real window under Xvfb, driven by keys
#       (tests/tst_desktop.sh): it opens a state through the file dialog,
#       takes four typed numbers, saves, and takes a file named on its
#       command line; STATES holds the states tst_desktop.sh asks
#       make_savestate for, made beforehand (make_savestate links the
#       system's Qt, which is not here), as STATES/B1-B2-B3-B4-B5.state.
#       Then, under Xvfb and under Wayland (weston's headless backend), it
#       opens a state (an archive, which loads the folder's libzip) and
#       shows it; every Qt library, plugin and libzip the process maps must
#       be the folder's. SCREENSHOTS=DIR keeps a picture of each. Last,
#       under Wayland again (weston's X11 backend, whose window on the Xvfb
#       display takes the keys), it takes four typed numbers and saves them.
#   tests/tst_portable.sh own-qt TARBALL
#       with another Qt installed (Debian 13's Qt 6.8) and the variables
#       that point at it set (QT_PLUGIN_PATH, QT_QPA_PLATFORM_PLUGIN_PATH,
#       LD_LIBRARY_PATH), the editor still maps the folder's Qt alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tools/xvfb.sh"
export LC_ALL=C.UTF-8

step=${1:?usage: $0 libraries|window|own-qt TARBALL [STATES]}
tarball=$(realpath "${2:?usage: $0 libraries|window|own-qt TARBALL [STATES]}")
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    local pid
    for pid in ${pids[@]+"${pids[@]}"}; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

tar -xJf "$tarball" -C "$work"
folder=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'orbandel-editor-*')
editor=$folder/orbandel-editor
[ -x "$editor" ] || { echo "FAIL: the folder has no orbandel-editor to start" >&2; exit 1; }

is_elf() {
    [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]
}

# The libraries, files and plugins a running editor has mapped: each must
# lie in the folder, or be one a desktop has (no Qt, no libzip).
own_only() {
    local pid=$1 what=$2 maps
    maps=$(awk '$6 ~ /^\// { print $6 }' "/proc/$pid/maps" | sort -u)
    local foreign
    foreign=$(grep -E '/(libQt6[^/]*|libzip[^/]*|plugins/.*\.so)$' <<<"$maps" | grep -v "^$folder/" || true)
    if [ -n "$foreign" ]; then
        fail "$what: the editor mapped libraries from outside its folder:"
        echo "$foreign" >&2
    fi
    grep -q "^$folder/lib/libQt6Widgets.so.6$" <<<"$maps" || fail "$what: the folder's Qt Widgets is not mapped"
    MAPS=$maps
}

# maps_platform PLATFORM WHAT: the editor whose maps own_only read last has
# the folder's platform plugin of PLATFORM (xcb, wayland) mapped.
maps_platform() {
    grep -q "^$folder/plugins/platforms/libq$1" <<<"$MAPS" || fail "$2: the folder's $1 platform plugin is not mapped"
}

# show_state WHAT PLATFORM FILE: starts the editor with FILE on PLATFORM
# (xcb, wayland), waits for it to read the file (libzip mapped, for an
# archive) and checks what it mapped.
show_state() {
    local what=$1 platform=$2 file=$3 pid tries=400
    QT_QPA_PLATFORM=$platform "$editor" "$file" >"$work/$what.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    until grep -q '/libzip' "/proc/$pid/maps" 2>/dev/null; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ] || ! kill -0 "$pid" 2>/dev/null; then
            fail "$what: the editor did not open $file within 20 s"
            cat "$work/$what.log" >&2
            return 0
        fi
        sleep 0.05
    done
    sleep 1
    own_only "$pid" "$what"
    maps_platform "$platform" "$what"
    SHOWN_PID=$pid
}

case $step in
libraries)
    checked=0
    while IFS= read -r -d '' file; do
        is_elf "$file" || continue
        checked=$((checked + 1))
        # The program by its RPATH alone; libraries and plugins as its
        # process finds them (the program's RPATH reaches them all).
        case $file in
            "$folder"/bin/*) found=$(ldd "$file" 2>&1) ;;
            *) found=$(LD_LIBRARY_PATH="$folder/lib" ldd "$file" 2>&1) ;;
        esac
        if grep -q 'not found' <<<"$found"; then
            fail "${file#"$folder"/} needs what this system lacks: $(grep 'not found' <<<"$found" | xargs)"
        fi
        outside=$(grep -oE '=> /[^ ]*lib(Qt6|zip)[^ ]*' <<<"$found" | grep -v "=> $folder/" || true)
        [ -z "$outside" ] || fail "${file#"$folder"/} finds Qt or libzip outside the folder: $outside"
    done < <(find "$folder" -type f -print0)
    [ "$checked" -gt 20 ] || fail "only $checked ELF files in the folder"
    [ "$failed" -eq 0 ] && echo "PASS: every one of the folder's $checked ELF files finds every library it needs here"
    ;;
window)
    states=$(realpath "${3:?usage: $0 window TARBALL STATES}")
    # make_savestate as tst_desktop.sh calls it: FILE B1..B5.
    cat >"$work/make_savestate" <<EOF
#!/bin/sh
made="$states/\$2-\$3-\$4-\$5-\$6.state"
[ -e "\$made" ] || { echo "make_savestate stand-in: no state was made for \$2 \$3 \$4 \$5 \$6" >&2; exit 1; }
cp "\$made" "\$1"
EOF
    chmod 755 "$work/make_savestate"
    if "$here/tst_desktop.sh" "$editor" "$work/make_savestate"; then
        echo "PASS: the folder's editor under X11: a state opened, four typed numbers saved, a named file taken"
    else
        fail "the folder's editor under X11 (tests/tst_desktop.sh)"
    fi

    cp "$here/data/emulator-states/bsnes.bsz" "$work/game.bsz"
    start_xvfb "$work" || { pids+=("${XVFB_PID:-}"); echo "FAIL: Xvfb did not start" >&2; exit 1; }
    pids+=("$XVFB_PID")
    SHOWN_PID=
    show_state x11 xcb "$work/game.bsz"
    if [ -n "$SHOWN_PID" ]; then
        [ -z "${SCREENSHOTS:-}" ] || xwd -root -silent >"$SCREENSHOTS/portable-x11.xwd" || true
        kill "$SHOWN_PID"
        [ "$failed" -eq 0 ] && echo "PASS: under X11 the editor maps the folder's Qt, xcb plugin and libzip alone"
    fi

    # Wayland: weston with its headless backend, the editor as its client.
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # Drawing takes a renderer (pixman; weston 13 and later name it with
    # --renderer); a picture takes the screenshooter, which --debug allows.
    pixman=(--use-pixman)
    weston --help 2>&1 | grep -q -- '--renderer' && pixman=(--renderer=pixman)
    shooting=()
    [ -z "${SCREENSHOTS:-}" ] || shooting=(--debug "${pixman[@]}")
    weston --backend=headless-backend.so --socket=portable-test --idle-time=0 --width=800 --height=600 \
        ${shooting[@]+"${shooting[@]}"} >"$work/weston.log" 2>&1 &
    pids+=($!)
    poll 10 test -S "$XDG_RUNTIME_DIR/portable-test" || { cat "$work/weston.log" >&2; fail "weston did not start"; }
    before=$failed
    SHOWN_PID=
    WAYLAND_DISPLAY=portable-test show_state wayland wayland "$work/game.bsz"
    if [ -n "$SHOWN_PID" ]; then
        if [ -n "${SCREENSHOTS:-}" ]; then
            (cd "$SCREENSHOTS" && WAYLAND_DISPLAY=portable-test timeout 20 weston-screenshooter) || true
        fi
        kill "$SHOWN_PID"
        [ "$failed" -ne "$before" ] \
            || echo "PASS: under Wayland (weston, headless) the editor maps the folder's Qt, Wayland plugin and libzip alone"
    fi

    # Typed under Wayland: weston's X11 backend shows its output in a window
    # on the Xvfb display and hands the keys that window gets to its Wayland
    # client, the editor, as a Wayland keyboard's. Without a window manager
    # the X keyboard follows the pointer, so the pointer rests on weston's
    # window.
    cp "$states/3-37-1-3-12.state" "$work/typed.zst"
    weston --backend=x11-backend.so --socket=portable-typed --idle-time=0 --width=800 --height=600 \
        "${pixman[@]}" >"$work/weston-x11.log" 2>&1 &
    pids+=($!)
    if ! poll 10 test -S "$XDG_RUNTIME_DIR/portable-typed"; then
        cat "$work/weston-x11.log" >&2
        fail "weston (X11 backend) did not start"
    else
        xdotool mousemove 400 300
        WAYLAND_DISPLAY=portable-typed QT_QPA_PLATFORM=wayland "$editor" "$work/typed.zst" >"$work/typed.log" 2>&1 &
        typed_pid=$!
        pids+=("$typed_pid")
        # The window takes keys once weston has mapped it and given it the
        # keyboard, which shows nowhere outside: the lives field, which has
        # the focus, is typed and saved until the file changes (keys that
        # come too early are lost whole, and typing it again does no harm);
        # then the other fields.
        original=$(cksum <"$work/typed.zst")
        changed() { [ "$(cksum <"$work/typed.zst")" != "$original" ]; }
        saved=
        for try in $(seq 40); do
            xdotool key ctrl+a 9 ctrl+s
            if poll 1 changed; then
                xdotool key Tab ctrl+a 4 2 Tab ctrl+a 4 Tab ctrl+a 8 0 ctrl+s
                poll 10 cmp -s "$work/typed.zst" "$states/8-42-4-4-80.state" && saved=1
                break
            fi
        done
        if [ -n "$saved" ]; then
            own_only "$typed_pid" wayland-typed
            maps_platform wayland wayland-typed
            echo "PASS: under Wayland (weston, its X11 backend) the editor took four typed numbers and saved them"
        else
            cat "$work/typed.log" >&2
            echo "Bytes that differ from what was typed (offset, file, typed):" >&2
            cmp -l "$work/typed.zst" "$states/8-42-4-4-80.state" | head -n 10 >&2 || true
            fail "under Wayland the typed numbers did not reach the file as typed"
        fi
        kill "$typed_pid" 2>/dev/null || true
    fi
    ;;
own-qt)
    ls /usr/lib/*/libQt6Core.so.6 >/dev/null 2>&1 || { echo "FAIL: no system Qt is installed for this step" >&2; exit 1; }
    system_lib=$(dirname "$(ls /usr/lib/*/libQt6Core.so.6 | head -n 1)")
    cp "$here/data/emulator-states/bsnes.bsz" "$work/game.bsz"
    start_xvfb "$work" || { pids+=("${XVFB_PID:-}"); echo "FAIL: Xvfb did not start" >&2; exit 1; }
    pids+=("$XVFB_PID")
    SHOWN_PID=
    QT_PLUGIN_PATH=$system_lib/qt6/plugins QT_QPA_PLATFORM_PLUGIN_PATH=$system_lib/qt6/plugins/platforms \
        LD_LIBRARY_PATH=$system_lib show_state own-qt xcb "$work/game.bsz"
    if [ -n "$SHOWN_PID" ]; then
        kill "$SHOWN_PID"
        [ "$failed" -eq 0 ] && echo "PASS: with the system's Qt $(basename "$(readlink -f "$system_lib/libQt6Core.so.6")") installed and named in QT_PLUGIN_PATH and LD_LIBRARY_PATH, the editor maps the folder's Qt alone"
    fi
    ;;
*)
    echo "usage: $0 libraries|window|own-qt TARBALL [STATES]" >&2
    exit 2
    ;;
esac
exit "$failed"
