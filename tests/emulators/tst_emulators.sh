#!/usr/bin/env bash
# Save states edited by the editor, proven against the real emulators: for
# each configuration in the table below the emulator runs the project's own
# test cartridge (cartridge.s) and makes a save state of it; EDIT changes the
# state's counters; the emulator starts again, loads the changed state, and
# the five counter bytes are read back through the emulator itself.
#
#   tests/emulators/tst_emulators.sh [--group GROUP] EDIT [NAME...]
#   tests/emulators/tst_emulators.sh --make-only DIR [NAME...]
#
# The emulators Debian does not package (RetroArch's bsnes and Snes9x cores,
# the standalone Snes9x, Mesen 2's core) come built from pinned sources in
# ../shared/emulators beside the project's folder, or in the folder that
# SHARED_EMULATORS names; Mesen 2's core is driven by mesen_driver (built
# with the tests; MESEN_DRIVER names it, else it is looked for beside EDIT).
# A configuration that needs one that is missing is skipped, with a SKIP line
# naming the missing file, and the others run; when any was skipped the
# script ends with status 77, which CTest counts as skipped (SKIP_RETURN_CODE).
# With CI=true nothing may be skipped: the same lines are written, and the
# script fails once the others have run.
#
# Each edited state is compared with the one the emulator wrote, both
# unpacked by unpack_savestate (built with the tests; UNPACK_SAVESTATE names
# it, else it is looked for beside EDIT): the same container, and the
# content differing in the five counters' bytes alone.
#
# EDIT is called as `EDIT FILE LIVES COINS DRAGON_COINS STARS`, with the
# numbers as the editor shows them (lives one above the stored byte). NAMEs
# pick configurations from the table by their first column; without them,
# every one runs. --group shared-cores runs those of RetroArch with the
# cores from ../shared/emulators and those of the ARM cores, which need no X
# display; --group others
# runs the rest: CTest runs the two side by side, each keeping about one
# core busy. --make-only makes the states and keeps them in DIR as
# <name>.state, <name>.mc0, <name>.000 or <name>.mss, with the cartridge as
# cartridge.sfc, and edits and loads nothing.
#
# How the bytes are read back:
#   - RetroArch answers READ_CORE_MEMORY on its UDP command port, sent to the
#     loopback address only; its log says that it loaded the state.
#   - Mednafen has no such port. The cartridge copies the five bytes from
#     WRAM to the first bytes of its battery SRAM in a loop, and Mednafen
#     writes SRAM to its .srm file when it closes; so that file shows what the
#     emulated CPU read from WRAM after the state was loaded. The values
#     written differ from the cartridge's own, so a load that did not happen
#     shows as the cartridge's values. RetroArch's SRAM copies are checked
#     too, through its memory map.
#   - RetroArch's bsnes core shows RetroArch no memory: the SRAM copy comes
#     from the .srm file RetroArch writes when it quits. Its Snes9x core
#     shows WRAM alone (READ_CORE_RAM), and its SRAM in the .srm file too.
#   - The standalone Snes9x, on its own X display and driven by Shift+F1
#     and F1, writes its .srm when it quits (Escape).
#   - Mesen 2's core answers mesen_driver's reads of WRAM and SRAM.
#   - The standalone bsnes, on the X display and driven through its menus,
#     writes the cartridge's SRAM when it quits (System > Quit): beside the
#     game, or into the game folder's save.ram.
#
# The live-* configurations edit no state: RetroArch runs the cartridge with
# its network commands on, and retroarch_live (built with the tests;
# RETROARCH_LIVE names it, else it is looked for beside EDIT), through the
# editor's window (File > Connect to RetroArch, the fields, Ctrl+S), reads
# the counters and writes new ones into the running game; RetroArch's own
# READ_CORE_MEMORY or READ_CORE_RAM, and the cartridge's SRAM copy, then show
# them. bsnes 115.1's and bsnes-hd's cores show no memory: the window says
# so and writes nothing. What each core does is what the editor's list of
# cores says of it. Where nothing listens, the window says so within seconds.
# live-*-no-info runs RetroArch without the cores' information files: its
# status names the core (Snes9x 2010) in place of the console, which the
# editor takes for a core it knows.
#
# The arm64-* and armhf-* configurations run RetroArch's snes9x2005 cores
# built for 64-bit and 32-bit ARM (../shared/emulators/aarch64 and armhf),
# which no RetroArch here can load: libretro_driver.c, a frontend of the
# tests' own, is built here for that processor with clang and lld against
# Debian's cross C libraries and its zlib for the processor, and runs the
# core under qemu-user. It writes the core's state wrapped as RetroArch
# wraps it (RASTATE, or RZIP around it); the editor's real window
# (edit_in_window) changes it; the driver hands it back to the same core,
# runs the cartridge, and reads WRAM and the SRAM copy through the core.
#
# bsnes keeps a game's states in one archive (<game>.bsz) with a slot an
# entry, or, for a game kept as a folder, as loose .bst files. It saves the
# cartridge into three slots in turn; the editor's real window
# (edit_in_window, built with the tests; EDIT_IN_WINDOW names it, else it is
# looked for beside EDIT) chooses the newest slot and changes it, and bsnes
# loads that slot; then the same with the slot in the middle. The other
# slots' bytes, and every entry's name, time and place, must stay.
#
# Each run has its own folder for HOME, the emulator's settings and its
# files; each RetroArch its own command port; Mednafen its own X display.
# Every wait is bounded, and every process started here ends with the test.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tools/xvfb.sh"

usage() {
    echo "usage: $0 [--group shared-cores|others] EDIT [NAME...]" >&2
    echo "       $0 --make-only DIR [NAME...]" >&2
    exit 2
}

# name                             emulator   core or module           state compressed
# (retroarch: a Debian core, READ_CORE_MEMORY; retroarch-srm: a shared core,
# the .srm alone; retroarch-ram: a shared core, READ_CORE_RAM and the .srm;
# libretro-arm: a shared core for an ARM processor, under qemu-user),
# and the core's options where they are not its defaults
CONFIGS=(
    "retroarch-bsnes-accuracy-plain    retroarch  bsnes_mercury_accuracy     no"
    "retroarch-bsnes-accuracy-rzip     retroarch  bsnes_mercury_accuracy     yes"
    "retroarch-bsnes-balanced-plain    retroarch  bsnes_mercury_balanced     no"
    "retroarch-bsnes-balanced-rzip     retroarch  bsnes_mercury_balanced     yes"
    "retroarch-bsnes-performance-plain retroarch  bsnes_mercury_performance  no"
    "retroarch-bsnes-performance-rzip  retroarch  bsnes_mercury_performance  yes"
    "mednafen-snes-gzip                mednafen   snes                       yes"
    "mednafen-snes-plain               mednafen   snes                       no"
    "mednafen-snes_faust-gzip          mednafen   snes_faust                 yes"
    "mednafen-snes_faust-plain         mednafen   snes_faust                 no"
    "retroarch-bsnes115-plain          retroarch-srm  bsnes                  no"
    "retroarch-bsnes115-rzip           retroarch-srm  bsnes                  yes"
    "retroarch-bsnes115-accurate-plain retroarch-srm  bsnes                  no   bsnes_ppu_fast=OFF"
    "retroarch-snes9x-plain            retroarch-ram  snes9x                 no"
    "retroarch-snes9x-rzip             retroarch-ram  snes9x                 yes"
    "retroarch-snes9x2010-plain        retroarch-ram  snes9x2010             no"
    "retroarch-snes9x2010-rzip         retroarch-ram  snes9x2010             yes"
    "retroarch-snes9x2002-plain        retroarch-ram  snes9x2002             no"
    "retroarch-snes9x2002-rzip         retroarch-ram  snes9x2002             yes"
    "retroarch-snes9x2005-plain        retroarch-ram  snes9x2005             no"
    "retroarch-snes9x2005-rzip         retroarch-ram  snes9x2005             yes"
    "retroarch-snes9x2005plus-plain    retroarch-ram  snes9x2005_plus        no"
    "retroarch-snes9x2005plus-rzip     retroarch-ram  snes9x2005_plus        yes"
    "retroarch-mesen-s-plain           retroarch-ram  mesen-s                no"
    "retroarch-mesen-s-rzip            retroarch-ram  mesen-s                yes"
    "retroarch-bsnes-hd-plain          retroarch-srm  bsnes_hd_beta          no"
    "retroarch-bsnes-hd-rzip           retroarch-srm  bsnes_hd_beta          yes"
    "arm64-snes9x2005-plain            libretro-arm  aarch64/snes9x2005      no"
    "arm64-snes9x2005-rzip             libretro-arm  aarch64/snes9x2005      yes"
    "arm64-snes9x2005plus-plain        libretro-arm  aarch64/snes9x2005_plus no"
    "arm64-snes9x2005plus-rzip         libretro-arm  aarch64/snes9x2005_plus yes"
    "armhf-snes9x2005-plain            libretro-arm  armhf/snes9x2005        no"
    "armhf-snes9x2005-rzip             libretro-arm  armhf/snes9x2005        yes"
    "armhf-snes9x2005plus-plain        libretro-arm  armhf/snes9x2005_plus   no"
    "armhf-snes9x2005plus-rzip         libretro-arm  armhf/snes9x2005_plus   yes"
    "live-snes9x2010                   retroarch-live  snes9x2010            -"
    "live-snes9x                       retroarch-live  snes9x                -"
    "live-snes9x2005                   retroarch-live  snes9x2005            -"
    "live-bsnes-mercury                retroarch-live  bsnes_mercury_performance  -"
    "live-snes9x2002                   retroarch-live  snes9x2002            -"
    "live-snes9x2005plus               retroarch-live  snes9x2005_plus       -"
    "live-snes9x2010-no-info           retroarch-live  snes9x2010            -"
    "live-snes9x-no-info               retroarch-live  snes9x                -"
    "live-snes9x2005-no-info           retroarch-live  snes9x2005            -"
    "live-snes9x2005plus-no-info       retroarch-live  snes9x2005_plus       -"
    "live-snes9x2002-no-info           retroarch-live  snes9x2002            -"
    "live-mesen-s-no-info              retroarch-live  mesen-s               -"
    "live-bsnes-mercury-no-info        retroarch-live  bsnes_mercury_performance  -"
    "live-mesen-s                      retroarch-live  mesen-s               -"
    "live-bsnes115                     retroarch-live  bsnes                 -"
    "live-bsnes-hd                     retroarch-live  bsnes_hd_beta         -"
    "live-nothing-listens              retroarch-live  -                     -"
    "snes9x-gzip                       snes9x     -                          yes"
    "snes9x-plain                      snes9x     -                          no"
    "mesen2                            mesen      -                          yes"
    "bsnes-archive                     bsnes      -                          no"
    "bsnes-folder                      bsnes-folder  -                       no"
)

