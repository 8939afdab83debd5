#!/usr/bin/env bash
# The example systemd units must pass systemd-analyze verify without a word of complaint; an
# unknown key, for one, is only a warning. The examples start the installed /usr/bin/tarvick,
# so the copy checked here starts the built one, and the manual page that the units name is
# put where man finds it. Then nights that fail, each its own way, under the unit's commands
# and under the crontab line, each run by hand as systemd and cron run them: the journal and
# the mail must name the night, the file and the reason in words, say whether the night is
# done, and hold no byte of the run's raw console; a night that succeeds says nothing. A cross
# build's programs need their emulator, which those commands do not name, so only a native
# build runs them.
# Usage: units_test.sh EXAMPLES_DIR MAN_PAGE TARVICK [EMULATOR...]
set -euo pipefail
examples=$1
page=$2
tarvick=$3
shift 3
if ! command -v systemd-analyze >/dev/null; then
    echo "systemd-analyze is not installed: the units are not checked"
    exit 77
fi
. "$(dirname "$0")/script_lib.sh"
mkdir -p "$work/units" "$work/man/man1"
cp "$page" "$work/man/man1/"
# The web page line is checked as it reads once turned on.
# The pages are made after every night, whether it succeeded or not: ExecStopPost=.
grep -q '^#ExecStopPost=-/bin/sh -c .*/usr/bin/ascview --html' "$examples/tarvick.service" || {
    echo "tarvick.service has no commented ExecStopPost= line that writes the web page"
    exit 1
}
grep -q '^#ExecStopPost=-/bin/sh -c .*/usr/bin/tarvick-report --html .* -o /[^ ]*report\.html' \
    "$examples/tarvick.service" || {
    echo "tarvick.service has no commented ExecStopPost= line that writes the board's history"
    exit 1
}
sed -e "s|/usr/bin/tarvick\$|$tarvick|" -e "s|/usr/bin/tarvick |$tarvick |g" \
    "$examples/tarvick.service" >"$work/night.service"
sed -e "s|^#ExecStopPost=|ExecStopPost=|" "$work/night.service" >"$work/units/tarvick.service"
cp "$examples/tarvick.timer" "$work/units/"
if ! grep -qx "ExecStart=$tarvick" "$work/units/tarvick.service"; then
    echo "tarvick.service does not start /usr/bin/tarvick"
    exit 1
fi

# verify looks up the Documentation= pages with man, which a build machine may lack.
man_check=--man=yes
if ! command -v man >/dev/null; then
    echo "man is not installed: the manual page the units name is not looked up"
    man_check=--man=no
fi
status=0
complaints=$(cd "$work/units" && MANPATH="$work/man" \
    systemd-analyze verify "$man_check" tarvick.service tarvick.timer 2>&1) || status=$?
if [ "$status" -ne 0 ] || [ -n "$complaints" ]; then
    printf 'systemd-analyze verify exited with %s:\n%s\n' "$status" "$complaints"
    exit 1
fi

