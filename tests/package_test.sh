#!/usr/bin/env bash
# The Debian package: cpack makes tarvick_<version>_<arch>.deb, it holds exactly the programs,
# the manual pages and the examples, and its programs run once unpacked: a setup and a first
# daily run in a scratch board, and ascview on the bulletin that run wrote.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
if ! command -v dpkg-deb >/dev/null || ! command -v dpkg >/dev/null; then
    echo "dpkg-deb is not installed: the package is not checked"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$@"
    exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack failed"
fi
deb=$work/out/tarvick_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$work/out")"

expected='./usr/bin/ascview
./usr/bin/kestrin
./usr/bin/tarvick
./usr/share/doc/tarvick/README.md
./usr/share/doc/tarvick/examples/crontab
./usr/share/doc/tarvick/examples/tarvick.service
./usr/share/doc/tarvick/examples/tarvick.timer
./usr/share/man/man1/ascview.1
./usr/share/man/man1/kestrin.1
./usr/share/man/man1/tarvick.1'
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
if [ "$files" != "$expected" ]; then
    diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$files") || true
    fail "the package holds other files than expected"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
[ "$("$bin/ascview" --version)" = "ascview $version" ] || fail "ascview --version is wrong"

# A setup from empty input stores an empty log directory, so the first run looks for the log
# of the setup day in the board's directory itself.
board=$work/board
mkdir "$board"
(cd "$board" && "$bin/kestrin" </dev/null >/dev/null) || fail "kestrin failed"
[ -f "$board/tarvick.cfg" ] && [ ! -s "$board/tarvick.cfg" ] || fail "tarvick.cfg is not empty"
log=$(head -c 10 "$board/date.now")
: >"$board/$log"
(cd "$board" && "$bin/tarvick" >/dev/null) || fail "tarvick failed"
shown=$("$bin/ascview" --plain --board Nightowl "$board/connect.asc" | head -n 1)
[ "$shown" = "Nightowl's Connect Speeds" ] || fail "ascview shows '$shown'"
