# Shared by the tools: install the Debian packages a step needs, and build.
# Sourced, not run.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"

# What building and running the editor needs: Qt's translation tools build
# the catalogs (qt6-tools-dev holds their CMake part), and Qt's own German
# catalog comes from qt6-translations-l10n. zlib reads and writes the gzip
# and RZIP containers of save states, libzip the ZIP archives of bsnes's.
EDITOR_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-liberation
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n zlib1g-dev libzip-dev)
# What the tests need besides: a virtual X display driven by keys for the
# real window, the validators of the desktop entry and metainfo, and the MIME
# database, GIO and zstd for typing installed save states and archives, and
# man for the manual page.
TEST_PACKAGES=(xvfb xdotool desktop-file-utils appstream shared-mime-info libglib2.0-bin zstd man-db
    fonts-dejavu-core fonts-noto-core)
# What the test against the real emulators needs besides
# (tests/emulators/tst_emulators.sh): cc65 builds the test cartridge;
# RetroArch with the three bsnes-mercury cores, driven by UDP commands that
# socat sends; Mednafen on a virtual X display driven by keys; gzip to look
# into Mednafen's states. For the emulators built here from pinned sources
# (../shared/emulators): the libretro cores' info files, which RetroArch
# needs to allow states; SDL2 and OpenMP for Mesen 2's core and bsnes;
# libpng for the standalone Snes9x and GTK 3 for the standalone bsnes (both
# named for the 64-bit time on Debian 13); unzip to look into bsnes's archives;
# dbus-run-session gives each RetroArch a session bus of its own; GameMode,
# which RetroArch recommends and asks over D-Bus, is installed so that every
# run proves RetroArch starts where it is.
# For the cores built for 64-bit and 32-bit ARM: qemu-user runs them, and the
# tests' own frontend is built for each with clang and lld against the cross
# C libraries (gcc's cross compilers would conflict with gcc-multilib) and
# Debian's zlib for that processor (":arm64" and ":armhf" are installed
# through multiarch, which need_packages enables).
EMULATOR_PACKAGES=(cc65 retroarch libretro-bsnes-mercury-accuracy libretro-bsnes-mercury-balanced
    libretro-bsnes-mercury-performance mednafen socat xvfb xdotool gzip libretro-core-info libsdl2-2.0-0
    libgomp1 'libpng16-16t64|libpng16-16' libx11-6 libxext6 zlib1g 'libgtk-3-0t64|libgtk-3-0' unzip dbus-daemon
    libgamemode0 gamemode-daemon qemu-user-static clang lld libc6-dev-arm64-cross libc6-dev-armhf-cross
    'libgcc-14-dev-arm64-cross|libgcc-12-dev-arm64-cross' 'libgcc-14-dev-armhf-cross|libgcc-12-dev-armhf-cross'
    zlib1g-dev:arm64 zlib1g-dev:armhf)
# What the benchmarks need besides: Google Benchmark, a virtual X display
# watched by xev for the start-up times, and the C library's locales for the
# start-up in German.
BENCH_PACKAGES=(libbenchmark-dev xvfb x11-utils locales)

# need_check_packages: what the checked builds need besides: the release's
# default clang, then the sanitizer and libFuzzer runtimes of that clang's
# version, and its llvm-symbolizer for readable reports (SYMBOLIZER). Each
# Debian release names them by its own version (14 on Debian 12, 19 on
# Debian 13), which the installed clang tells.
need_check_packages() {
    need_packages clang
    local llvm
    llvm=$(readlink -f "$(command -v clang)")
    llvm=${llvm%/bin/*}
    need_packages "libclang-rt-${llvm##*/llvm-}-dev" "llvm-${llvm##*/llvm-}"
    SYMBOLIZER=$llvm/bin/llvm-symbolizer
}

# What the Windows build needs (tools/build-windows): the mingw-w64 cross
# compiler; the host's Qt tools (the translation tools among them) and
# Debian's Qt sources of the same version, unpacked by dpkg-source; Qt's own
# catalogs; rsvg-convert and icotool for the icon, zip for the package; wixl for the
# installer, and libmsi's Python binding to date it and name it
# (packaging/windows/build-msi); zlib for Windows, linked into the exe, as
# libzip is, built from Debian's sources of the host's libzip-dev's version.
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
    libzip-dev qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    dpkg-dev perl xz-utils librsvg2-bin icoutils zip wixl python3-gi gir1.2-libmsi-1.0)
# What testing it needs besides (tools/run-windows-tests): Wine with its own
# fonts (the Windows UI font and the caption buttons' symbols), the suites'
# fonts for Qt's offscreen platform, on a virtual X
# display driven by keys, ImageMagick for its picture, pefile to read the
# exe's version resource, and msitools to read the installer's tables.
WINE_PACKAGES=(wine wine64 fonts-wine fonts-liberation xvfb xdotool imagemagick python3-pefile msitools)

