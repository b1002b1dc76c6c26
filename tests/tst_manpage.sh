#!/usr/bin/env bash
# The manual page as man renders it: groff's warnings (an unknown macro or
# request, a table tbl cannot read, a line that cannot be broken) must be none.
#
#   tests/tst_manpage.sh PAGE
set -euo pipefail

page=$1
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    echo "man --warnings on $page:" >&2
    echo "$warnings" >&2
    exit 1
fi
