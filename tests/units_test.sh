#!/usr/bin/env bash
# The example systemd units must pass systemd-analyze verify without a word of complaint; an
# unknown key, for one, is only a warning. The examples start the installed /usr/bin/tarvick,
# so the copy checked here starts the built one, and the manual page that the units name is
# put where man finds it. Then a night that fails, under the unit's commands and under the
# crontab line, each run by hand as systemd and cron run them: the journal and the mail must
# say why in words, and hold no byte of the run's raw console. A cross build's programs need
# their emulator, which those commands do not name, so only a native build runs them.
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

# A board whose night fails while its log directory is missing, and succeeds once it is there.
board=$work/board
mkdir "$board"
printf 'logs/' >"$board/tarvick.cfg"
lay_out() {
    printf '122494.log\r\n' >"$board/date.now"
    rm -rf "$board/logs"
    if [ "$1" = succeeds ]; then
        mkdir "$board/logs"
        : >"$board/logs/122494.log"
    fi
}
# No bell, no progress mark, no escape sequence, and the reason in words.
expect_words() {
    if grep -q $'[\a\x1b]' "$1" || LC_ALL=C grep -q $'\xFE' "$1"; then
        fail "$2 holds the run's raw console: $(cat -v "$1")"
    fi
    grep -qx 'Daily log:      cannot be opened: No such file or directory' "$1" &&
        grep -qx 'A run would not find everything it needs.' "$1" ||
        fail "$2 does not say why the night failed: $(cat -v "$1")"
}

# systemd runs ExecStart=, then ExecStopPost= (whose '-' keeps its status out of the unit's)
# with $SERVICE_RESULT, each with standard output and error where the unit sends them. The
# web pages' line stays commented here: it writes outside the board.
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
start=$(unit_line ExecStart)
stop=$(unit_line ExecStopPost)
[ -n "$stop" ] || fail "tarvick.service has no ExecStopPost= line"
for night in fails succeeds; do
    lay_out $night
    : >"$work/journal"
    status=0
    (cd "$board" && eval "$start") >>"$out" 2>>"$err" || status=$?
    result=success
    [ "$status" -eq 0 ] || result=exit-code
    [ "$result" = "$([ $night = fails ] && echo exit-code || echo success)" ] ||
        fail "the night that $night under the unit exited with $status"
    (cd "$board" && export SERVICE_RESULT=$result && eval "$stop") >>"$out" 2>>"$err" || true
    if [ $night = fails ]; then
        expect_words "$work/journal" "the journal"
    elif [ -s "$work/journal" ]; then
        fail "the journal of a night that succeeded holds: $(cat -v "$work/journal")"
    fi
done

# cron runs the line's command with sh and mails whatever it writes.
line=$(grep -v '^#' "$examples/crontab" | grep -m 1 .) || fail "the crontab example has no line"
command=$(cut -d ' ' -f 6- <<<"$line")
command=${command//\/srv\/bbs/$board}
command=${command//\/usr\/bin\/tarvick/$tarvick}
for night in fails succeeds; do
    lay_out $night
    sh -c "$command" >"$work/mail" 2>&1 || true
    if [ $night = fails ]; then
        expect_words "$work/mail" "cron's mail"
    elif [ -s "$work/mail" ]; then
        fail "cron mails after a night that succeeded: $(cat -v "$work/mail")"
    fi
done