# What making a release needs besides (tools/make-release): Debian's package
# tools and lintian, git for the source, xz for its tarball; the rest of what
# the Debian build needs comes from debian/control's Build-Depends. diffoscope
# shows what differs when two builds of a release do not match.
RELEASE_PACKAGES=(git xz-utils dpkg-dev debhelper lintian diffoscope-minimal)
# What the portable Linux folder takes from this machine besides the
# editor's own packages (tools/make-portable): Qt's Wayland plugins.
PORTABLE_PACKAGES=(qt6-wayland)
# The processor of the second Debian package the release holds, cross-built
# (need_cross_build_depends): 64-bit ARM, as Raspberry Pi OS runs it.
CROSS_ARCH=arm64

# as_root COMMAND...: runs COMMAND as root: directly when this is root,
# through sudo otherwise. Without sudo it says what to do instead.
# The clock of everything a build dates (archives, the installer): the
# caller's SOURCE_DATE_EPOCH (tools/make-release sets the commit's), else
# HEAD's date, else now. Exported, so the steps a script calls agree.
use_source_date_epoch() {
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
        SOURCE_DATE_EPOCH=$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || date +%s)
    fi
    export SOURCE_DATE_EPOCH
}

# took WHAT: says how long WHAT took since the last call (or since the
# script began), for the README's table of times.
took_since=$SECONDS
took() {
    echo "-- $1: $((SECONDS - took_since)) s"
    took_since=$SECONDS
}

# say_where_it_failed NAME: a command that fails and so ends the script
# (set -e) is named, with its line, before the script exits.
say_where_it_failed() {
    set -E
    # shellcheck disable=SC2064  # the name now, the rest when it fails
    trap "echo \"$1: failed (status \$?) at line \$LINENO: \$BASH_COMMAND\" >&2" ERR
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "This needs root's rights, to run: $*" >&2
        echo "sudo is not installed. Run this as root (for one, after su -), or install sudo" >&2
        echo "as root (apt-get install sudo) and add yourself to the sudo group (adduser $(id -un) sudo)." >&2
        return 1
    fi
}

# source_tarball COMMIT VERSION FILE: the commit's source as a release hands
# it out. git archive dates every entry to the commit; its modes follow
# tar.umask, fixed here rather than taken from whoever's git configuration.
source_tarball() {
    git -C "$ROOT" -c tar.umask=0022 archive --format=tar --prefix="orbandel-editor-$2/" "$1" \
        | xz -T1 -9 >"$3"
}

# Where built things are kept between runs (Qt for Windows, the Debian
# systems, the compiler's cache): where ORBANDEL_CACHE says, or else the
# system's cache for root and the user's own cache for anyone else.
cache_root() {
    if [ -n "${ORBANDEL_CACHE:-}" ]; then
        echo "$ORBANDEL_CACHE"
    elif [ "$(id -u)" -eq 0 ]; then
        echo /var/cache/orbandel-editor
    else
        echo "${XDG_CACHE_HOME:-$HOME/.cache}/orbandel-editor"
    fi
}

# use_compiler_cache [BASE]: later builds compile through ccache, its cache
# kept per Debian release beside the other per-machine caches (or where
# CCACHE_DIR says). Test builds do; a release does only when asked, since it
# shows that it builds from nothing (tools/make-release). Paths under BASE
# (the clone, unless named) are hashed relative to the build folder, so
# that a fresh clone anywhere finds what another clone compiled; an empty
# BASE hashes every path as written. CMake reads the launcher from the
# environment when it first configures a build folder.
use_compiler_cache() {
    need_packages ccache
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
    export CCACHE_DIR=${CCACHE_DIR:-$(cache_root)/ccache-$(. /etc/os-release && echo "$VERSION_CODENAME")}
    export CCACHE_NOHASHDIR=true
    local base=${1-$ROOT}
    if [ -n "$base" ]; then
        export CCACHE_BASEDIR=$base
    else
        unset CCACHE_BASEDIR
    fi
}