# The five counter bytes in WRAM, in this order everywhere below; the values
# the cartridge gives them; and the values EDIT is asked for: 9 lives shown
# (8 stored), 42 coins, 4 dragon coins (both copies), 80 stars.
BYTE_NAMES=("lives (7E0DBE)" "coins (7E0DBF)" "stars (7E0F48)" "dragon coins (7E1420)" "dragon coins' copy (7E1422)")
ORIGINAL=(02 07 0F 01 01)
EDIT_ARGS=(9 42 4 80)
EXPECTED=(08 2A 50 04 04)

make_dir=
edit=
group=
if [ "${1:-}" = --group ]; then
    group=${2:-}
    case $group in shared-cores | others) ;; *) usage ;; esac
    shift 2
fi
case "${1:-}" in
    --make-only) make_dir=${2:-}; [ -n "$make_dir" ] || usage; shift 2 ;;
    "" | -*) usage ;;
    *) edit=$1; shift ;;
esac
wanted=("$@")

for tool in ca65 ld65 retroarch dbus-run-session socat Xvfb xdotool timeout od unzip clang ld.lld; do
    command -v "$tool" >/dev/null || {
        echo "FAIL: $tool is missing (tools/common.sh's EMULATOR_PACKAGES has what this test needs)" >&2
        exit 1
    }
