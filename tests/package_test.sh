#!/usr/bin/env bash
# The Debian package: cpack makes tarvick_<version>_<arch>.deb for the build tree's machine, it
# holds exactly the programs, the manual pages and the examples, it depends on the package of
# every library its programs need, and its programs run once unpacked (through the emulator
# of a cross build): a setup and a first daily run in a scratch board, ascview on the
# bulletin that run wrote, and tarvick-report on that board and on the example log.
# The package also carries the licence as a machine-readable copyright file, and lintian finds
# no error and no warning in it.
# A static build's package needs no library, and says why to lintian; the armhf one runs on
# the ARMv6 of the first Raspberry Pis.
# Usage: package_test.sh BUILD_DIR VERSION SOURCE_DIR PROGRAM...
set -euo pipefail
build=$1
version=$2
source=$3
shift 3
programs=("$@")
if ! command -v dpkg-deb >/dev/null || ! command -v dpkg >/dev/null; then
    echo "dpkg-deb is not installed: the package is not checked"
    exit 77
fi
. "$(dirname "$0")/script_lib.sh"

config=$build/CPackConfig.cmake
cpack_into "$work/out" "$config" DEB
arch=$(cpack_setting "$config" CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
arch=${arch:-$(dpkg --print-architecture)}
release=$(cpack_setting "$config" CPACK_DEBIAN_PACKAGE_RELEASE)
deb=$work/out/tarvick_${version}-${release}_${arch}.deb
expect_packed "$deb"

static=no
[ "$(cpack_setting "$config" CPACK_TARVICK_STATIC)" = ON ] && static=yes
expected=$(
    for p in "${programs[@]}"; do
        echo "./usr/bin/$p"
        echo "./usr/share/man/man1/$p.1.gz"
    done
    printf './usr/share/doc/tarvick/%s\n' README.md changelog.Debian.gz changelog.gz copyright \
        examples/122494.log examples/crontab examples/tarvick.service examples/tarvick.timer
    echo ./usr/share/man/man5/tarvick-log.5.gz
    [ "$static" = no ] || echo ./usr/share/lintian/overrides/tarvick
)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }')
expect_listing "the package" "$expected" "$files"

[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "the package is not for $arch"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-$release" ] || fail "the package is not $version-$release"

# Every library a program needs is named in Depends, libc6 no older than the newest glibc
# version node a program asks for.
depends=$(dpkg-deb -f "$deb" Depends)
objdump=$(sed -n 's/^CMAKE_OBJDUMP:FILEPATH=//p' "$build/CMakeCache.txt")
for p in "${programs[@]}"; do
    dump=$("${objdump:-objdump}" -p "$build/$p")
    for lib in $(awk '$1 == "NEEDED" { print $2 }' <<<"$dump"); do
        case $lib in
        libc.so.6) package=libc6 ;;
        libstdc++.so.6) package=libstdc++6 ;;
        libgcc_s.so.1) package=libgcc-s1 ;;
        libm.so.6) continue ;; # part of libc6
        *) fail "$p needs $lib, which no dependency is known for" ;;
        esac
        [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
            fail "Depends ($depends) lacks $package for $p"
    done
    glibc=$(grep -o 'GLIBC_[0-9][0-9.]*' <<<"$dump" | sed 's/GLIBC_//' | sort -V | tail -n 1 || true)
    have=$(grep -o 'libc6 (>= [^)]*)' <<<"$depends" | sed 's/libc6 (>= \(.*\))/\1/' || true)
    [ -z "$glibc" ] || dpkg --compare-versions "${have:-0}" ge "$glibc" ||
        fail "$p needs glibc $glibc, Depends has ${have:-none}"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
doc=$root/usr/share/doc/tarvick
bin=$root/usr/bin

if [ "$static" = yes ]; then
    [ -z "$depends" ] || fail "a static package depends on $depends"
    for p in "${programs[@]}"; do
        ! "${objdump:-objdump}" -p "$bin/$p" | grep -q NEEDED || fail "$p needs a shared library"
        grep -qx "tarvick: statically-linked-binary \[usr/bin/$p\]" \
            "$root/usr/share/lintian/overrides/tarvick" || fail "no lintian override for $p"
    done
    grep -q '^# .*Raspberry Pi' "$root/usr/share/lintian/overrides/tarvick" ||
        fail "the lintian overrides do not say why the programs are static"
fi
# Every 32-bit Raspberry Pi has at least an ARMv6 without Thumb-2, as the Pi 1 and Zero.
if [ "$arch" = armhf ]; then
    for p in "${programs[@]}"; do
        attrs=$(readelf -A "$bin/$p")
        cpu=$(sed -n 's/^ *Tag_CPU_arch: //p' <<<"$attrs")
        case $cpu in
        v4 | v4T | v5T | v5TE | v5TEJ | v6 | v6KZ | v6K) ;;
        *) fail "$p is built for $cpu, which the ARMv6 Pis cannot run" ;;
        esac
        ! grep -q 'Tag_THUMB_ISA_use: Thumb-2' <<<"$attrs" || fail "$p holds Thumb-2 code"
    done
