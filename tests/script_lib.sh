# Sourced by the shell tests: a scratch directory of their own in $work, removed when the
# script ends, and fail, which says why and ends the test as failed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$@"
    exit 1
}
