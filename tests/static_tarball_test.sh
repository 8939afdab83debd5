#!/usr/bin/env bash
# The tarball for any Linux: cpack makes tarvick-<version>-linux-<machine>.tar.gz in a static
# build, one folder holding exactly the programs, their manual pages and that of the daily log,
# the README, the licence, the scheduling examples and the example log; no program asks for a
# shared library or a loader; and in an otherwise empty chroot, where a cross build's programs
# run under a static qemu, each program answers --version, and tarvick checks a copy of the
# demo board and runs on it, the same to the byte as the native build outside. The day of the
# run follows the chroot's /etc/localtime, and TZ where it is set.
# Usage: static_tarball_test.sh BUILD_DIR NATIVE_BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
native=$2
source=$3
. "$(dirname "$0")/script_lib.sh"

config=$build/CPackConfig.cmake
version=$(cpack_setting "$config" CPACK_PACKAGE_VERSION)
arch=$(cpack_setting "$config" CPACK_TARVICK_TARBALL_ARCH)
programs=()
for p in $(cpack_setting "$config" CPACK_TARVICK_PROGRAMS | tr ';' ' '); do
    programs+=("$(basename "$p")")
done

cpack_into "$work/out" "$config" TGZ
name=tarvick-$version-linux-$arch
tarball=$work/out/$name.tar.gz
expect_packed "$tarball"

expected=$(
    for p in "${programs[@]}"; do
        echo "$name/bin/$p"
        echo "$name/share/man/man1/$p.1"
    done
    printf "$name/share/doc/tarvick/%s\\n" README.md LICENSE examples/122494.log examples/crontab \
        examples/tarvick.service examples/tarvick.timer
    echo "$name/share/man/man5/tarvick-log.5"
)
files=$(tar -tzf "$tarball" | grep -v '/$')
expect_listing "the tarball" "$expected" "$files"
mkdir "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked"
for p in "${programs[@]}"; do
    elf=$work/unpacked/$name/bin/$p
    readelf -h "$elf" >/dev/null || fail "$p is no program readelf can read"
    ! readelf -d "$elf" | grep -q '(NEEDED)' || fail "$p needs a shared library"
    ! readelf -l "$elf" | grep -q 'program interpreter' || fail "$p needs a loader"
done

# A cross build's programs run under its qemu, as a static program of its own inside the
# chroot.
qemu=()
qemu_static=
if [ -f "$build/emulator" ]; then
    mapfile -t qemu <"$build/emulator"
    qemu_static=${qemu[0]}-static
    [ -x "$qemu_static" ] || {
        echo "$qemu_static is not installed (qemu-user-static): the tarball is not run"
        exit 77
    }
    qemu[0]=/qemu
fi
zones=/usr/share/zoneinfo
[ -f "$zones/Etc/GMT-14" ] && [ -f "$zones/Etc/GMT+12" ] || {
    echo "tzdata is not installed: the tarball is not run"
    exit 77
}

# A chroot that holds the demo board at its top, the unpacked folder and a local time of
# UTC+14 in /etc/localtime; a run there starts with an empty environment and the given words.
make_root() {
    local root=$1
    mkdir -p "$root/etc" "$root/usr/share/zoneinfo/Etc"
    cp -R "$source/demo/board/." "$root/"
    cp -R "$work/unpacked/$name" "$root/"
    cp "$zones/Etc/GMT-14" "$root/etc/localtime"
    cp "$zones/Etc/GMT+12" "$root/usr/share/zoneinfo/Etc/"
    [ -z "$qemu_static" ] || cp "$qemu_static" "$root/qemu"
}
chroot=$(command -v chroot)
in_root() {
    local root=$1 tz=$2 program=$3
    shift 3
    # shellcheck disable=SC2086 # tz is no word or one
    env -i $tz "$chroot" "$root" "${qemu[@]}" "/$name/bin/$program" "$@"
}
# The same in a copy of the demo board outside, by the native build, in the zone given.
make_board() {
    mkdir -p "$1"
    cp -R "$source/demo/board/." "$1/"
}
on_board() {
    local board=$1 zone=$2 program=$3
    shift 3
    (cd "$board" && env -i "TZ=$zone" "$native/$program" "$@")
}
# Runs a program both ways and compares the console and the exit status.
both() {
    local what=$1 root=$2 tz=$3 board=$4 zone=$5
    shift 5
    local ours=0 theirs=0
    in_root "$root" "$tz" "$@" >"$work/ours" 2>&1 || ours=$?
    on_board "$board" "$zone" "$@" >"$work/theirs" 2>&1 || theirs=$?
    [ "$ours" = "$theirs" ] || fail "$what: exit status $ours in the chroot, $theirs natively"
    cmp -s "$work/ours" "$work/theirs" || {
        diff -u "$work/theirs" "$work/ours" || true
        fail "$what: the console differs from the native one"
    }
}

day() { TZ=$1 date +%m%d%y; }
before_east=$(day Etc/GMT-14)
before_west=$(day Etc/GMT+12)
# east: no TZ, so /etc/localtime holds; west: TZ=Etc/GMT+12, which wins over it.
for side in east west; do
    root=$work/root-$side
    board=$work/board-$side
    make_root "$root"
    make_board "$board"
    tz="" zone=Etc/GMT-14
    [ "$side" = east ] || { tz=TZ=Etc/GMT+12 zone=Etc/GMT+12; }
    for p in "${programs[@]}"; do
        both "$p --version ($side)" "$root" "$tz" "$board" "$zone" "$p" --version
    done
    both "tarvick --check ($side)" "$root" "$tz" "$board" "$zone" tarvick --check
    both "tarvick ($side)" "$root" "$tz" "$board" "$zone" tarvick
    rm -rf "${root:?}/$name" "${root:?}/etc" "${root:?}/usr" "${root:?}/qemu"
    diff -r "$board" "$root" >"$work/diff" || {
        cat "$work/diff"
        fail "the run in the chroot ($side) left other files than the native one"
    }
done
after_east=$(day Etc/GMT-14)
after_west=$(day Etc/GMT+12)
stored() { head -c 6 "$work/root-$1/date.now"; }
[ "$(stored east)" = "$before_east" ] || [ "$(stored east)" = "$after_east" ] ||
    fail "the run in the chroot stored $(stored east), not the day at UTC+14 of /etc/localtime"
[ "$(stored west)" = "$before_west" ] || [ "$(stored west)" = "$after_west" ] ||
    fail "the run in the chroot stored $(stored west), not the day at UTC-12 of TZ"
echo "$name.tar.gz: $(wc -l <<<"$files") files, static, runs alone in a chroot as natively"