# Installs whichever of the named packages are missing; asks the package
# lists for nothing when all are there. "a|b" names a package that the
# releases call by different names (libpng16-16t64 on Debian 13,
# libpng16-16 on Debian 12): any of them installed will do, and otherwise
# the first that apt offers is installed.
need_packages() {
    local missing=() choices=()
    local package name native
    native=$(dpkg --print-architecture)
    for package in "$@"; do
        local found=
        for name in ${package//|/ }; do
            if package_installed "$name" "$native"; then
                found=1
                break
            fi
        done
        if [ -z "$found" ]; then
            case $package in
                *'|'*) choices+=("$package") ;;
                *) missing+=("$package") ;;
            esac
        fi
    done
    [ $((${#missing[@]} + ${#choices[@]})) -eq 0 ] && return 0
    # A package of another architecture (NAME:ARCH) needs that architecture
    # known to dpkg before apt reads the archive's lists.
    local arch
    for package in ${missing[@]+"${missing[@]}"}; do
        [[ $package == *:* ]] || continue
        arch=${package##*:}
        dpkg --print-foreign-architectures | grep -qx "$arch" || as_root dpkg --add-architecture "$arch"
    done
    # Another install may hold the package database for a while; wait for it.
    as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
    # apt-cache's whole answer first, then the candidate in it: a reader
    # that stopped at the candidate would end apt-cache with SIGPIPE, and
    # pipefail would take that for no candidate.
    local policy candidate='Candidate: [^(]'
    for package in ${choices[@]+"${choices[@]}"}; do
        local offered=
        for name in ${package//|/ }; do
            policy=$(apt-cache policy "$name" 2>/dev/null) || policy=
            if [[ $policy =~ $candidate ]]; then
                offered=$name
                break
            fi
        done
        missing+=("${offered:-${package%%|*}}")
    done
    echo "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
        --no-install-recommends "${missing[@]}"
}

# package_installed NAME ARCH: NAME is installed for ARCH, the machine's
# own architecture, or for all. dpkg-query answers with a line for each
# architecture it knows NAME for: a machine that has i386 enabled beside
# amd64 often has a library installed for both, or for i386 alone, which
# does not serve the programs of its own architecture. NAME:OTHER asks for
# the architecture OTHER in place of ARCH.
package_installed() {
    local statuses name=${1%%:*} arch=$2
    [[ $1 != *:* ]] || arch=${1##*:}
    statuses=$(dpkg-query -W -f='${db:Status-Status} ${Architecture}\n' "$name" 2>/dev/null) || return 1
    grep -qx -e "installed $arch" -e "installed all" <<<"$statuses"
}

# need_cross_build_depends DIR ARCH: installs what a build of DIR's Debian
# package for the processor ARCH needs on this machine: Debian's cross
# compilers for it (crossbuild-essential-ARCH, which cannot be installed
# beside gcc-multilib) and, through multiarch, the libraries that
# debian/control names, for ARCH (the nocheck and cross profiles: the tests
# run on the processor they are built for only).
need_cross_build_depends() {
    local dir=$1 arch=$2
    need_packages "crossbuild-essential-$arch"
    (cd "$dir" && dpkg-checkbuilddeps -a "$arch" -Pnocheck,cross >/dev/null 2>&1) && return 0
    dpkg --print-foreign-architectures | grep -qx "$arch" || as_root dpkg --add-architecture "$arch"
    as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
    echo "Installing what a build for $arch needs (apt-get build-dep -a $arch)"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 build-dep -y -qq \
        --no-install-recommends -a "$arch" -Pnocheck,cross "$dir"
}

# cross_build_make_savestate ARCH: the tests' maker of save states
# (tests/make_savestate.cpp) cross-built for the processor ARCH in
# build-ARCH, as the package for it is; its path in CROSS_SAVESTATE.
cross_build_make_savestate() {
    local arch=$1 triplet processor
    triplet=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)
    processor=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)
    need_cross_build_depends "$ROOT" "$arch"
    CROSS_SAVESTATE="$ROOT/build-$arch/tests/make_savestate"
    cmake -S "$ROOT" -B "$ROOT/build-$arch" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$processor" \
        -DCMAKE_C_COMPILER="$triplet-gcc" -DCMAKE_CXX_COMPILER="$triplet-g++" \
        -DPKG_CONFIG_EXECUTABLE="/usr/bin/$triplet-pkg-config" \
        && cmake --build "$ROOT/build-$arch" --target make_savestate
}

# need_build_depends DIR [-PPROFILE]: installs what DIR's debian/control
# names as build dependencies and is missing (for the build profile given).
need_build_depends() {
    local dir=$1 unmet
    shift
    # dpkg-checkbuilddeps fails exactly when something is missing, which is
    # what is asked here, not a failure.
    unmet=$(cd "$dir" && { dpkg-checkbuilddeps "$@" 2>&1 || true; } | sed -n 's/.*Unmet build dependencies: //p')
    [ -n "$unmet" ] || return 0
    # Names only: the versions Debian 12 ships satisfy every bound.
    local names
    read -r -a names <<<"$(echo "$unmet" | sed -E 's/\([^)]*\)//g; s/<[^>]*>//g; s/\|[^ ]*//g')"
    need_packages "${names[@]}"
}

# configure_in DIR TYPE [CMAKE ARGUMENTS...]: configures a build in DIR.
configure_in() {
    local dir=$1 type=$2
    shift 2
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
}

# build_in DIR TYPE [CMAKE ARGUMENTS...]: configures and builds everything
# into DIR, two compilers at a time (the machines this runs on have two cores).
build_in() {
    configure_in "$@"
    cmake --build "$1" --parallel 2
}

build() {
    build_in "$BUILD" RelWithDebInfo "$@"
}

# The editor alone, in the same build folder, without its tests.
build_editor() {
    configure_in "$BUILD" RelWithDebInfo
    cmake --build "$BUILD" --parallel 2 --target orbandel-editor
}
