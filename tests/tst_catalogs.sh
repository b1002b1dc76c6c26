#!/usr/bin/env bash
# The translation catalogs are complete and current: lupdate, run over the
# sources as the update_translations target runs it, leaves each catalog as
# it is, with no unfinished entry and none left over from a text that is
# gone. After changing a text, build update_translations and translate.
#
#   tests/tst_catalogs.sh LUPDATE TRANSLATIONS_DIR SOURCE_DIR [LUPDATE OPTIONS...]
set -euo pipefail

lupdate=$1 translations=$2 sources=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# The options of each catalog besides the shared ones (translations/CMakeLists.txt).
check() {
    local name=$1
    shift
    cp "$translations/$name" "$work/$name"
    "$lupdate" "$@" "$sources" -ts "$work/$name" >"$work/lupdate.log" 2>&1 || {
        cat "$work/lupdate.log" >&2
        fail "lupdate failed on $name"
        return
    }
    local unfinished vanished
    unfinished=$(grep -c 'type="unfinished"' "$work/$name" || true)
    vanished=$(grep -c -E 'type="(vanished|obsolete)"' "$work/$name" || true)
    [ "$unfinished" -eq 0 ] || fail "$name has $unfinished unfinished entries"
    [ "$vanished" -eq 0 ] || fail "$name keeps $vanished entries of texts that are gone"
    if ! diff -u "$translations/$name" "$work/$name" >&2; then
        fail "$name is not as lupdate keeps it (build update_translations)"
    fi
    [ "$failed" -ne 0 ] || echo "ok: $name"
}

check orbandel_de.ts "$@" -target-language de
check orbandel_en.ts "$@" -target-language en -pluralonly
exit "$failed"
