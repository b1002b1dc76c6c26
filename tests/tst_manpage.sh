#!/usr/bin/env bash
# The manual page as man renders it: groff's warnings (a bad request, a
# table tbl cannot read, a line that does not fit) must be none.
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
# A page whose tables were not run through tbl shows their format lines as text.
if LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | grep -q -E '^ +l +l\.'; then
    echo "$page shows a table's format line: its first line must ask for tbl" >&2
    exit 1
fi
