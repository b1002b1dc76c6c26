#!/usr/bin/env bash
# The metainfo as software centres read it, as a build installs it:
#   - with a web address (ORBANDEL_HOMEPAGE): appstreamcli finds no fault, and
#     the screenshot it names is docs/' own, at that picture's size;
#   - without one, as the project builds by default: the one complaint
#     allowed is AppStream 1.0's warning that no homepage is named.
#
#   tests/tst_metainfo.sh CMAKE SOURCE-DIR APP-ID WORK-DIR
set -euo pipefail
cmake=$1 source=$2 id=$3 work=$4
failed=0
fail() { echo "FAIL: $*"; failed=1; }
mkdir -p "$work"

homepage=https://orbandel-editor.invalid/
"$cmake" -DSOURCE="$source/data/$id.metainfo.xml" -DOUTPUT="$work/with-homepage.xml" \
    -DHOMEPAGE="$homepage" -DSCREENSHOT="$source/docs/screenshot.png" -P "$source/cmake/metainfo.cmake"
appstreamcli validate --no-net "$work/with-homepage.xml" || fail "appstreamcli finds fault with the metainfo of a build with a web address"
grep -q "<url type=\"homepage\">$homepage</url>" "$work/with-homepage.xml" || fail "no homepage in the metainfo"
image=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\([^<]*\)</image>.*|\1x\2 \3|p' "$work/with-homepage.xml")
size=${image%% *} url=${image#* }
[ "${url%/*}/" = "$homepage" ] || fail "the screenshot's address $url is not beside the web address"
png="$source/docs/${url##*/}"
if [ -f "$png" ]; then
    real=$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$size" = "$real" ] || fail "the metainfo gives the screenshot $size pixels; docs/${url##*/} has $real"
else
    fail "the metainfo names a screenshot docs/ does not have: $url"
fi

if ! output=$(appstreamcli validate --no-net "$source/data/$id.metainfo.xml" 2>&1); then
    faults=$(grep -E '^[EW]:' <<<"$output" | grep -v 'url-homepage-missing' || true)
    [ -z "$faults" ] || fail "appstreamcli finds fault with the metainfo of a build without a web address: $output"
fi
if grep -q '<url\|<screenshot' "$source/data/$id.metainfo.xml"; then
    fail "the metainfo in data/ names an address the build did not give"
fi
exit "$failed"