done
# Debian keeps Mednafen outside a user's PATH.
mednafen=$(PATH=$PATH:/usr/games command -v mednafen) || {
    echo "FAIL: mednafen is missing (tools/common.sh's EMULATOR_PACKAGES has what this test needs)" >&2
    exit 1
}
cores=
for dir in /usr/lib/*/libretro /usr/lib/libretro; do
    [ -e "$dir/bsnes_mercury_accuracy_libretro.so" ] && cores=$dir && break
done
[ -n "$cores" ] || { echo "FAIL: the bsnes-mercury libretro cores are missing" >&2; exit 1; }
# The emulators built from pinned sources, beside the project's folder.
shared=$(realpath -m "${SHARED_EMULATORS:-$here/../../../shared/emulators}")
mesen_driver=${MESEN_DRIVER:-}
live=${RETROARCH_LIVE:-}
unpack=${UNPACK_SAVESTATE:-}
edit_in_window=${EDIT_IN_WINDOW:-}
if [ -n "$edit" ]; then
    [ -n "$mesen_driver" ] || mesen_driver=$(dirname "$edit")/mesen_driver
    [ -n "$live" ] || live=$(dirname "$edit")/retroarch_live
    [ -n "$edit_in_window" ] || edit_in_window=$(dirname "$edit")/edit_in_window
    [ -n "$unpack" ] || unpack=$(dirname "$edit")/unpack_savestate
    [ -x "$unpack" ] || {
        echo "FAIL: unpack_savestate is not at $unpack (UNPACK_SAVESTATE names it; the build makes it" \
            "beside edit_savestate)" >&2
        exit 1
    }
fi
# need_shared FILE...: whether each FILE is in the shared folder. The first
# that is not is named in a SKIP line and kept in `skipped`.
skipped=()
need_shared() {
    local file
    for file in "$@"; do
        if [ ! -e "$shared/$file" ]; then
            echo "SKIP: $config: $shared/$file is missing: the emulators built from pinned sources" \
                "belong in ../shared/emulators beside the project's folder, or in the folder SHARED_EMULATORS names"
            skipped+=("$config: $shared/$file is missing")
            return 1
        fi
    done
}
if [ -n "$edit" ] && [ ! -x "$edit" ]; then
    echo "FAIL: the edit program $edit is not there or cannot run" >&2
    exit 1
fi

work=$(mktemp -d)
pids=()
xvfb=
cleanup() {
    local pid
    for pid in "${pids[@]}" $xvfb; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The configuration and step now running, for the messages.
config=
fail() {
    echo "FAIL: ${config:+$config: }$*" >&2
    exit 1
}

# Ends the emulator started last (the pid is timeout's, which hands the
# signal on) and waits at most 10 s for it; a clean end is what makes
# Mednafen write its .srm.
stop_last() {
    local pid=${pids[-1]} tries=200
    kill -TERM "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then
            kill -KILL "$pid" 2>/dev/null || true
            break
        fi
        sleep 0.05
    done
    wait "$pid" 2>/dev/null || true
    unset 'pids[-1]'
}

# within SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds, for
# at most SECONDS by the clock (xvfb.sh's poll counts tries, and a try here
# may take a while: a reply awaited, a state unpacked).
within() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# exited PID: whether the process has ended.
exited() {
    ! kill -0 "$1" 2>/dev/null
}

# hex_at FILE OFFSET COUNT: COUNT bytes of FILE from OFFSET, as upper-case
# hex pairs separated by spaces.
hex_at() {
    od -An -v -tx1 -j "$2" -N "$3" "$1" | tr 'a-f' 'A-F' | xargs
}

# ---------------------------------------------------------------------------
# The cartridge, with its header's checksum and complement filled in: the
# sum of all bytes with the two fields at 0 and $FFFF, as the header then
# adds 0xFF + 0xFF whatever the two fields hold.
build_cartridge() {
    local rom=$1 sum complement
    ca65 --cpu 65816 -o "$work/cartridge.o" "$here/cartridge.s" >"$work/build.log" 2>&1 \
        && ld65 -C "$here/cartridge.cfg" -o "$rom" "$work/cartridge.o" >>"$work/build.log" 2>&1 \
        || { cat "$work/build.log" >&2; fail "the test cartridge does not build"; }
    [ "$(stat -c %s "$rom")" -eq 262144 ] || fail "the test cartridge is not 256 KiB"
    sum=$(od -An -v -tu1 "$rom" | awk '{ for (i = 1; i <= NF; i++) s += $i } END { print s % 65536 }')
    complement=$((sum ^ 0xFFFF))
    printf "$(printf '\\%03o' $((complement & 255)) $((complement >> 8)) $((sum & 255)) $((sum >> 8)))" \
        | dd of="$rom" bs=1 seek=$((0x7FDC)) conv=notrunc status=none
    [ "$(od -An -v -tu1 "$rom" | awk '{ for (i = 1; i <= NF; i++) s += $i } END { print s % 65536 }')" -eq "$sum" ] \
        || fail "the test cartridge's checksum does not add up"
}

# The 16 bytes of WRAM from 7E1418 once the cartridge has set its counters,
# in hex: the pattern (the LFSR of cartridge.s, low bytes) around the dragon
# coins, set last. A state that holds them was taken after the cartridge's
# set-up, so its copy loop runs when it is loaded.
settled_marker() {
    local a=0xACE1 i hex=
    for ((i = 0; i < 0x1428; i++)); do
        if ((a & 1)); then a=$(((a >> 1) ^ 0xB400)); else a=$((a >> 1)); fi
        if ((i >= 0x1418)); then
            case $i in
                $((0x1420)) | $((0x1422))) hex+=01 ;;
                *) hex+=$(printf '%02x' $((a & 255))) ;;
            esac
        fi
    done
    echo "$hex"
}

# container FILE: the kind of state file by its first bytes.
container() {
    case "$(od -An -v -tx1 -N 8 "$1" | tr -d ' \n')" in
        5241535441544501) echo "RetroArch RASTATE, plain" ;;
        23525a4950760123) echo "RetroArch RZIP" ;;
        4d44464e53565354) echo "Mednafen MDFNSVST, plain" ;;
        4d535301*) echo "Mesen 2" ;;
        504b0304*) echo "ZIP archive" ;;
        0000225a*) echo "bsnes" ;;
        2321733978736e70) echo "Snes9x, plain" ;;
        1f8b*) echo "gzip" ;;
        *) echo "unknown" ;;
    esac
}

# decompressed_size FILE: for RZIP its header's total, for gzip what
# gzip -dc gives, else the file's size.
decompressed_size() {
    case "$(container "$1")" in
        "RetroArch RZIP") od -An -v -tu8 -j 12 -N 8 "$1" | xargs ;;
        gzip) gzip -dc "$1" | wc -c ;;
        *) stat -c %s "$1" ;;
    esac
}

# compare WHAT FOUND...: FOUND against EXPECTED, one line for each byte that
# differs; returns 1 when any does.
compare() {
    local what=$1 i status=0
    shift
    local found=("$@")
    for i in 0 1 2 3 4; do
        if [ "${found[$i]:-none}" != "${EXPECTED[$i]}" ]; then
            echo "FAIL: $config: ${BYTE_NAMES[$i]} is ${found[$i]:-missing}, not ${EXPECTED[$i]}" \
                "(the cartridge set ${ORIGINAL[$i]}), $what" >&2
            status=1
        fi
    done
    return $status
}

# ---------------------------------------------------------------------------
# RetroArch: null video, audio and input, its command port on a UDP port no
# socket holds now, everything it writes in the run's folder. It allows
# states only when it finds the core's info file, which it looks for beside
# the cores it lists.
ra_port=
ra_run=

free_udp_port() {
    local port hex used
    for _ in $(seq 200); do
        port=$((20000 + RANDOM % 30000))
        hex=$(printf '%04X' "$port")
        # (A machine without IPv6 has no /proc/net/udp6: awk fails, after udp.)
        used=$(awk '{ print $2 }' /proc/net/udp /proc/net/udp6 2>/dev/null) || true
        if ! grep -q ":$hex$" <<<"$used"; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

# ra_start RUN CORE COMPRESSED STEP, CORE the core's file
ra_start() {
    local run=$1 core=$2 compressed=$3 step=$4
    ra_run=$run
    ra_port=$(free_udp_port) || fail "no free UDP port for RetroArch's commands"
    mkdir -p "$run/home/.config" "$run/states" "$run/saves" "$run/system"
    local compress=false
    [ "$compressed" = yes ] && compress=true
    # Without the cores' information files, RetroArch's status names the core
    # where it names the console.
    local info=/usr/share/libretro/info
    [ "$step" != live-no-info ] || { info=$run/no-info; mkdir -p "$info"; }
    cat >"$run/retroarch.cfg" <<EOF
video_driver = "null"
audio_driver = "null"
input_driver = "null"
input_joypad_driver = "null"
menu_driver = "null"
vrr_runloop_enable = "true"
network_cmd_enable = "true"
network_cmd_port = "$ra_port"
quit_press_twice = "false"
config_save_on_exit = "false"
core_info_cache_enable = "false"
libretro_directory = "$(dirname "$core")"
libretro_info_path = "$info"
system_directory = "$run/system"
savestate_directory = "$run/states"
savefile_directory = "$run/saves"
savestates_in_content_dir = "false"
savefiles_in_content_dir = "false"
sort_savestates_enable = "false"
sort_savefiles_enable = "false"
sort_savestates_by_content_enable = "false"
sort_savefiles_by_content_enable = "false"
savestate_auto_save = "false"
savestate_auto_load = "false"
savestate_auto_index = "false"
savestate_thumbnail_enable = "false"
savestate_file_compression = "$compress"
core_options_path = "$run/core-options.cfg"
auto_overrides_enable = "false"
auto_remaps_enable = "false"
game_specific_options = "false"
history_list_enable = "false"
content_runtime_log = "false"
gamemode_enable = "false"
EOF
    local option
    : >"$run/core-options.cfg"
    for option in $core_options; do
        echo "${option%%=*} = \"${option#*=}\"" >>"$run/core-options.cfg"
    done
    # Nothing of the machine's reaches it: no display, no session bus but a
    # bus of its own (dbus-run-session), and GameMode, which RetroArch asks
    # over D-Bus where libgamemode is installed, off. Without a bus, libdbus
    # aborts RetroArch at start on such a machine.
    (
        cd "$run"
        exec env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
            HOME="$run/home" XDG_CONFIG_HOME="$run/home/.config" XDG_CACHE_HOME="$run/home/.cache" \
            XDG_DATA_HOME="$run/home/.local/share" \
            timeout -k 5 120 dbus-run-session -- retroarch -v --config "$run/retroarch.cfg" -L "$core" \
            "$run/cart.sfc"
    ) >"$run/retroarch-$step.log" 2>&1 &
    pids+=($!)
}

ra_fail() {
    local log
    for log in "$ra_run"/retroarch-*.log; do
        echo "The last lines of $log, but for the core's environment calls:" >&2
        grep -v '\[Environ\]' "$log" | tail -n 15 >&2 || true
    done
    fail "$*"
}

# ra_send COMMAND...: each COMMAND as a line of one datagram to the loopback
# address; RetroArch's answers, one a line, on standard output. It answers
# within a frame or two; every read is repeated until it answers as
# expected, so an answer that comes after socat has stopped listening (50 ms)
# costs one more try, where a longer wait would cost every read.
ra_send() {
    printf '%s\n' "$@" | timeout 5 socat -t 0.05 - "UDP4:127.0.0.1:$ra_port" 2>/dev/null || true
}

# ra_read: WRAM (the five bytes) and SRAM (their five copies and the
# cartridge's mark "OK") as RetroArch's memory map shows them now.
WRAM=()
SRAM=()
ra_read() {
    local reply address bytes
    reply=$(ra_send "READ_CORE_MEMORY 7E0DBE 2" "READ_CORE_MEMORY 7E0F48 1" "READ_CORE_MEMORY 7E1420 3" \
        "READ_CORE_MEMORY 700000 7")
    declare -A at=()
    while read -r _ address bytes; do
        if [ -n "$address" ]; then
            at[${address^^}]=${bytes^^}
        fi
    done <<<"$reply"
    local low=(${at[7E0DBE]:-}) stars=(${at[7E0F48]:-}) dragon=(${at[7E1420]:-})
    WRAM=("${low[0]:-}" "${low[1]:-}" "${stars[0]:-}" "${dragon[0]:-}" "${dragon[2]:-}")
    SRAM=(${at[700000]:-})
}

ra_settled() {
    ra_read
    [ "${WRAM[*]}" = "${ORIGINAL[*]}" ] && [ "${SRAM[*]}" = "${ORIGINAL[*]} 4F 4B" ]
}

# The cartridge has set its counters and its loop copies them to SRAM.
ra_wait_settled() {
    within 30 ra_settled || {
        ra_read
        ra_fail "RetroArch did not run the cartridge to its loop: WRAM ${WRAM[*]:-unreadable}," \
            "SRAM ${SRAM[*]:-unreadable}, expected WRAM ${ORIGINAL[*]} (is the command port $ra_port answering?)"
    }
}

ra_quit() {
    local pid=${pids[-1]}
    ra_send QUIT >/dev/null
    within 10 exited "$pid" || ra_fail "RetroArch did not quit on QUIT"
    local status=0
    wait "$pid" || status=$?
    unset 'pids[-1]'
    [ "$status" -eq 0 ] || ra_fail "RetroArch ended with status $status"
}

state_settled() { # state_settled FILE: the file exists and kept its size for 0.2 s
    local size
    [ -s "$1" ] || return 1
    size=$(stat -c %s "$1")
    sleep 0.2
    [ "$(stat -c %s "$1")" -eq "$size" ]
}

# ra_make RUN CORE COMPRESSED: leaves the state in RUN/states/cart.state.
ra_make() {
    local run=$1
    ra_start "$@" make
    ra_wait_settled
    ra_send SAVE_STATE >/dev/null
    within 20 state_settled "$run/states/cart.state" || ra_fail "RetroArch wrote no state on SAVE_STATE"
    ra_quit
    STATE=$run/states/cart.state
}

# ra_load RUN CORE COMPRESSED: loads RUN/states/cart.state as soon as
# RetroArch answers, and checks the five bytes and their SRAM copies. Its
# log says that it loaded the state, so that the cartridge's own values, or
# none, are told apart from a state that did not load.
ra_answer_to() { # ra_answer_to COMMAND: RetroArch's answer, into RA_ANSWER
    RA_ANSWER=$(ra_send "$1")
    [ -n "$RA_ANSWER" ]
}
ra_answers() {
    ra_answer_to "READ_CORE_MEMORY 700000 1"
}
ra_loaded() {
    grep -q '^\[INFO\] \[State\]: Loading state' "$ra_run/retroarch-load.log" || return 1
    ra_read
    [ "${WRAM[*]}" = "${EXPECTED[*]}" ] && [ "${SRAM[*]:0:5}" = "${EXPECTED[*]}" ]
}
ra_load() {
    ra_start "$@" load
    within 30 ra_answers || ra_fail "RetroArch did not answer on its command port $ra_port"
    ra_send LOAD_STATE >/dev/null
    if ! within 10 ra_loaded; then
        grep -q '^\[INFO\] \[State\]: Loading state' "$ra_run/retroarch-load.log" \
            || ra_fail "RetroArch did not load the edited state on LOAD_STATE"
        compare "in WRAM as RetroArch's READ_CORE_MEMORY reads it" "${WRAM[@]}" || true
        compare "in the SRAM copy the cartridge's CPU makes, as READ_CORE_MEMORY reads it" "${SRAM[@]:0:5}" || true
        ra_fail "the edited state loaded, but not with the values written"
    fi
    ra_quit
}

# ---------------------------------------------------------------------------
# Mednafen: on the test's own X display, keys sent by xdotool (F5 saves
# slot 0, F7 loads it), its folder in MEDNAFEN_HOME. It names the state
# <game>.<hash>.mc0 and loads only that name, so the edit is made in place.

# md_start RUN MODULE COMPRESSED STEP. On a machine under load, Mednafen's
# window has twice failed to appear although its video was up, once on both
# of two starts; three starts are given before the test fails.
md_start() {
    local try
    for try in 1 2 3; do
        md_spawn "$@"
        within 30 md_window && return 0
        echo "$config: Mednafen's window did not appear in 30 s (${4}, try $try); windows on the display:" >&2
        xdotool search --name '' getwindowname %@ >&2 2>/dev/null || true
        stop_last
    done
    md_fail "Mednafen's window did not appear"
}

md_spawn() {
    local run=$1 module=$2 compressed=$3 step=$4
    local level=()
    [ "$compressed" = yes ] || level=(-filesys.state_comp_level -1)
    mkdir -p "$run/mednafen"
    (
        cd "$run"
        exec env HOME="$run/home" XDG_CONFIG_HOME="$run/home/.config" MEDNAFEN_HOME="$run/mednafen" \
            timeout -k 5 120 "$mednafen" -sound 0 -video.fs 0 -video.driver softfb -force_module "$module" \
            "${level[@]}" "$run/cart.sfc"
    ) >>"$run/mednafen-$step.log" 2>&1 &
    pids+=($!)
    md_run=$run
}

md_window() {
    xdotool search --class mednafen >"$work/found" 2>/dev/null && [ -s "$work/found" ]
}

md_fail() {
    local log
    for log in "$md_run"/mednafen-*.log; do
        echo "The last lines of $log:" >&2
        tail -n 15 "$log" >&2 || true
    done
    fail "$*"
}

md_key() {
    local window
    window=$(head -n 1 "$work/found")
    timeout 5 xdotool windowfocus "$window" 2>/dev/null || true
    timeout 5 xdotool key "$1" || md_fail "xdotool could not press $1"
}

md_state() {
    local states
    states=$(compgen -G "$md_run/mednafen/mcs/*.mc0") || return 1
    echo "${states%%$'\n'*}"
}

md_new_state() { # a state written since the key, whole
    local state
    state=$(md_state) && [ -n "$state" ] && [ "$state" -nt "$md_run/pressed" ] && state_settled "$state"
}

# The state holds the WRAM of a cartridge that has set its counters.
md_state_settled() {
    local hex
    hex=$(gzip -dcf "$(md_state)" 2>/dev/null | od -An -v -tx1 | tr -d ' \n') && [[ $hex == *"$marker"* ]]
}

# md_make RUN MODULE COMPRESSED: leaves the state in RUN/mednafen/mcs.
md_make() {
    local try
    md_start "$@" make
    # The cartridge's set-up takes about 1.3 s of the console's time; a
    # state taken before it ends is taken again.
    sleep 2
    for try in 1 2 3 4 5 6; do
        touch "$md_run/pressed"
        sleep 0.01
        md_key F5
        within 10 md_new_state || md_fail "F5 wrote no state"
        md_state_settled && break
        [ "$try" -lt 6 ] || md_fail "F5 gave no state that holds the cartridge's counters, six times"
        sleep 0.5
    done
    stop_last
    STATE=$(md_state)
}

# md_srm: SRAM as Mednafen wrote it when it closed: the five copies and
# the mark.
md_srm() {
    local srm
    srm=$(compgen -G "$md_run/mednafen/sav/*.srm") || true
    srm=${srm%%$'\n'*}
    SRAM=()
    [ -n "$srm" ] && [ -s "$srm" ] && SRAM=($(hex_at "$srm" 0 7))
    return 0
}

# md_load RUN MODULE COMPRESSED: loads the state by F7, ends Mednafen, and
# checks what the cartridge copied to SRAM. A key that went astray shows as
# the cartridge's own values, and a Mednafen ended before the cartridge's
# loop ran (a busy machine) as SRAM without the loop's mark; then it tries
# again, with more time, three times in all.
md_load() {
    local try
    for try in 1 2 3; do
        rm -f "$1"/mednafen/sav/*.srm
        md_start "$@" "load$try"
        sleep 0.5
        md_key F7
        sleep "$try"
        stop_last
        md_srm
        [ "${SRAM[*]:5:2}" != "4F 4B" ] || [ "${SRAM[*]}" = "${ORIGINAL[*]} 4F 4B" ] || break
    done
    if [ "${SRAM[*]:0:5}" != "${EXPECTED[*]}" ]; then
        if [ ${#SRAM[@]} -eq 0 ]; then
            echo "$config: Mednafen wrote no .srm" >&2
        elif [ "${SRAM[*]}" = "${ORIGINAL[*]} 4F 4B" ]; then
            echo "$config: the cartridge's own values, three times: the state did not load, or it holds them" >&2
        fi
        compare "in the SRAM copy the cartridge's CPU made after F7, as Mednafen's .srm holds it" "${SRAM[@]:0:5}" || true
        md_fail "after F7 the cartridge did not read the values written from WRAM"
    fi
}

# ---------------------------------------------------------------------------
# RetroArch with the cores built from pinned sources. The bsnes core shows
# no memory at all, the Snes9x core WRAM alone (READ_CORE_RAM, addresses
# counted from WRAM's start); both write the cartridge's SRAM to
# saves/cart.srm when RetroArch quits, which holds what the cartridge's CPU
# last copied from WRAM.

# srm_bytes FILE: its first seven bytes in SRAM, or nothing.
srm_bytes() {
    SRAM=()
    [ -s "$1" ] && SRAM=($(hex_at "$1" 0 7))
    return 0
}

ra_read_ram() {
    local reply address bytes
    reply=$(ra_send "READ_CORE_RAM DBE 2" "READ_CORE_RAM F48 1" "READ_CORE_RAM 1420 3")
    declare -A at=()
    while read -r _ address bytes; do
        if [ -n "$address" ]; then
            at[${address^^}]=${bytes^^}
        fi
    done <<<"$reply"
    local low=(${at[DBE]:-}) stars=(${at[F48]:-}) dragon=(${at[1420]:-})
    WRAM=("${low[0]:-}" "${low[1]:-}" "${stars[0]:-}" "${dragon[0]:-}" "${dragon[2]:-}")
}

ra_ram_is() { # ra_ram_is B1 B2 B3 B4 B5: WRAM holds them now
    ra_read_ram
    [ "${WRAM[*]}" = "$*" ]
}

# holds_marker FILE RUN: the state's content holds the cartridge's settled
# WRAM. Compressed states are unpacked by unpack_savestate; without it (in
# --make-only runs that name none), only plain ones can be looked into, and
# a compressed one is taken as it is.
holds_marker() {
    local content=$1
    if [ -n "$unpack" ] && [ -x "$unpack" ]; then
        "$unpack" "$1" "$2/probe.content" >/dev/null 2>&1 || return 1
        content=$2/probe.content
    elif [ "$(container "$1")" = "RetroArch RZIP" ]; then
        return 0
    fi
    local hex
    hex=$(od -An -v -tx1 "$content" | tr -d ' \n') && [[ $hex == *"$marker"* ]]
}

# ra_shared_make RUN CORE COMPRESSED READS: READS is "ram" where WRAM can be
# read, else the cartridge is given 1.5 s, its set-up on an idle machine,
# and the state is taken again each second until it holds the cartridge's
# counters (a busy machine runs the console slower). After QUIT the .srm must show the cartridge's loop
# with its own values.
ra_shared_make() {
    local run=$1 reads=$4 try state=$1/states/cart.state
    ra_start "$1" "$2" "$3" make
    within 30 ra_answers || ra_fail "RetroArch did not answer on its command port $ra_port"
    if [ "$reads" = ram ]; then
        within 30 ra_ram_is "${ORIGINAL[@]}" \
            || ra_fail "RetroArch did not run the cartridge to its loop: WRAM ${WRAM[*]:-unreadable}," \
                "expected ${ORIGINAL[*]} (READ_CORE_RAM)"
    else
        sleep 1.5
    fi
    for try in 1 2 3 4 5 6 7 8 9 10; do
        rm -f "$state"
        ra_send SAVE_STATE >/dev/null
        within 20 state_settled "$state" || ra_fail "RetroArch wrote no state on SAVE_STATE"
        [ "$reads" = srm ] || break
        holds_marker "$state" "$run" && break
        [ "$try" -lt 10 ] || ra_fail "SAVE_STATE gave no state that holds the cartridge's counters, ten times"
        sleep 1
    done
    ra_quit
    srm_bytes "$run/saves/cart.srm"
    [ "${SRAM[*]}" = "${ORIGINAL[*]} 4F 4B" ] \
        || ra_fail "the .srm RetroArch wrote on QUIT holds ${SRAM[*]:-nothing}, not the cartridge's loop" \
            "(${ORIGINAL[*]} 4F 4B)"
    STATE=$run/states/cart.state
}

# ra_shared_load RUN CORE COMPRESSED READS: loads the state, lets the
# cartridge copy what it then reads, quits, and checks the .srm (and WRAM,
# where it can be read).
ra_shared_load() {
    local run=$1 reads=$4
    rm -f "$run/saves/cart.srm"
    ra_start "$1" "$2" "$3" load
    within 30 ra_answers || ra_fail "RetroArch did not answer on its command port $ra_port"
    ra_send LOAD_STATE >/dev/null
    within 10 grep -q '^\[INFO\] \[State\]: Loading state' "$ra_run/retroarch-load.log" \
        || ra_fail "RetroArch did not load the edited state on LOAD_STATE"
    if [ "$reads" = ram ]; then
        if ! within 10 ra_ram_is "${EXPECTED[@]}"; then
            compare "in WRAM as RetroArch's READ_CORE_RAM reads it" "${WRAM[@]}" || true
            ra_fail "the edited state loaded, but not with the values written"
        fi
    fi
    sleep 1
    ra_quit
    srm_bytes "$run/saves/cart.srm"
    if [ "${SRAM[*]}" != "${EXPECTED[*]} 4F 4B" ]; then
        compare "in the SRAM copy the cartridge's CPU made after the load, as RetroArch's .srm holds it" \
            "${SRAM[@]:0:5}" || true
        ra_fail "after LOAD_STATE the cartridge did not read the values written from WRAM"
    fi
}

# ---------------------------------------------------------------------------
# The standalone Snes9x: on the test's X display, Shift+F1 saves slot 0 and
# F1 loads it; its files go to $HOME/.snes9x. Its states are always gzip; for
# the uncompressed configuration the state is decompressed in its place
# before the edit, and the emulator loads it so.

s9_window() {
    xdotool search --name 'Snes9x' >"$work/found" 2>/dev/null && [ -s "$work/found" ]
}

# s9_start RUN STEP. Now and then, after many programs on the display, its
# first connection to the X server is refused ("Failed to connect to X
# server") and it ends at once; it is given three starts.
s9_start() {
    local run=$1 try pid
    mkdir -p "$run/home"
    s9_run=$run
    for try in 1 2 3; do
        (
            cd "$run"
            exec env HOME="$run/home" XDG_CONFIG_HOME="$run/home/.config" \
                timeout -k 5 120 "$shared/snes9x" "$run/cart.sfc"
        ) >>"$run/snes9x-$2.log" 2>&1 &
        pid=$!
        pids+=($pid)
        within 20 eval 's9_window || exited "$pid"'
        if s9_window && ! exited "$pid"; then
            return 0
        fi
        echo "$config: Snes9x's window did not appear (${2}, try $try)" >&2
        stop_last
        sleep 0.5
    done
    s9_fail "Snes9x's window did not appear"
}

s9_fail() {
    local log
    for log in "$s9_run"/snes9x-*.log; do
        echo "The last lines of $log:" >&2
        tail -n 15 "$log" >&2 || true
    done
    if ! kill -0 "$xvfb" 2>/dev/null; then
        echo "$config: the X display $DISPLAY has ended; Xvfb said:" >&2
        tail -n 15 "$work/xvfb.log" >&2 || true
    fi
    fail "$*"
}

s9_key() {
    local window
    window=$(head -n 1 "$work/found")
    timeout 5 xdotool windowfocus "$window" 2>/dev/null || true
    timeout 5 xdotool key "$1" || s9_fail "xdotool could not press $1"
}

# s9_quit: Escape, which makes it write its .srm, then at most 10 s.
s9_quit() {
    local pid=${pids[-1]}
    s9_key Escape
    within 10 exited "$pid" || s9_fail "Snes9x did not quit on Escape"
    wait "$pid" 2>/dev/null || true
    unset 'pids[-1]'
}

s9_state_settled() {
    local hex
    hex=$(gzip -dcf "$1" 2>/dev/null | od -An -v -tx1 | tr -d ' \n') && [[ $hex == *"$marker"* ]]
}

# s9_make RUN COMPRESSED: leaves the state in RUN/home/.snes9x/savestate.
s9_make() {
    local run=$1 try state=$1/home/.snes9x/savestate/cart.000
    s9_start "$run" make
    sleep 2
    for try in 1 2 3 4 5 6; do
        touch "$run/pressed"
        sleep 0.01
        s9_key shift+F1
        within 10 eval '[ "$state" -nt "$run/pressed" ] && state_settled "$state"' \
            || s9_fail "Shift+F1 wrote no state"
        s9_state_settled "$state" && break
        [ "$try" -lt 6 ] || s9_fail "Shift+F1 gave no state that holds the cartridge's counters, six times"
        sleep 0.5
    done
    s9_quit
    if [ "$2" = no ]; then
        gzip -dc "$state" >"$state.plain" && mv "$state.plain" "$state"
    fi
    STATE=$state
}

# s9_load RUN: loads slot 0 by F1 and quits; what the cartridge copied is in
# the .srm. A key that went astray shows as the cartridge's own values; then
# it tries again, three times in all.
s9_load() {
    local run=$1 try srm=$1/home/.snes9x/sram/cart.srm
    for try in 1 2 3; do
        rm -f "$srm"
        s9_start "$run" "load$try"
        sleep 0.5
        s9_key F1
        sleep 1
        s9_quit
        srm_bytes "$srm"
        [ "${SRAM[*]}" = "${ORIGINAL[*]} 4F 4B" ] || break
    done
    if [ "${SRAM[*]}" != "${EXPECTED[*]} 4F 4B" ]; then
        compare "in the SRAM copy the cartridge's CPU made after F1, as Snes9x's .srm holds it" "${SRAM[@]:0:5}" \
            || true
        s9_fail "after F1 the cartridge did not read the values written from WRAM"
    fi
}

# ---------------------------------------------------------------------------
# Mesen 2's core, through mesen_driver: it saves once the cartridge's loop
# runs, and loads and reads WRAM and SRAM through the core.

# mesen_run RUN STEP B1..B5: the driver's step; its output in RUN/mesen-STEP.log.
mesen_run() {
    local run=$1 step=$2
    shift 2
    mkdir -p "$run/mesen-$step"
    timeout -k 5 60 "$mesen_driver" "$shared/MesenCore.so" "$run/mesen-$step" "$run/cart.sfc" "$step" \
        "$run/cart.mss" "$@" >"$run/mesen-$step.log" 2>&1
}

mesen_make() {
    mesen_run "$1" make "${ORIGINAL[@]}" || { cat "$1/mesen-make.log" >&2; fail "Mesen 2 made no state"; }
    STATE=$1/cart.mss
}

# driver_read_back STATUS LOG WHO: the WRAM and SRAM lines a driver's load
# step printed, into WRAM and SRAM; where the step failed (STATUS), the log
# and each byte that differs, then the failure.
driver_read_back() {
    local status=$1 log=$2 who=$3
    WRAM=($(sed -n 's/^WRAM //p' "$log"))
    SRAM=($(sed -n 's/^SRAM //p' "$log"))
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
        compare "in WRAM as $who reads it" "${WRAM[@]}" || true
        compare "in the SRAM copy the cartridge's CPU made after the load, as $who reads it" "${SRAM[@]:0:5}" || true
        fail "$who did not load the edited state with the values written"
    fi
}

mesen_load() {
    local status=0
    mesen_run "$1" load "${EXPECTED[@]}" || status=$?
    driver_read_back "$status" "$1/mesen-load.log" "Mesen 2's core"
}

# ---------------------------------------------------------------------------
# bsnes, the standalone program, on the X display. Its menus work from the
# keyboard once one is open: a click on the menu bar, then Down, Right and
# Return (../shared/emulators/README.md). Its window is named after the game
# once the game is loaded.
bs_run=

bs_window() {
    xdotool search --onlyvisible --name '^cart$' >"$work/found" 2>/dev/null && [ -s "$work/found" ]
}

bs_fail() {
    local log
    for log in "$bs_run"/bsnes-*.log; do
        [ -e "$log" ] || continue
        echo "The last lines of $log:" >&2
        tail -n 15 "$log" >&2 || true
    done
    fail "$*"
}

# bs_start RUN GAME STEP: the game loaded, its cartridge's counters set.
# bsnes once ended with a segmentation fault before its window showed (in
# a whole run of CI, its log empty) and started as always when run again;
# it is given three starts, as Snes9x is.
bs_start() {
    local run=$1 game=$2 pid try
    mkdir -p "$run/home"
    bs_run=$run
    for try in 1 2 3; do
        (
            cd "$run"
            exec env HOME="$run/home" XDG_CONFIG_HOME="$run/home/.config" timeout -k 5 180 "$shared/bsnes" "$game"
        ) >>"$run/bsnes-$3.log" 2>&1 &
        pid=$!
        pids+=($pid)
        within 30 eval 'bs_window || exited "$pid"'
        if bs_window && ! exited "$pid"; then
            break
        fi
        [ "$try" -lt 3 ] || bs_fail "bsnes's window did not show the game"
        echo "$config: bsnes's window did not show the game (${3}, try $try)" >&2
        stop_last
        sleep 0.5
    done
    # The cartridge sets its counters in its first frames; on a loaded
    # machine the first frames can take seconds.
    sleep 3
}

# bs_menu X KEY...: opens the menu X pixels from the window's left edge
# (System at 25, Tools at 130), then presses the KEYs.
bs_menu() {
    local window X Y WIDTH HEIGHT SCREEN WINDOW
    window=$(head -n 1 "$work/found")
    eval "$(xdotool getwindowgeometry --shell "$window")"
    timeout 5 xdotool mousemove $((X + $1)) $((Y + 11)) click 1 || bs_fail "xdotool could not open a menu"
    sleep 0.5
    shift
    timeout 5 xdotool key --delay 150 "$@" || bs_fail "xdotool could not press $*"
}

# bs_slot_keys N: the Downs from a slot list's first item to slot N's, then Return.
bs_slot_keys() {
    local i keys=()
    for ((i = 1; i < $1; i++)); do keys+=(Down); done
    echo "${keys[*]} Return"
}

# bs_quit: System > Quit, which writes the cartridge's SRAM, then at most 10 s.
bs_quit() {
    local pid=${pids[-1]}
    bs_menu 25 Up Return
    within 10 exited "$pid" || bs_fail "bsnes did not quit from System > Quit"
    wait "$pid" 2>/dev/null || true
    unset 'pids[-1]'
}

# bs_state FILE [ENTRY] OUT: the state, or the archive's entry, copied to OUT.
bs_state() {
    if [ $# -eq 3 ]; then
        unzip -p "$1" "$2" >"$3" 2>/dev/null
    else
        cp "$1" "$2"
    fi
}

# bs_holds_cartridge FILE [ENTRY]: the state holds the counters the cartridge set.
bs_holds_cartridge() {
    local wram found=() address
    bs_state "$@" "$work/bs-check.bst" || return 1
    wram=$("$unpack" "$work/bs-check.bst" "$work/bs-check.content" 2>/dev/null) || return 1
    wram=${wram##* }
    for address in 0x0DBE 0x0DBF 0x0F48 0x1420 0x1422; do
        found+=("$(hex_at "$work/bs-check.content" $((wram + address)) 1)")
    done
    [ "${found[*]}" = "${ORIGINAL[*]}" ]
}

# bs_save RUN FILE N [ENTRY]: Tools > Save State > Slot N, until FILE (or its
# ENTRY) holds the cartridge's counters; three tries.
bs_save() {
    local run=$1 file=$2 slot=$3 try
    shift 3
    for try in 1 2 3; do
        touch "$run/pressed"
        sleep 0.01
        bs_menu 130 Down Right $(bs_slot_keys "$slot")
        within 10 eval '[ "$file" -nt "$run/pressed" ] && state_settled "$file"' \
            || bs_fail "Tools > Save State > Slot $slot wrote nothing"
        bs_holds_cartridge "$file" "$@" && return 0
        sleep 1
    done
    bs_fail "Slot $slot never held the cartridge's counters, three times"
}

# bs_make RUN FOLDER: Slot 1, then Slot 2 a few seconds later (ZIP keeps
# times to two seconds), of the game as a file (an archive) or, with FOLDER
# yes, as a game folder (loose .bst files).
bs_make() {
    local run=$1
    if [ "$2" = yes ]; then
        mkdir -p "$run/cart.sfc.folder"
        mv "$run/cart.sfc" "$run/cart.sfc.folder/program.rom"
        mv "$run/cart.sfc.folder" "$run/cart.sfc"
        bs_start "$run" "$run/cart.sfc" make
        bs_save "$run" "$run/cart.sfc/bsnes/states/Quick/Slot 1.bst" 1
        STATE="$run/cart.sfc/bsnes/states/Quick/Slot 1.bst"
        BS_SRAM=$run/cart.sfc/save.ram
    else
        bs_start "$run" "$run/cart.sfc" make
        bs_save "$run" "$run/cart.bsz" 1 "Quick/Slot 1.bst"
        sleep 2.5
        bs_save "$run" "$run/cart.bsz" 2 "Quick/Slot 2.bst"
        sleep 2.5
        bs_save "$run" "$run/cart.bsz" 3 "Quick/Slot 3.bst"
        STATE=$run/cart.bsz
        BS_SRAM=$run/cart.srm
    fi
    bs_quit
}

# bs_entries ARCHIVE: each entry's time and name, in the archive's order.
bs_entries() {
    unzip -Z -T "$1" | awk '/^-/ { time = $7; $1 = $2 = $3 = $4 = $5 = $6 = $7 = ""; sub(/^ +/, ""); print time, $0 }'
}

# bs_edit RUN SLOT: of an archive, Slot SLOT chosen in the window and
# changed; every other slot's bytes, and every entry's name, time and place,
# as they were. Of a loose state, the state changed.
bs_edit() {
    local run=$1 slot=$2 state=- status=0 other
    [ "$(container "$STATE")" = "ZIP archive" ] && state="Slot $slot"
    timeout 60 "$edit_in_window" "$STATE" "$state" "${EDIT_ARGS[@]}" >"$run/edit.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$run/edit.log" >&2
        fail "the window ended with status $status on the bsnes state"
    fi
    grep -q "^bsnes " "$run/edit.log" || fail "the window saved no bsnes state: $(cat "$run/edit.log")"
    cmp -s "$STATE" "$run/original" && fail "the window left the state unchanged"
    if [ "$state" = - ]; then
        same_but_counters "$run/original" "$STATE" "$run"
        return 0
    fi
    [ "$(bs_entries "$STATE")" = "$(bs_entries "$run/original")" ] \
        || fail "the archive's entries, their times or their order changed: $(bs_entries "$STATE")"
    while read -r other; do
        [ "$other" != "Quick/Slot $slot.bst" ] || continue
        bs_state "$run/original" "$other" "$run/other.before"
        bs_state "$STATE" "$other" "$run/other.after"
        cmp -s "$run/other.before" "$run/other.after" || fail "$other, which was not chosen, changed"
    done < <(unzip -Z1 "$STATE")
    bs_state "$run/original" "Quick/Slot $slot.bst" "$run/chosen.before"
    bs_state "$STATE" "Quick/Slot $slot.bst" "$run/chosen.after"
    same_but_counters "$run/chosen.before" "$run/chosen.after" "$run"
}

# bs_load RUN SLOT: Tools > Load State > Slot SLOT, then Quit; the
# cartridge's SRAM copy shows what its CPU read. A load that went astray
# shows the cartridge's own values; then it tries again, three times in all.
bs_load() {
    local run=$1 slot=$2 try game=$run/cart.sfc
    for try in 1 2 3; do
        rm -f "$BS_SRAM"
        bs_start "$run" "$game" "load$slot-$try"
        bs_menu 130 Down Down Right $(bs_slot_keys "$slot")
        sleep 1.5
        bs_quit
        srm_bytes "$BS_SRAM"
        [ "${SRAM[*]}" = "${ORIGINAL[*]} 4F 4B" ] || break
    done
    if [ "${SRAM[*]}" != "${EXPECTED[*]} 4F 4B" ]; then
        compare "in the SRAM copy the cartridge's CPU made after the load, as bsnes wrote it" "${SRAM[@]:0:5}" || true
        bs_fail "after Tools > Load State > Slot $slot the cartridge did not read the values written"
    fi
}

# ---------------------------------------------------------------------------
# live_run RUN CORE: RetroArch runs the cartridge with CORE (a file), and
# retroarch_live reads its counters and writes new ones into the running
# game. CORE empty: nothing listens at the port asked.
retroarch_version() { # the installed RetroArch's version, e.g. 1.14.0 ("-- v1.14.0 --", or "Version: 1.20.0")
    retroarch --version 2>&1 | sed -n -e 's/.* -- v\([0-9][0-9.]*\) --.*/\1/p' -e 's/^Version: \([0-9][0-9.]*\).*/\1/p' \
        | head -n 1
}
version_before() { # version_before A B: A is an earlier version than B
    [ "$1" != "$2" ] && [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | head -n 1)" = "$1" ]
}
listed_core() { # listed_core FILE_NAME: the core as the editor's list (and RetroArch) names it
    case $1 in
        snes9x) echo Snes9x ;;
        bsnes_mercury_*) echo bsnes-mercury ;;
        bsnes_hd_beta) echo "bsnes-hd beta" ;;
        snes9x2005_plus) echo "snes9x2005 plus" ;;
        mesen-s) echo Mesen-S ;;
        *) echo "$1" ;;
    esac
}
live_ask() { # live_ask ARGUMENTS...: retroarch_live's line, into LIVE; what Qt says besides, after it
    LIVE=$(timeout 20 "$live" "127.0.0.1:$ra_port" "$@" 2>"$work/live.err") || true
    [ "$LIVE" != "" ] || LIVE="nothing ($(tr '\n' ' ' <"$work/live.err"))"
}
live_run() {
    local run=$1 core=$2 step=$3 began
    if [ -z "$core" ]; then
        ra_port=$(free_udp_port) || fail "no free UDP port"
        began=$SECONDS
        live_ask read
        [ "$LIVE" = nothing-listens ] || fail "with nothing at port $ra_port, retroarch_live said: $LIVE"
        [ $((SECONDS - began)) -le 5 ] || fail "it took $((SECONDS - began)) s to say that nothing listens"
        LIVE_SAID="with nothing listening, the editor's window said so"
        return
    fi
    rm -f "$run/saves/cart.srm"
    ra_start "$run" "$core" no "$step"
    within 30 ra_answers || ra_fail "RetroArch did not answer on its command port $ra_port"
    # What the core shows: bsnes 115.1's core nothing, so the cartridge is
    # given its set-up's time.
    local access=none
    within 10 ra_answer_to "READ_CORE_MEMORY 7E0DBE 1" || ra_fail "RetroArch did not answer READ_CORE_MEMORY"
    if [[ $RA_ANSWER != *" -1"* ]]; then
        access=memory-map
    else
        within 10 ra_answer_to "READ_CORE_RAM DBE 1" || ra_fail "RetroArch did not answer READ_CORE_RAM"
        [[ $RA_ANSWER == *" -1"* ]] || access=system-ram
    fi
    # What RetroArch names in place of the console: the console, or without
    # the information files the core.
    within 10 ra_answer_to "GET_STATUS" || ra_fail "RetroArch did not answer GET_STATUS"
    if [ "$step" = live-no-info ]; then
        [[ $RA_ANSWER == "GET_STATUS PLAYING "* && $RA_ANSWER != *" super_nes,"* ]] \
            || ra_fail "without information files, RetroArch's status is $RA_ANSWER"
    else
        [[ $RA_ANSWER == "GET_STATUS PLAYING super_nes,"* ]] || ra_fail "RetroArch's status is $RA_ANSWER"
    fi
    # The editor's list of cores says the same of it.
    local listed
    listed=$("$live" --core "$(listed_core "$(basename "$core" _libretro.so)")") \
        || ra_fail "the editor's list of RetroArch's cores: $listed"
    [ "$listed" = "$access" ] || ra_fail "the core's game is reached by $access; the editor's list says $listed"
    case $access in
        memory-map) within 30 ra_settled || ra_fail "the cartridge did not reach its loop" ;;
        system-ram) within 30 ra_ram_is "${ORIGINAL[@]}" || ra_fail "the cartridge did not reach its loop" ;;
        none) sleep 1.5 ;;
    esac
    live_ask read
    if [ "$access" = none ]; then
        [ "$LIVE" = no-memory ] || ra_fail "retroarch_live read, where the core shows no memory: $LIVE"
        live_ask write 8 42 4 80
        [ "$LIVE" = no-memory ] || ra_fail "retroarch_live write, where the core shows no memory: $LIVE"
        LIVE_SAID="the core shows no memory: the editor's window said so and wrote nothing"
    else
        LIVE_SAID="the running game's counters read and written through the editor's window ($access)"
        [ "$LIVE" = "$access 2 7 1 15" ] || ra_fail "retroarch_live read: $LIVE, not $access 2 7 1 15"
        live_ask write 8 42 4 80
        [ "$LIVE" = "$access 8 42 4 80" ] || ra_fail "retroarch_live write: $LIVE, not $access 8 42 4 80"
        if [ "$access" = memory-map ]; then
            ra_read
        else
            ra_read_ram
        fi
        [ "${WRAM[*]}" = "${EXPECTED[*]}" ] || ra_fail "RetroArch's own read shows ${WRAM[*]}, not ${EXPECTED[*]}"
    fi
    # The cartridge's copy in SRAM: what its CPU read from WRAM since.
    sleep 1
    ra_quit
    srm_bytes "$run/saves/cart.srm"
    local want=("${EXPECTED[@]}")
    [ "$access" != none ] || want=("${ORIGINAL[@]}")
    [ "${SRAM[*]}" = "${want[*]} 4F 4B" ] \
        || ra_fail "the .srm RetroArch wrote on QUIT holds ${SRAM[*]:-nothing}, not ${want[*]} 4F 4B"
}

