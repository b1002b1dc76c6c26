#!/usr/bin/env bash
# The tools' package steps on a Debian machine with a second architecture:
# i386 enabled beside amd64, as Steam, 32-bit Wine and older emulators set
# it up, and libraries installed for both. tools/run-tests --packages-only
# and tools/make-release --dependencies-only --skip-tests must install
# nothing that is there already, and fail on nothing.
#
#   tests/tst_multiarch.sh     (as root, in a system made to be thrown away:
#                               it enables i386 and installs)
#
# tools/run-release-tests runs it in a fresh Debian 12 system
# (tools/debian-system --fresh bookworm), once tools/make-release
# --dependencies-only has installed there what the release needs.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    echo "FAIL: $0 enables i386 and installs packages: run it as root, in a system made for it" >&2
    exit 1
fi
started=$SECONDS
failed=0
fail() { echo "FAIL: $*"; failed=1; }
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -o Dpkg::Use-Pty=0 -y -qq "$@"
}
# installs LOG: the packages a step's LOG says it installs, on one line.
installs() {
    sed -n 's/^Installing: //p' "$1" | tr '\n' ' '
}

# The libraries the emulators need (EMULATOR_PACKAGES) that such machines
# hold for i386 too; dpkg-query prints a state for each architecture (arm64
# is enabled too by then, for the release's arm64 package: some of them are
# installed for it as well).
both=(libpng16-16 zlib1g libx11-6 libxext6)
dpkg --add-architecture i386
apt_get update
apt_get install --no-install-recommends "${both[@]}" "${both[@]/%/:i386}" >"$log/setup" 2>&1 \
    || { tail -n 30 "$log/setup"; fail "the i386 libraries do not install"; exit 1; }
for name in "${both[@]}"; do
    states=$(dpkg-query -W -f='${db:Status-Status} ${Architecture}\n' "$name" 2>&1 | LC_ALL=C sort | tr '\n' ' ') || true
    [[ " $states" == *" installed amd64 "* && " $states" == *" installed i386 "* ]] \
        || fail "$name is not installed for both amd64 and i386: $states"
done
[ "$failed" -eq 0 ] || exit 1
echo "i386 enabled; installed for amd64 and i386: ${both[*]}"

# run_step STEP...: runs STEP, and sets installed to the packages it said
# it installs; fails with its log's end when the step fails.
run_step() {
    installed=
    if ! "$@" >"$log/step" 2>&1; then
        tail -n 30 "$log/step"
        fail "$* fails with i386 enabled"
        return 1
    fi
    installed=$(installs "$log/step")
    echo "$*: installed ${installed:-nothing}"
}

# The suites' packages are not there yet: the first run installs them, and
# none of the libraries that are.
if run_step tools/run-tests --packages-only; then
    for library in "${both[@]}"; do
        [[ " $installed " != *" $library "* ]] || fail "tools/run-tests installs $library, which is installed"
    done
fi
# Then everything is there, for either step.
if run_step tools/run-tests --packages-only; then
    [ -z "$installed" ] || fail "tools/run-tests, run again, installs $installed"
fi
if run_step tools/make-release --dependencies-only --skip-tests; then
    [ -z "$installed" ] || fail "tools/make-release --dependencies-only, run after it, installs $installed"
fi

[ "$failed" -eq 0 ] || exit 1
echo "With i386 enabled the package steps install nothing that is there ($((SECONDS - started)) s)"
