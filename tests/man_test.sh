#!/usr/bin/env bash
# A manual page must pass mandoc's lint and format under groff, for Linux and for the Windows
# ZIP (-rwindows=1), without a single warning or style message. groff's UTF-8 device knows the
# code page 437 characters the pages show, which its ASCII one has no glyph for.
# Usage: man_test.sh PAGE
set -euo pipefail
page=$1
failed=0
missing=()
# Any output of a checker is a finding; mandoc also exits non-zero on its own.
check() {
    local out
    out=$("$@" 2>&1) || true
    if [ -n "$out" ]; then
        printf '%s\n' "$out"
        failed=1
    fi
}
if command -v mandoc >/dev/null; then
    check mandoc -T lint "$page"
else
    missing+=(mandoc)
fi
if command -v groff >/dev/null; then
    check groff -man -Tutf8 -ww -z "$page"
    check groff -man -Tutf8 -ww -z -rwindows=1 "$page"
else
    missing+=(groff)
fi
[ "$failed" = 0 ] || exit 1
if [ "${#missing[@]}" -gt 0 ]; then
    echo "${missing[*]} not installed: $page is not checked by it"
    exit 77
fi