# ---------------------------------------------------------------------------
# same_but_counters ORIGINAL EDITED RUN: both unpack alike (container, RZIP
# chunk size, WRAM's place), to content of the same size that differs in
# the five counters' bytes alone, each holding its EXPECTED value.
# ---------------------------------------------------------------------------
# RetroArch's cores for ARM processors, through libretro_driver under
# qemu-user: the driver is built once a processor, into the work folder.

# arm_target PROCESSOR: the triplet of the folder's processor (aarch64, armhf).
arm_target() {
    case $1 in
        aarch64) echo aarch64-linux-gnu ;;
        armhf) echo arm-linux-gnueabihf ;;
    esac
}

# arm_qemu PROCESSOR: qemu-user for it (Debian 12 names it -static).
arm_qemu() {
    local name=qemu-aarch64
    [ "$1" = aarch64 ] || name=qemu-arm
    command -v "$name-static" || command -v "$name" \
        || fail "$name is missing (tools/common.sh's EMULATOR_PACKAGES has what this test needs)"
}

# arm_driver PROCESSOR: libretro_driver built for it, in DRIVER.
arm_driver() {
    local target
    target=$(arm_target "$1")
    DRIVER=$work/libretro_driver-$1
    [ -x "$DRIVER" ] && return 0
    [ -e "/usr/$target/lib/libc.so" ] && [ -e "/usr/lib/$target/libz.a" ] \
        || fail "the C library or zlib for $target is missing (tools/common.sh's EMULATOR_PACKAGES and" \
            "EMULATOR_ARCHITECTURES have what this test needs)"
    clang --target="$target" -fuse-ld=lld -std=c11 -D_GNU_SOURCE -O2 -Wall -Wextra -Werror \
        -o "$DRIVER" "$here/libretro_driver.c" -Wl,-Bstatic -lz -Wl,-Bdynamic -ldl >"$work/driver-$1.log" 2>&1 \
        || { cat "$work/driver-$1.log" >&2; fail "libretro_driver does not build for $target"; }
}

