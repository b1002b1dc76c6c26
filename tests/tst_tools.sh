#!/usr/bin/env bash
# The tools a newcomer runs first, each with stand-ins for what it would
# otherwise install, build or ask for:
#   - as_root, for a user who is not root, on a system without sudo: it says
#     what to do instead, and fails;
#   - the cache of Qt for Windows: root's in /var/cache, anyone else's in
#     their own cache folder;
#   - tools/run-editor builds the editor alone and hands it its arguments.
#
#   tests/tst_tools.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() { # check WHAT CONDITION...
    local what=$1
    shift
    if "$@"; then
        echo "PASS: $what"
    else
        echo "FAIL: $what"
        failed=1
    fi
}

# In a shell of its own where `id -u` says a user who is not root and PATH
# holds no sudo.
as_user() {
    bash -c '
        source "$1/tools/common.sh"
        id() { if [ "$1" = -u ]; then echo 1000; else command id "$@"; fi; }
        shift
        "$@"' as_user "$root" "$@"
}

mkdir "$work/nosudo"
for tool in bash env cat dirname id; do ln -s "$(command -v "$tool")" "$work/nosudo/$tool"; done
status=0
PATH="$work/nosudo" as_user as_root true >"$work/out" 2>&1 || status=$?
message=$(cat "$work/out")
check "as_root without sudo fails" [ "$status" -ne 0 ]
check "as_root without sudo says to run as root or to install sudo: $message" \
    grep -q "sudo is not installed. Run this as root" "$work/out"
check "as_root without sudo tries no sudo" eval '! grep -q "command not found" "$work/out"'

# Root as `id -u` says it, whoever runs the test.
check "root keeps Qt for Windows in /var/cache" \
    [ "$(bash -c '
        source "$1/tools/common.sh"
        id() { if [ "$1" = -u ]; then echo 0; else command id "$@"; fi; }
        cache_root' x "$root")" = /var/cache/orbandel-editor ]
check "a user keeps it in XDG_CACHE_HOME" \
    [ "$(XDG_CACHE_HOME=/somewhere as_user cache_root)" = /somewhere/orbandel-editor ]
check "a user without XDG_CACHE_HOME keeps it in ~/.cache" \
    [ "$(env -u XDG_CACHE_HOME HOME=/home/someone bash -c '
        source "$1/tools/common.sh"
        id() { echo 1000; }
        cache_root' x "$root")" = /home/someone/.cache/orbandel-editor ]
check "tools/build-windows takes its cache from there" grep -q 'QT_CACHE_ROOT=${ORBANDEL_CACHE:-$(cache_root)}' \
    "$root/tools/build-windows"

# tools/run-editor in a copy of the tools, with every package there, a cmake
# that notes how it is called, and an editor that notes its arguments.
mkdir -p "$work/clone/build/src/window" "$work/bin"
cp -r "$root/tools" "$work/clone/"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
printf installed
STUB
cat >"$work/bin/cmake" <<STUB
#!/bin/sh
echo "cmake \$*" >>"$work/cmake.log"
STUB
cat >"$work/clone/build/src/window/orbandel-editor" <<STUB
#!/bin/sh
for argument in "\$@"; do echo "\$argument"; done >"$work/arguments"
STUB
chmod +x "$work/bin/"* "$work/clone/build/src/window/orbandel-editor"
PATH="$work/bin:$PATH" "$work/clone/tools/run-editor" slot.zst "level 2.zs1" >"$work/out" 2>&1
check "tools/run-editor hands the editor its arguments" \
    [ "$(cat "$work/arguments" 2>/dev/null)" = "$(printf 'slot.zst\nlevel 2.zs1')" ]
check "tools/run-editor builds the editor alone: $(grep -- --build "$work/cmake.log")" \
    [ "$(grep -- --build "$work/cmake.log")" = "cmake --build $work/clone/build --parallel 2 --target orbandel-editor" ]
exit "$failed"
