#!/usr/bin/env bash
# The example systemd units must pass systemd-analyze verify without a word of complaint; an
# unknown key, for one, is only a warning. The examples start the installed /usr/bin/tarvick,
# so the copy checked here starts the built one, and the manual page that the units name is
# put where man finds it.
# Usage: units_test.sh EXAMPLES_DIR MAN_PAGE TARVICK
set -euo pipefail
examples=$1
page=$2
tarvick=$3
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
sed -e "s|^ExecStart=/usr/bin/tarvick\$|ExecStart=$tarvick|" -e "s|^#ExecStopPost=|ExecStopPost=|" \
    "$examples/tarvick.service" >"$work/units/tarvick.service"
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
