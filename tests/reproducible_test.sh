#!/usr/bin/env bash
# Two builds of one tree, in two build directories, packed with one SOURCE_DATE_EPOCH, give
# Debian packages equal to the byte. On a difference it says which member of the package and
# which packed file differ.
# Usage: reproducible_test.sh SOURCE_DIR BUILD_DIR GENERATOR CXX_COMPILER BUILD_TYPE PROGRAM...
set -euo pipefail
source=$1
build=$2
generator=$3
compiler=$4
type=$5
shift 5
programs=("$@")
if ! command -v dpkg-deb >/dev/null; then
    echo "dpkg-deb is not installed: the package is not checked"
    exit 77
fi
. "$(dirname "$0")/script_lib.sh"

# The second build lies elsewhere and deeper, so that no path of the first can show. It is
# built whole without the tests, as an install may be: it makes the programs and nothing else.
second=$work/elsewhere/build
if ! { cmake -S "$source" -B "$second" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_BUILD_TYPE="$type" -DBUILD_TESTING=OFF &&
    cmake --build "$second"; } >"$work/build.log" 2>&1; then
    cat "$work/build.log"
    fail "the second build failed"
fi
built=$(find "$second" -name CMakeFiles -prune -o -type f -perm -u+x -printf '%P\n' | sort)
[ "$built" = "$(printf '%s\n' "${programs[@]}" | sort)" ] ||
    fail "a build without the tests makes more than the programs: ${built//$'\n'/ }"

export SOURCE_DATE_EPOCH=1766361600 # 2025-12-22 00:00:00 UTC
for b in one two; do
    tree=$build
    [ "$b" = two ] && tree=$second
    cpack_into "$work/$b" "$tree/CPackConfig.cmake" DEB
done
first=$(ls "$work"/one/*.deb)
other=$(ls "$work"/two/*.deb)
cmp -s "$first" "$other" && exit 0

# Say what differs: the members of the ar archive, then the files of the trees they hold.
for b in one two; do
    mkdir "$work/$b/ar" "$work/$b/control" "$work/$b/data"
    (cd "$work/$b/ar" && ar x "$work/$b"/*.deb)
    tar -xf "$work/$b"/ar/control.tar.* -C "$work/$b/control"
    tar -xf "$work/$b"/ar/data.tar.* -C "$work/$b/data"
done
for m in "$work"/one/ar/*; do
    cmp -s "$m" "$work/two/ar/$(basename "$m")" || echo "member $(basename "$m") differs"
done
diff -r "$work/one/control" "$work/two/control" || true
diff -rq "$work/one/data" "$work/two/data" || true
diff <(tar -tvf "$work"/one/ar/data.tar.*) <(tar -tvf "$work"/two/ar/data.tar.*) || true
fail "two builds of one tree give different packages"
