#!/usr/bin/env bash
# The Debian package as a person's machine meets it: installed by apt, then
# used as a desktop does (the file type GIO gives save states and archives,
# the program it picks for them, the installed program in a real window, the
# manual page), then purged, after which neither the program nor the file
# type may be left. Debian's triggers, not scripts of the package, refresh
# the MIME, desktop and manual caches; this is where that is seen to work.
#
#   tests/tst_package.sh DEB MAKE_SAVESTATE     (as root: it installs and purges)
#
# MAKE_SAVESTATE (tests/make_savestate.cpp) makes save states as the suites do.
set -euo pipefail
export LC_ALL=C.UTF-8

deb=$(realpath "${1:?usage: $0 DEB MAKE_SAVESTATE}")
make_savestate=$(realpath "${2:?usage: $0 DEB MAKE_SAVESTATE}")
package=orbandel-editor
id=org.example.OrbandelEditor
type=application/x-zsnes-savestate
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -ne 0 ]; then
    echo "FAIL: $0 installs and purges a package: run it as root" >&2
    exit 1
fi
if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ]; then
    echo "FAIL: $package is installed already; this test would purge it. Purge it first: apt-get purge $package" >&2
    exit 1
fi
for tool in gio zstd man; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (libglib2.0-bin, zstd, man-db)" >&2; exit 1; }
done

work=$(mktemp -d)
chmod 755 "$work"
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -o Dpkg::Use-Pty=0 -y -qq "$@"
}
cleanup() {
    if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ]; then
        apt_get purge "$package" >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}
# A desktop user's own settings and data stay out of it: GIO reads only the
# system's MIME database and desktop entries.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_DATA_DIRS=/usr/local/share:/usr/share
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
content_type() {
    gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}

mkdir "$work/files"
printf 'Notes kept beside the save states.\n' > "$work/notes.txt"
zstd -q "$work/notes.txt" -o "$work/files/notes.zst"

echo "== apt-get install $deb"
apt_get install "$deb" || { echo "FAIL: apt-get could not install $deb" >&2; exit 1; }
# Made once the package is in: MAKE_SAVESTATE may have been built elsewhere,
# and uses the Qt the package brings.
"$make_savestate" "$work/files/renamed.bin"

[ -x /usr/bin/orbandel-editor ] || fail "/usr/bin/orbandel-editor is not there"
[ "$(content_type "$work/files/renamed.bin")" = "$type" ] \
    || fail "a save state named .bin is $(content_type "$work/files/renamed.bin"), not $type"
[ "$(content_type "$work/files/notes.zst")" = application/zstd ] \
    || fail "a zstd archive named .zst is $(content_type "$work/files/notes.zst"), not application/zstd"
default=$(gio mime "$type" | sed -n 's/^Default application for .*: //p')
[ "$default" = "$id.desktop" ] || fail "gio names \"$default\" as the default for $type, not $id.desktop"
page=$(man -w "$package" 2>/dev/null) || page=
[ "$page" = "/usr/share/man/man1/$package.1.gz" ] || fail "man -w $package finds \"$page\""
[ -f "/usr/share/doc/$package/copyright" ] || fail "the package has no copyright file"

# The installed program in a real window: a file picked in the dialog, then
# one named on the command line; typed numbers, Ctrl+S, and the bytes.
echo "== The installed program under Xvfb"
"$here/tst_desktop.sh" /usr/bin/orbandel-editor "$make_savestate" || fail "the installed program failed in a real window"

echo "== apt-get purge $package"
apt_get purge "$package" || fail "apt-get could not purge $package"
for path in /usr/bin/orbandel-editor "/usr/share/applications/$id.desktop" \
    "/usr/share/mime/packages/$id.xml" "/usr/share/man/man1/$package.1.gz" "/usr/share/doc/$package"; do
    [ ! -e "$path" ] || fail "$path is left after the purge"
done
left=$(content_type "$work/files/renamed.bin")
[ "$left" != "$type" ] || fail "GIO still knows $type after the purge"
grep -q "$id" <<<"$(gio mime "$type" 2>/dev/null)" && fail "gio still names the editor for $type after the purge"

[ "$failed" -eq 0 ] && echo "The package installs, works and purges cleanly"
exit "$failed"
