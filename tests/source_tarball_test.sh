#!/usr/bin/env bash
# The source tarball: cpack makes tarvick-<version>.tar.gz with one top directory, it holds
# every file git tracks and nothing of a build tree, and what it holds builds in a scratch
# directory, the tests included.
# Usage: source_tarball_test.sh SOURCE_DIR BUILD_DIR VERSION GENERATOR
set -euo pipefail
source=$1
build=$2
version=$3
generator=$4
. "$(dirname "$0")/script_lib.sh"

cpack_into "$work/out" "$build/CPackSourceConfig.cmake"
tarball=$work/out/tarvick-$version.tar.gz
expect_packed "$tarball"

top=tarvick-$version
tar -tzf "$tarball" >"$work/entries"
outside=$(grep -v "^$top/" "$work/entries" || true)
[ -z "$outside" ] || fail "entries outside $top/: $outside"
sed "s|^$top/||" "$work/entries" | grep -v '/$' | sort >"$work/files"

# Nothing a configure, a build or a pack leaves behind.
built=$(grep -E '(^|/)(CMakeCache\.txt|CMakeFiles/|build\.ninja|Makefile|compile_commands\.json|_CPack_Packages/|Testing/|\.git(/|$))|\.(o|a|deb|tar\.gz)$' \
    "$work/files" || true)
[ -z "$built" ] || fail "the tarball holds parts of a build tree: $built"

if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    missing=$(git -C "$source" ls-files | sort | comm -23 - "$work/files")
    [ -z "$missing" ] || fail "the tarball lacks tracked files: $missing"
fi

tar -xzf "$tarball" -C "$work"
if ! { cmake -S "$work/$top" -B "$work/build" -G "$generator" &&
    cmake --build "$work/build"; } >"$work/build.log" 2>&1; then
    tail -n 50 "$work/build.log"
    fail "the unpacked tarball does not build"
fi
[ "$("$work/build/tarvick" --version)" = "tarvick $version" ] || fail "its tarvick is not $version"
[ -x "$work/build/unit_tests" ] ||
    fail "its tests were not built"
# The fuzz targets come only with their options.
fuzz=$(find "$work/build" -maxdepth 1 -name '*_fuzz*' -printf '%f ')
[ -z "$fuzz" ] || fail "a plain build made fuzz programs: $fuzz"