# arm_run RUN STEP ARGUMENTS...: the driver's step under qemu-user, the core
# being the configuration's; its output in RUN/arm-STEP.log.
arm_run() {
    local run=$1 step=$2 processor=${core%%/*} qemu
    shift 2
    arm_driver "$processor"
    qemu=$(arm_qemu "$processor")
    timeout -k 5 120 "$qemu" -L "/usr/$(arm_target "$processor")" "$DRIVER" "$shared/${core}_libretro.so" \
        "$run/cart.sfc" "$step" "$@" >"$run/arm-$step.log" 2>&1
}

arm_make() {
    local run=$1 packing=plain
    [ "$2" = no ] || packing=rzip
    arm_run "$run" make "$run/cart.state" "$packing" "${ORIGINAL[@]}" \
        || { cat "$run/arm-make.log" >&2; fail "the core made no state"; }
    STATE=$run/cart.state
}

# arm_edit RUN: the editor's window opens the state, takes the numbers and
# saves it, as a person does.
arm_edit() {
    local run=$1 status=0
    timeout 60 "$edit_in_window" "$STATE" - "${EDIT_ARGS[@]}" >"$run/edit.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$run/edit.log" >&2
        fail "the window ended with status $status on the state"
    fi
    grep -q "^RetroArch (snes9x2005" "$run/edit.log" || fail "the window saved no snes9x2005 state: $(cat "$run/edit.log")"
}

arm_load() {
    local run=$1 status=0
    arm_run "$run" load "$STATE" "${EXPECTED[@]}" || status=$?
    driver_read_back "$status" "$run/arm-load.log" "the core"
}

same_but_counters() {
    local before after wram want=() address i
    before=$("$unpack" "$1" "$3/original.content" 2>&1) || fail "the state the emulator wrote: $before"
    after=$("$unpack" "$2" "$3/edited.content" 2>&1) || fail "the edited state: $after"
    [ "$before" = "$after" ] || fail "unpacked, the state was \"$before\" (container, WRAM) and is \"$after\""
    [ "$(stat -c %s "$3/original.content")" -eq "$(stat -c %s "$3/edited.content")" ] \
        || fail "the edit changed the size of the state's content"
    wram=${before##* }
    i=0
    for address in 0x0DBE 0x0DBF 0x0F48 0x1420 0x1422; do
        # cmp -l: the 1-based offset, then both bytes in octal.
        want+=("$((wram + address + 1)) $(printf '%o' $((16#${EXPECTED[$i]})))")
        i=$((i + 1))
    done
    local found
    found=$(cmp -l "$3/original.content" "$3/edited.content" | awk '{ print $1, $3 }' || true)
    if [ "$found" != "$(printf '%s\n' "${want[@]}")" ]; then
        echo "Bytes that differ (1-based offset, new value in octal):" >&2
        head -n 20 <<<"$found" >&2
        fail "the edited content differs from the emulator's elsewhere than in the five counters (WRAM at $wram)"
    fi
}

# ---------------------------------------------------------------------------
marker=$(settled_marker)
build_cartridge "$work/cart.sfc"
if [ -n "$make_dir" ]; then
    mkdir -p "$make_dir"
    cp "$work/cart.sfc" "$make_dir/cartridge.sfc"
fi

started=$SECONDS
ran=0
summary=()
for line in "${CONFIGS[@]}"; do
    read -r name emulator core compressed core_options <<<"$line"
    if [ ${#wanted[@]} -gt 0 ] && ! grep -qxF "$name" <<<"$(printf '%s\n' "${wanted[@]}")"; then
        continue
    fi
    if [ -n "$group" ]; then
        in_group=others
        [[ $emulator != retroarch-* && $emulator != libretro-arm ]] || in_group=shared-cores
        [ "$in_group" = "$group" ] || continue
    fi
    config="$name"
    case $emulator in
        retroarch-srm | retroarch-ram) need_shared "${core}_libretro.so" || continue ;;
        libretro-arm)
            need_shared "${core}_libretro.so" || continue
            [ -n "$make_dir" ] || [ -x "$edit_in_window" ] || fail "edit_in_window is not at $edit_in_window" \
                "(EDIT_IN_WINDOW names it; the build makes it beside edit_savestate)"
            ;;
        retroarch-live)
            [ -n "$make_dir" ] && continue
            [ -x "$live" ] || fail "retroarch_live is not at $live (RETROARCH_LIVE names it; the build makes it" \
                "beside edit_savestate)"
            [ "$core" = - ] || [ -e "$cores/${core}_libretro.so" ] || need_shared "${core}_libretro.so" || continue
            ;;
        snes9x) need_shared snes9x || continue ;;
        mesen)
            need_shared MesenCore.so || continue
            [ -x "$mesen_driver" ] || fail "mesen_driver is not at $mesen_driver (MESEN_DRIVER names it;" \
                "the build makes it beside edit_savestate)"
            ;;
        bsnes*)
            need_shared bsnes || continue
            [ -n "$make_dir" ] || [ -x "$edit_in_window" ] || fail "edit_in_window is not at $edit_in_window" \
                "(EDIT_IN_WINDOW names it; the build makes it beside edit_savestate)"
            ;;
    esac
    run=$work/$name
    mkdir -p "$run"
    cp "$work/cart.sfc" "$run/cart.sfc"
    if { [ "$emulator" = mednafen ] || [ "$emulator" = snes9x ] || [[ $emulator == bsnes* ]]; } && [ -z "$xvfb" ]; then
        start_xvfb "$work" || { xvfb=${XVFB_PID:-}; fail "Xvfb did not start"; }
        xvfb=$XVFB_PID
    fi
    begin=$SECONDS

    if [ "$emulator" = retroarch-live ]; then
        core_file=
        if [ "$core" != - ]; then
            core_file=$shared/${core}_libretro.so
            [ -e "$cores/${core}_libretro.so" ] && core_file=$cores/${core}_libretro.so
        fi
        step=live
        [[ $name != *-no-info ]] || step=live-no-info
        # RetroArch 1.20 ends itself (SIGSEGV) when asked GET_STATUS while it
        # runs a core it has no information file on: found here, its own
        # fault, which the README tells players of.
        if [ "$step" = live-no-info ] && ! version_before "$(retroarch_version)" 1.20; then
            echo "NOT RUN: $name: RetroArch $(retroarch_version) ends itself on GET_STATUS without the core's" \
                "information file; proven with RetroArch 1.14"
            continue
        fi
        live_run "$run" "$core_file" "$step"
        echo "PASS: $name: $LIVE_SAID ($((SECONDS - begin)) s)"
        ran=$((ran + 1))
        continue
    fi

    STATE=
    case $emulator in
        retroarch) ra_make "$run" "$cores/${core}_libretro.so" "$compressed" ;;
        retroarch-srm) ra_shared_make "$run" "$shared/${core}_libretro.so" "$compressed" srm ;;
        retroarch-ram) ra_shared_make "$run" "$shared/${core}_libretro.so" "$compressed" ram ;;
        libretro-arm) arm_make "$run" "$compressed" ;;
        mednafen) md_make "$run" "$core" "$compressed" ;;
        snes9x) s9_make "$run" "$compressed" ;;
        mesen) mesen_make "$run" ;;
        bsnes) bs_make "$run" no ;;
        bsnes-folder) bs_make "$run" yes ;;
    esac
    kind=$(container "$STATE")
    case "${emulator%-*}/$compressed" in
        retroarch/no | libretro/no) want="RetroArch RASTATE, plain" ;;
        retroarch/yes | libretro/yes) want="RetroArch RZIP" ;;
        snes9x/no) want="Snes9x, plain" ;;
        snes9x/yes) want="gzip" ;;
        mesen/*) want="Mesen 2" ;;
        mednafen/no) want="Mednafen MDFNSVST, plain" ;;
        mednafen/yes) want="gzip" ;;
        bsnes/*) want="ZIP archive" ;;
    esac
    # A game kept as a folder has loose states.
    [ "$emulator" != bsnes-folder ] || want="bsnes"
    [ "$kind" = "$want" ] || fail "the state is $kind, not $want"
    size=$(stat -c %s "$STATE")
    plain=$(decompressed_size "$STATE")
    summary+=("$(printf '%-34s %-26s %8s bytes, %8s decompressed' "$name" "$kind" "$size" "$plain")")

    if [ -n "$make_dir" ]; then
        suffix=state
        case $emulator in
            mednafen) suffix=mc0 ;;
            snes9x) suffix=000 ;;
            mesen) suffix=mss ;;
            bsnes) suffix=bsz ;;
            bsnes-folder) suffix=bst ;;
        esac
        cp "$STATE" "$make_dir/$name.$suffix"
        ran=$((ran + 1))
        continue
    fi

    cp "$STATE" "$run/original"
    if [[ $emulator == bsnes* ]]; then
        # Of an archive of three slots, the newest, then one in the middle
        # of the archive that holds that edit; of a loose state, the state.
        slots=1
        [ "$emulator" = bsnes-folder ] || slots="3 2"
        for slot in $slots; do
            cp "$STATE" "$run/original"
            bs_edit "$run" "$slot"
            bs_load "$run" "$slot"
        done
        echo "PASS: $name: $kind state edited in the window (slots $slots); bsnes loaded each and read back" \
            "${EXPECTED[*]} ($((SECONDS - begin)) s)"
        ran=$((ran + 1))
        continue
    fi
    status=0
    if [ "$emulator" = libretro-arm ]; then
        arm_edit "$run"
    else
        timeout 60 "$edit" "$STATE" "${EDIT_ARGS[@]}" >"$run/edit.log" 2>&1 || status=$?
    fi
    if [ "$status" -ne 0 ]; then
        cat "$run/edit.log" >&2
        fail "the edit program ended with status $status on the $kind state"
    fi
    cmp -s "$STATE" "$run/original" && fail "the edit program left the $kind state unchanged"
    edited=$(container "$STATE")
    [ "$edited" = "$kind" ] || fail "the edit made the $kind state $edited"
    if [ "$kind" = "RetroArch RZIP" ] && [ "$(hex_at "$STATE" 8 4)" != "$(hex_at "$run/original" 8 4)" ]; then
        fail "the edit changed the RZIP chunk size from $(hex_at "$run/original" 8 4) to $(hex_at "$STATE" 8 4)"
    fi
    same_but_counters "$run/original" "$STATE" "$run"

    case $emulator in
        retroarch) ra_load "$run" "$cores/${core}_libretro.so" "$compressed" ;;
        retroarch-srm) ra_shared_load "$run" "$shared/${core}_libretro.so" "$compressed" srm ;;
        retroarch-ram) ra_shared_load "$run" "$shared/${core}_libretro.so" "$compressed" ram ;;
        libretro-arm) arm_load "$run" ;;
        mednafen) md_load "$run" "$core" "$compressed" ;;
        snes9x) s9_load "$run" ;;
        mesen) mesen_load "$run" ;;
    esac
    echo "PASS: $name: $kind state edited; the emulator loaded it and read back ${EXPECTED[*]} ($((SECONDS - begin)) s)"
    ran=$((ran + 1))
done
config=
[ $((ran + ${#skipped[@]})) -gt 0 ] || fail "no configuration is named ${wanted[*]}"

if [ ${#summary[@]} -gt 0 ]; then
    echo "States made (${#summary[@]} configurations, $((SECONDS - started)) s):"
    printf '  %s\n' "${summary[@]}"
    if [ -n "$make_dir" ]; then
        printf '%s\n' "${summary[@]}" >"$make_dir/summary.txt"
    fi
fi
if [ ${#skipped[@]} -gt 0 ]; then
    echo "Skipped (${#skipped[@]} configurations), for want of what they need:"
    printf '  %s\n' "${skipped[@]}"
    [ "${CI:-}" != true ] || fail "CI=true, where every configuration must run: ${#skipped[@]} were skipped"
    exit 77
fi