if [ $# -gt 0 ]; then
    echo "a cross build: the failed night's commands are run by the native build only"
    exit 0
fi

# A board, and the ways its night fails: each lays the board out, and the lines that the
# journal and the mail must hold follow it in the table below. The last case is a night that
# succeeds, which says nothing.
board=$work/board
today=$(date +%m%d%y).log
lay_out() {
    rm -rf "$board"
    mkdir -p "$board/logs"
    printf 'logs/' >"$board/tarvick.cfg"
    printf '122494.log\r\n' >"$board/date.now"
    printf '@ 1 2 3 4 5 6 2400bps x\r\nx!y\r\n@- 1 2 3\r\n' >"$board/logs/122494.log"
    case $1 in
    missing-log) rm "$board/logs/122494.log" ;;
    missing-directory) rm -r "$board/logs" ;;
    unreadable-log) chmod 000 "$board/logs/122494.log" ;;
    bulletin) mkdir "$board/time.asc" ;;
    error-list) mkdir "$board/error.asc" ;;
    date-file) rm "$board/date.now" && mkdir "$board/date.now" ;;
    record) printf 'garbage\r\n' >"$board/tarvick.jnl" ;;
    held) rm "$board/logs/122494.log" && mkfifo "$board/logs/122494.log" ;;
    esac
}
night_of='tarvick: night of 122494.log: '
cases=(
    "missing-log|${night_of}logs/122494.log cannot be opened: No such file or directory|tarvick: the night of 122494.log is done, as a day without calls; the next run reads $today first"
    "missing-directory|${night_of}logs/122494.log cannot be opened, as its directory is not there: No such file or directory|tarvick: nothing changed; the next run reads 122494.log first"
    "unreadable-log|${night_of}logs/122494.log cannot be opened: Permission denied|tarvick: nothing changed; the next run reads 122494.log first"
    "bulletin|${night_of}time.asc cannot be written: Is a directory|tarvick: the night of 122494.log is done but for its bulletins; the next run rebuilds them"
    "error-list|${night_of}error.asc cannot be written: Is a directory|tarvick: the night of 122494.log is not done; the next run does it again"
    'date-file|tarvick: date.now cannot be opened: Is a directory|tarvick: night of "": date.now cannot be written: Is a directory'
    "record|tarvick: tarvick.jnl holds no record a run can read|tarvick: nothing changed; every run stops until tarvick.jnl is removed: look at the end of error.asc for the entries of the night it names first"
    "held|tarvick: another run holds this directory now; this run changed nothing"
    "succeeds"
)
# A log a run may not read needs a user whom the permissions bind.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# The first run of the held case waits on its log, a named pipe, while the second starts.
hold_board() {
    (cd "$board" && exec "$tarvick" >/dev/null 2>&1) &
    holder=$!
    for _ in $(seq 100); do
        [ -e "$board/newuser.asc" ] && break
        sleep 0.05
    done
}
release_board() {
    printf '\r\n' >"$board/logs/122494.log"
    wait "$holder" || true
}
# The lines of a case must stand in the text, and no bell, progress mark or escape sequence.
expect_said() {
    local text=$1 where=$2 line
    if grep -q $'[\a\x1b]' "$text" || LC_ALL=C grep -q $'\xFE' "$text"; then
        fail "$where holds the run's raw console: $(cat -v "$text")"
    fi
    shift 2
    for line; do
        grep -qxF -- "$line" "$text" || fail "$where lacks \"$line\": $(cat -v "$text")"
    done
}
# Runs command in the board as the case needs it; its status.
run_case() {
    local kind=$1 command=$2 status=0
    if [ "$kind" = unreadable-log ]; then
        [ "${#as_user[@]}" -gt 0 ] || return 0
        chmod -R a+rwX "$work" && chmod 000 "$board/logs/122494.log"
        "${as_user[@]}" sh -c "$command" || status=$?
    else
        sh -c "$command" || status=$?
    fi
    return $status
}

# systemd runs ExecStart= with standard output and error where the unit sends them.
unit_line() {
    sed -n "s/^$1=-\{0,1\}//p" "$work/night.service" | sed 's/\$\$/$/g'
}
stream() {
    case $(unit_line "$1") in
    null) echo /dev/null ;;
    "" | inherit) echo "$2" ;;
    *) echo "$work/journal" ;;
    esac
}
out=$(stream StandardOutput "$work/journal")
err=$(stream StandardError "$out")
[ "$out" = /dev/null ] || fail "tarvick.service sends the run's console to the journal"
start=$(unit_line ExecStart)
! grep -q '^ExecStopPost=.*--check' "$work/night.service" ||
    fail "tarvick.service still runs tarvick --check after a night"
# cron runs the line's command with sh and mails whatever it writes.
line=$(grep -v '^#' "$examples/crontab" | grep -m 1 .) || fail "the crontab example has no line"
command=$(cut -d ' ' -f 6- <<<"$line")
command=${command//\/srv\/bbs/$board}
command=${command//\/usr\/bin\/tarvick/$tarvick}

for entry in "${cases[@]}"; do
    kind=${entry%%|*}
    lines=()
    [ "$kind" = "$entry" ] || IFS='|' read -ra lines <<<"${entry#*|}"
    for where in journal mail; do
        lay_out "$kind"
        [ "$kind" = held ] && hold_board
        : >"$work/$where"
        status=0
        if [ $where = journal ]; then
            run_case "$kind" "cd '$board' && $start >>'$out' 2>>'$err'" || status=$?
        else
            run_case "$kind" "{ $command; } >'$work/mail' 2>&1" || status=$?
        fi
        [ "$kind" = held ] && release_board
        [ "$kind" = unreadable-log ] && [ "${#as_user[@]}" -eq 0 ] && continue
        if [ "$kind" = succeeds ]; then
            [ "$status" -eq 0 ] || fail "the night that succeeds exited with $status in the $where"
            [ ! -s "$work/$where" ] || fail "the $where of a night that succeeded holds: $(cat -v "$work/$where")"
            continue
        fi
        [ "$status" -eq 1 ] || fail "the night of case $kind exited with $status in the $where"
        expect_said "$work/$where" "the $where of case $kind" "${lines[@]}"
    done
done
