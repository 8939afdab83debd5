#!/usr/bin/env bash
# A manual page must format without a single warning.
# Usage: man_test.sh PAGE
set -euo pipefail
if ! command -v groff >/dev/null; then
    echo "groff is not installed: $1 is not checked"
    exit 77
fi
warnings=$(groff -man -Tutf8 -ww -z "$1" 2>&1)
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings"
    exit 1
fi
