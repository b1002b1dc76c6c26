#!/usr/bin/env bash
# The save-state file type as a desktop sees it after an install: the staged
# prefix's MIME database and desktop-entry cache are built as a package
# manager builds them, and GIO, reading the stage before the system's own
# folders, must type each file by its name and content, and offer the editor
# for save states.
#
#   tests/tst_filetype.sh CMAKE BUILD_DIR APP_ID MAKE_SAVESTATE
set -euo pipefail

cmake=$1 build=$2 id=$3 make_savestate=$4
for tool in update-mime-database update-desktop-database gio zstd; do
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

# Save states as the suites make them (tests/make_savestate.cpp).
mkdir "$work/files"
"$make_savestate" "$work/files/slot.zst"
"$make_savestate" "$work/files/level 1.zs3"
"$make_savestate" "$work/files/renamed.bin"
printf 'Notes kept beside the save states.\n' >"$work/notes.txt"
zstd -q "$work/notes.txt" -o "$work/files/notes.zst"

type_of() {
    gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
expect() {
    local file=$1 wanted=$2 found
    found=$(type_of "$work/files/$file")
    if [ "$found" = "$wanted" ]; then
        echo "ok: $file is $found"
    else
        fail "$file is \"$found\", not $wanted"
    fi
}
expect slot.zst application/x-zsnes-savestate
expect "level 1.zs3" application/x-zsnes-savestate
expect renamed.bin application/x-zsnes-savestate
expect notes.zst application/zstd

# A desktop then opens save states with the editor.
offered=$(gio mime application/x-zsnes-savestate)
if grep -q "^Default application for .*: $id.desktop$" <<<"$offered"; then
    echo "ok: save states open with $id.desktop"
else
    fail "save states do not open with $id.desktop; gio says: $offered"
fi
exit "$failed"
