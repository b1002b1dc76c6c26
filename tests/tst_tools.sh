#!/usr/bin/env bash
# The tools a newcomer runs first, each with stand-ins for what it would
# otherwise install, build or ask for:
#   - as_root, for a user who is not root, on a system without sudo: it says
#     what to do instead, and fails;
#   - the cache folder: root's in /var/cache, anyone else's in their own
#     cache folder, ORBANDEL_CACHE's for both, and taken from one place;
#   - tools/run-editor builds the editor alone and hands it its arguments;
#   - each Debian release's packages: a package named differently by the
#     releases, and the sanitizer runtime of the installed clang's version;
#   - packages installed for two architectures (amd64 and i386), or for i386
#     alone, and apt-cache's answers read whole, under pipefail;
#   - the release's build dependencies, when some are missing, are installed
#     and the script goes on (dpkg-checkbuilddeps fails then, under pipefail);
#   - the test against the real emulators in a clone without
#     ../shared/emulators: what needs it is skipped with the reason, but
#     not under CI=true;
#   - CI runs the README's one command for every test, and nothing else.
#
#   tests/tst_tools.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The cache folder's own choice is tested here; the caller's is no input.
unset ORBANDEL_CACHE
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
check "root keeps Qt and libzip for Windows in /var/cache" \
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
check "ORBANDEL_CACHE names another, for root and a user alike" \
    [ "$(ORBANDEL_CACHE=/elsewhere bash -c '
        source "$1/tools/common.sh"
        id() { if [ "$1" = -u ]; then echo 0; else command id "$@"; fi; }
        cache_root' x "$root"),$(ORBANDEL_CACHE=/elsewhere XDG_CACHE_HOME=/somewhere as_user cache_root)" \
        = /elsewhere,/elsewhere ]
# The compiler's cache, Qt for Windows, the Debian systems and the release's
# build folder all follow it: no tool reads the variable but cache_root.
check "every tool takes its cache folder from cache_root" \
    eval '[ "$(grep -rlE "[$]\{?ORBANDEL_CACHE" "$root/tools")" = "$root/tools/common.sh" ]'

# Stand-ins for Debian's package tools. dpkg-query knows what
# installed.txt holds (NAME:ARCH lines) and prints its format for each
# architecture of a name, as the real one does; dpkg's own architecture is
# amd64. apt-cache offers what is in offered.txt, and goes on with a long
# version table, as the real one answers for a package with many versions:
# a reader that stops at the candidate ends it with SIGPIPE. apt-get notes
# what it is asked to do, dpkg-checkbuilddeps reports unmet.txt and fails,
# as the real one does when something is missing.
mkdir "$work/apt"
cat >"$work/apt/dpkg-query" <<'STUB'
#!/usr/bin/env bash
format=${2#-f=} found=
while IFS=: read -r name arch; do
    [ "$3" = "$name" ] || [ "$3" = "$name:$arch" ] || continue
    found=1
    line=${format//'${db:Status-Status}'/installed}
    printf '%b' "${line//'${Architecture}'/$arch}"
done <"${0%/*}/../installed.txt"
[ -n "$found" ] || { echo "dpkg-query: no packages found matching $3" >&2; exit 1; }
STUB
cat >"$work/apt/dpkg" <<'STUB'
#!/bin/sh
[ "$1" = --print-architecture ] && echo amd64
STUB
cat >"$work/apt/apt-cache" <<'STUB'
#!/bin/sh
echo "$2:"
echo "  Installed: (none)"
if grep -qx "$2" "${0%/*}/../offered.txt"; then echo "  Candidate: 1.0-1"; else echo "  Candidate: (none)"; fi
echo "  Version table:"
seq -f '     1.0-%g 500' 20000
STUB
cat >"$work/apt/apt-get" <<STUB
#!/bin/sh
echo "apt-get \$*" >>"$work/apt.log"
STUB
cat >"$work/apt/dpkg-checkbuilddeps" <<STUB
#!/bin/sh
echo "dpkg-checkbuilddeps: error: Unmet build dependencies: \$(cat "$work/unmet.txt")" >&2
exit 1
STUB
ln -s "$work/llvm-19/bin/clang" "$work/apt/clang"
mkdir -p "$work/llvm-19/bin"
printf '#!/bin/sh\n' >"$work/llvm-19/bin/clang"
chmod +x "$work/apt/"* "$work/llvm-19/bin/clang"

# tools/run-editor in a copy of the tools, with the editor's packages
# installed, a cmake that notes how it is called, and an editor that notes
# its arguments.
mkdir -p "$work/clone/build/src/window" "$work/bin"
cp -r "$root/tools" "$work/clone/"
bash -c 'source "$1/tools/common.sh" && printf "%s:amd64\n" "${EDITOR_PACKAGES[@]}"' x "$root" >"$work/installed.txt"
cat >"$work/bin/cmake" <<STUB
#!/bin/sh
echo "cmake \$*" >>"$work/cmake.log"
STUB
cat >"$work/clone/build/src/window/orbandel-editor" <<STUB
#!/bin/sh
for argument in "\$@"; do echo "\$argument"; done >"$work/arguments"
STUB
chmod +x "$work/bin/"* "$work/clone/build/src/window/orbandel-editor"
rm -f "$work/apt.log"
PATH="$work/bin:$work/apt:$PATH" "$work/clone/tools/run-editor" slot.zst "level 2.zs1" >"$work/out" 2>&1
check "tools/run-editor hands the editor its arguments" \
    [ "$(cat "$work/arguments" 2>/dev/null)" = "$(printf 'slot.zst\nlevel 2.zs1')" ]
check "tools/run-editor builds the editor alone: $(grep -- --build "$work/cmake.log")" \
    [ "$(grep -- --build "$work/cmake.log")" = "cmake --build $work/clone/build --parallel 2 --target orbandel-editor" ]
check "tools/run-editor installs nothing when the editor's packages are there" [ ! -e "$work/apt.log" ]

as_packager() { # as_packager CODE [ARGUMENT...]: CODE as root, with the stand-ins ($3 the first ARGUMENT)
    PATH="$work/apt:$PATH" bash -c '
        set -euo pipefail
        source "$1/tools/common.sh"
        id() { if [ "$1" = -u ]; then echo 0; else command id "$@"; fi; }
        eval "$2"' as_packager "$root" "$@" >"$work/out" 2>&1
}
installed_by() { # the packages the last run installed, one line
    sed -n 's/.*--no-install-recommends //p' "$work/apt.log" 2>/dev/null | tr '\n' ' ' | sed 's/ $//'
}

# need_packages: what is installed (NAME:ARCH), what apt offers, the
# packages asked for, and what is installed then ("nothing": apt is not
# even asked).
while IFS=';' read -r what installed offered packages expected; do
    tr ' ' '\n' <<<"$installed" >"$work/installed.txt"
    tr ' ' '\n' <<<"$offered" >"$work/offered.txt"
    rm -f "$work/apt.log"
    status=0
    # shellcheck disable=SC2016  # $3 is as_packager's
    as_packager 'need_packages $3' "$packages" || status=$?
    actual=$(installed_by)
    [ -e "$work/apt.log" ] || actual=nothing
    check "$what: need_packages $packages installs $expected (installs: $actual, status $status)" \
        [ "$actual, status $status" = "$expected, status 0" ]
done <<'ROWS'
Debian 13;;libpng16-16t64;libpng16-16t64|libpng16-16;libpng16-16t64
Debian 12;;libpng16-16;libpng16-16t64|libpng16-16;libpng16-16
neither name offered;;;libpng16-16t64|libpng16-16;libpng16-16t64
installed by its second name;libpng16-16:amd64;libpng16-16;libpng16-16t64|libpng16-16;nothing
installed for amd64 and i386;libpng16-16:amd64 libpng16-16:i386 zlib1g:amd64 zlib1g:i386 libx11-6:amd64 libx11-6:i386;libpng16-16;libpng16-16t64|libpng16-16 zlib1g libx11-6;nothing
installed for i386 alone;libpng16-16:i386 zlib1g:i386 libx11-6:amd64;libpng16-16;libpng16-16t64|libpng16-16 zlib1g libx11-6;zlib1g libpng16-16
installed for all architectures;fonts-liberation:all;;fonts-liberation;nothing
ROWS

echo clang:amd64 >"$work/installed.txt"
rm -f "$work/apt.log"
as_packager 'need_check_packages && echo "symbolizer $SYMBOLIZER"' || true
check "clang 19 brings the sanitizer runtime and symbolizer of version 19 (installed: $(installed_by))" \
    [ "$(installed_by)" = "libclang-rt-19-dev llvm-19" ]
check "and the symbolizer is clang 19's" grep -qx "symbolizer $work/llvm-19/bin/llvm-symbolizer" "$work/out"

# The release's first step on a machine without the tests' fonts: the
# dependency is installed and the step goes on.
: >"$work/installed.txt"
rm -f "$work/apt.log"
echo 'fonts-noto-core (>= 20201225) xvfb' >"$work/unmet.txt"
status=0
as_packager 'need_build_depends "$1" && echo "went on"' || status=$?
check "missing build dependencies are installed: $(installed_by)" \
    [ "$(installed_by)" = "fonts-noto-core xvfb" ]
check "and the step goes on (status $status)" grep -qx "went on" "$work/out"

# A script that fails under say_where_it_failed names the command and line.
status=0
as_packager 'say_where_it_failed demo; false' || status=$?
check "a failing step is named: $(cat "$work/out")" grep -q "^demo: failed (status 1) at line .*: false" "$work/out"
check "and the script fails" [ "$status" -ne 0 ]

# The test against the real emulators where ../shared/emulators is empty,
# asked for two configurations that need a file from there (so no emulator
# starts): each is skipped with a line naming its file, the second after the
# first, and CTest is told (77). Under CI=true the same lines, then a failure.
mkdir "$work/no-emulators"
emulators() { # emulators [VARIABLE=VALUE...]: the run's status; its output in $work/out
    local status=0
    env -u CI "$@" SHARED_EMULATORS="$work/no-emulators" UNPACK_SAVESTATE=/bin/true \
        "$root/tests/emulators/tst_emulators.sh" /bin/true snes9x-plain mesen2 >"$work/out" 2>&1 || status=$?
    echo "$status"
}
skip_lines() {
    grep -q "^SKIP: snes9x-plain: $work/no-emulators/snes9x is missing" "$work/out" \
        && grep -q "^SKIP: mesen2: $work/no-emulators/MesenCore.so is missing" "$work/out"
}
status=$(emulators)
check "emulators missing from the shared folder: status 77, CTest's skip (status $status)" [ "$status" -eq 77 ]
check "and a SKIP line names each missing file: $(grep -c '^SKIP' "$work/out") lines" skip_lines
status=$(emulators CI=true)
check "under CI=true the same skips fail the run (status $status)" [ "$status" -eq 1 ]
check "and still name each missing file: $(grep -c '^SKIP' "$work/out") lines" skip_lines
check "and say why it failed" grep -q "^FAIL: CI=true, where every configuration must run: 2 were skipped" "$work/out"

# The README's command for every test: the one line of the block after
# "Build and run every test"; .ci/run's one command besides cd and set.
readme_command=$(awk '/^Build and run every test/ { seen = 1 } seen && /^```sh/ { inside = 1; next }
    inside && /^```/ { exit } inside { print }' "$root/README.md")
ci_command=$(grep -v -e '^#' -e '^set ' -e '^cd ' -e '^$' "$root/.ci/run")
check "the README gives one command for every test: $readme_command" [ "$(wc -l <<<"$readme_command")" -eq 1 ]
check ".ci/run runs it and nothing else: $ci_command" [ "$ci_command" = "exec $readme_command" ]
check "and it is there to run" [ -x "$root/${readme_command#./}" ]

exit "$failed"
