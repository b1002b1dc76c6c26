#!/usr/bin/env bash
# What `cmake --install` lays out, as a desktop looks for it: the program,
# the desktop entry that starts it, the metainfo that describes it, the
# icon the entry names and the manual page, each where a prefix's standard folders put it.
#
#   tests/tst_install.sh CMAKE BUILD_DIR APP_ID LICENSE_INSTALLED(ON|OFF)
set -euo pipefail

cmake=$1 build=$2 id=$3 license=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

# A Debian build leaves the licence to the package's copyright file.
licence_file=
case $license in
    ON | on | TRUE | true | 1) licence_file="
share/doc/orbandel-editor/LICENSE" ;;
esac
expected="bin/orbandel-editor
share/applications/$id.desktop$licence_file
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/orbandel-editor.1
share/metainfo/$id.metainfo.xml
share/mime/packages/$id.xml"
found=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$found" != "$expected" ]; then
    echo "Expected:" >&2
    echo "$expected" >&2
    echo "Installed:" >&2
    echo "$found" >&2
    fail "the installed files differ"
fi

entry="$prefix/share/applications/$id.desktop"
if [ -f "$entry" ]; then
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$prefix/bin/$program" ] || fail "the entry starts \"$program\", which is not installed in bin/"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ "$icon" = "$id" ] || fail "the entry names the icon \"$icon\", not \"$id\""
fi
# A PNG's header holds its width and height: the icon must fit its folder.
png="$prefix/share/icons/hicolor/32x32/apps/$id.png"
if [ -f "$png" ]; then
    size=$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$size" = 32x32 ] || fail "the icon in 32x32/ is $size pixels"
fi

# Checks the metainfo against the tree: its launchable entry must be there.
# A build that names no web address installs a metainfo without one, which
# AppStream 1.0 warns of (tests/tst_metainfo.sh); nothing else is allowed.
if ! output=$(appstreamcli validate-tree --no-net "$prefix" 2>&1); then
    faults=$(grep -E '^[EW]:' <<<"$output" | grep -v 'url-homepage-missing' || true)
    [ -z "$faults" ] || fail "appstreamcli finds fault with the installed tree: $output"
fi
exit "$failed"