fi

# The licence: the copyright line and the text of LICENSE, in the copyright file's own form.
copyright=$doc/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" "$copyright" ||
    fail "the copyright file lacks the copyright line of LICENSE"
licence=$(sed -n '/^Copyright (c) /,$p' "$source/LICENSE" | tail -n +3)
shipped=$(sed -n '/^License: ISC$/,$p' "$copyright" | tail -n +2 | sed 's/^ \.$//; s/^ //')
[ "$licence" = "$shipped" ] || fail "the copyright file does not hold the licence of LICENSE"
# The Debian changelog names this very version first.
zcat "$doc/changelog.Debian.gz" | head -n 1 | grep -q "^tarvick ($version-$release) " ||
    fail "changelog.Debian.gz does not begin with $version-$release"
# The packaged programs run where they are, through the emulator of a cross build.
run=()
[ -f "$build/emulator" ] && mapfile -t run <"$build/emulator"
[ "$("${run[@]}" "$bin/ascview" --version)" = "ascview $version" ] || fail "ascview --version is wrong"

# A setup names the log of the setup day, which the first night's run reads; here the board's
# date.now is set a day back, for a run that reads the log of a day that is over.
board=$work/board
mkdir -p "$board/logs"
(cd "$board" && "${run[@]}" "$bin/kestrin" <<<"logs/" >/dev/null) || fail "kestrin failed"
[ "$(cat "$board/tarvick.cfg")" = logs/ ] || fail "tarvick.cfg holds $(cat "$board/tarvick.cfg")"
[ "$(head -c 10 "$board/date.now")" = "$(date +%m%d%y).log" ] || fail "date.now names not today"
printf '122494.log\r\n' >"$board/date.now"
: >"$board/logs/122494.log"
(cd "$board" && "${run[@]}" "$bin/tarvick" >/dev/null) || fail "tarvick failed"
shown=$("${run[@]}" "$bin/ascview" --plain --board Nightowl "$board/connect.asc" | head -n 1)
[ "$shown" = "Nightowl's Connect Speeds" ] || fail "ascview shows '$shown'"

[ "$("${run[@]}" "$bin/tarvick" --version)" = "tarvick $version" ] || fail "tarvick --version is wrong"
# The report of that board's one day, from the log the run read, and the example log's day.
report=$(cd "$board" && "${run[@]}" "$bin/tarvick-report" --csv --to 1994-12-24 --days 1) ||
    fail "tarvick-report failed"
[ "$(sed -n 2p <<<"$report" | cut -d, -f2-4)" = "read,0,0" ] || fail "tarvick-report shows '$report'"
calls=$("${run[@]}" "$bin/tarvick-report" --csv --days 1 --logs "$doc/examples" | sed -n 2p | cut -d, -f1,3)
[ "$calls" = "1994-12-24,3" ] || fail "tarvick-report shows '$calls' for the example log"

if ! command -v lintian >/dev/null; then
    echo "lintian is not installed: the package is not checked by it"
    exit 77
fi
if ! lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log"
    fail "lintian finds errors or warnings in $(basename "$deb")"
fi
