# Sourced by the shell tests: a scratch directory of their own in $work, removed when the
# script ends, and fail, which says why and ends the test as failed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$@"
    exit 1
}

# cpack_into OUT CONFIG [GENERATOR]: packs with cpack's configuration file CONFIG into the
# directory OUT; on a failure it shows cpack's words and fails.
cpack_into() {
    if ! cpack --config "$2" ${3:+-G "$3"} -B "$1" >"$work/cpack.log" 2>&1; then
        cat "$work/cpack.log"
        fail "cpack ${3:-} failed with $2"
    fi
}

# cpack_setting CONFIG NAME: the value that cpack's configuration file CONFIG gives NAME.
cpack_setting() {
    sed -n "s/^set($2 \"\\(.*\\)\")\$/\\1/p" "$1"
}

# expect_packed FILE: fails, naming what cpack made instead, unless FILE is there.
expect_packed() {
    [ -f "$1" ] || fail "no $(basename "$1") among: $(ls "$(dirname "$1")")"
}

# expect_listing WHAT EXPECTED LISTED: fails, showing the difference, unless the paths of the
# listing LISTED, one a line, are those of EXPECTED, in any order; WHAT names what was listed.
expect_listing() {
    local expected listed
    expected=$(LC_ALL=C sort <<<"$2")
    listed=$(LC_ALL=C sort <<<"$3")
    if [ "$listed" != "$expected" ]; then
        diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$listed") || true
        fail "$1 holds other files than expected"
    fi
}
