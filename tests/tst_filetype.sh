#!/usr/bin/env bash
# The save-state file types as a desktop sees them after an install: the
# staged prefix's MIME database and desktop-entry cache are built as a
# package manager builds them, and GIO, reading the stage before the
# system's own folders, must type each file by its name and content, offer
# the editor for save states, and neither type nor offer the editor for
# files of other programs that share a save state's name.
#
#   tests/tst_filetype.sh CMAKE BUILD_DIR APP_ID MAKE_SAVESTATE SAMPLES
#
# SAMPLES holds save states written by the emulators themselves
# (tests/data/emulator-states/).
set -euo pipefail

cmake=$1 build=$2 id=$3 make_savestate=$4 samples=$5
for tool in update-mime-database update-desktop-database gio zstd gzip tar; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (Debian packages shared-mime-info, desktop-file-utils, libglib2.0-bin, zstd)" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

"$cmake" --install "$build" --prefix "$stage" >/dev/null

# Only the stage and the system's shared folders: no user's own types,
# defaults or programs take part.
mkdir "$work/home" "$work/config"
export XDG_DATA_HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/config
export XDG_DATA_DIRS=$stage/share:/usr/share
export PATH=$stage/bin:$PATH
update-mime-database "$stage/share/mime"
update-desktop-database "$stage/share/applications"

zsnes=application/x-zsnes-savestate
retroarch=application/x-retroarch-savestate
snes9x=application/x-snes9x-savestate
mednafen=application/x-mednafen-savestate
mesen=application/x-mesen-savestate
bsnes=application/x-bsnes-savestate

# make FILE HOW: the file, made as HOW says:
#   zsnes             a save state as the suites make them (tests/make_savestate.cpp)
#   sample:NAME       the emulator's own file NAME
#   unpacked:NAME     the same, gunzipped: a state saved without compression
#   zstd, gzip-tar    the first bytes of such an archive (a split archive's first part)
#   mesen-console:N   Mesen 2's sample with console N in its header
#   text:WORDS, random
mkdir "$work/files"
make() {
    local file="$work/files/$1"
    case $2 in
        zsnes) "$make_savestate" "$file" ;;
        sample:*) cp "$samples/${2#sample:}" "$file" ;;
        unpacked:*) gzip -dc "$samples/${2#unpacked:}" >"$file" ;;
        mesen-console:*)
            cp "$samples/mesen2.mss" "$file"
            printf "\\$(printf '%03o' "${2#mesen-console:}")" | dd of="$file" bs=1 seek=11 conv=notrunc status=none ;;
        zstd) printf 'Notes kept beside the save states.\n' | zstd -q -c >"$file" ;;
        gzip-tar)
            head -c 100000 /dev/urandom >"$work/data"
            tar -czf "$work/data.tar.gz" -C "$work" data
            head -c 30000 "$work/data.tar.gz" >"$file" ;;
        text:*) printf '%s\n' "${2#text:}" >"$file" ;;
        # Random bytes after a NUL and a 0xFF: no type's magic matches at
        # the start, where a random first byte now and then looked like one.
        random) { printf '\0\377'; head -c 29998 /dev/urandom; } >"$file" ;;
    esac
}

type_of() {
    gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}

# file name | made as | its type: a save state's, or what it is without the
# editor (for the names that other programs' files share).
while IFS='|' read -r name how wanted; do
    make "$name" "$how"
    found=$(type_of "$work/files/$name")
    if [ "$found" = "$wanted" ]; then
        echo "ok: $name ($how) is $found"
    else
        fail "$name ($how) is \"$found\", not $wanted"
    fi
done <<ROWS
slot.zst|zsnes|$zsnes
level 1.zs3|zsnes|$zsnes
renamed ZSNES.bin|zsnes|$zsnes
notes.zst|zstd|application/zstd
game.state|sample:retroarch-bsnes-accuracy-plain.state|$retroarch
game.state1|sample:retroarch-snes9x-rzip.state|$retroarch
game.state9|sample:retroarch-bsnes-accuracy-plain.state|$retroarch
game.state.auto|sample:retroarch-snes9x-rzip.state|$retroarch
renamed RetroArch.bin|sample:retroarch-snes9x-rzip.state|$retroarch
window.state|text:{"width": 640, "height": 480}|text/plain
data.state|random|application/octet-stream
game.000|sample:snes9x.000|application/gzip
game.009|sample:snes9x.000|application/gzip
uncompressed.001|unpacked:snes9x.000|$snes9x
renamed Snes9x.bin|unpacked:snes9x.000|$snes9x
backup.tar.gz.000|gzip-tar|application/gzip
video.001|random|application/octet-stream
list.005|text:first part|text/plain
game.1a2b3c.mc0|sample:mednafen-snes.mc0|$mednafen
game.mc9|random|$mednafen
game.mc2|sample:mednafen-snes.mc0|$mednafen
uncompressed.bin|unpacked:mednafen-snes.mc0|$mednafen
program.mc2|text:"Hello" 'greeting' STORE|text/vnd.senx.warpscript
game_1.mss|sample:mesen2.mss|$mesen
renamed Mesen 2.bin|sample:mesen2.mss|$mesen
console 2.mss|mesen-console:2|application/octet-stream
notes.mss|text:first part|text/plain
game.bsz|sample:bsnes.bsz|$bsnes
damaged.bsz|random|$bsnes
bsnes archive.zip|sample:bsnes.bsz|application/zip
Slot 1.bst|sample:bsnes-slot1.bst|$bsnes
renamed bsnes.bin|sample:bsnes-slot1.bst|$bsnes
style.bst|text:ENTRY { author title year } {} { label }|text/plain
ROWS

# A desktop opens save states with the editor, and offers it for no other
# type those names have.
for type in $zsnes $retroarch $snes9x $mednafen $mesen $bsnes; do
    offered=$(gio mime "$type")
    if grep -q "^Default application for .*: $id.desktop$" <<<"$offered"; then
        echo "ok: $type opens with $id.desktop"
    else
        fail "$type does not open with $id.desktop; gio says: $offered"
    fi
done
for type in application/zstd application/gzip application/x-compressed-tar application/zip application/octet-stream \
    text/plain text/vnd.senx.warpscript; do
    offered=$(gio mime "$type")
    if grep -q "$id.desktop" <<<"$offered"; then
        fail "the editor is offered for $type: $offered"
    else
        echo "ok: the editor is not offered for $type"
    fi
done
exit "$failed"
