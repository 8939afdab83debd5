#!/usr/bin/env bash
# A DOS board in DOSBox beside the Linux tarvick, as many sysops run one. The board's directory
# comes from the DOS years, every name in upper case: TARVICK.CFG, DATE.NOW, the bulletins and
# an ERROR.ASC with old entries. kestrin sets it up again; DOS writes the day's log through
# echo, and DOSBox names it LOGS/MMDDYY.LOG on the host, and sets TARVICK.CFG again through
# echo, which ends it with a line end; tarvick runs on the host; then DOS reads every file back
# with copy. There must be one file per name ignoring case, the old entries of ERROR.ASC
# followed by the new ones, and every byte as a run on the same board under the names tarvick
# uses writes it.
# Usage: dosbox_test.sh TARVICK KESTRIN
set -euo pipefail
tarvick=$1
kestrin=$2
if ! command -v dosbox >/dev/null; then
    echo "dosbox is not installed (Debian's dosbox; tests/run installs it as root):" \
        "the DOS board is not tried"
    exit 77
fi
. "$(dirname "$0")/script_lib.sh"

board=$work/board      # drive C: in DOSBox, the board's directory on the host
dos=$work/dos          # drive D: in DOSBox, the batch files and what DOS reads back
exact=$work/exact      # the same board under the names tarvick uses
mkdir -p "$board/LOGS" "$dos" "$exact/logs" "$work/home"

# Runs the DOS commands of batch file $1 (in $dos) in a headless DOSBox, and waits for it.
dos_run() {
    cat >"$work/dosbox.conf" <<EOF
[sdl]
output=surface
[mixer]
nosound=true
[autoexec]
mount c "$board"
mount d "$dos"
c:
call d:\\$1
exit
EOF
    # DOSBox writes a configuration of its own under HOME; SDL's dummy drivers need no display
    # and no sound device.
    HOME=$work/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout 120 dosbox -noconsole -conf "$work/dosbox.conf" >"$work/dosbox.out" 2>&1 ||
        fail "dosbox failed running $1: $(cat "$work/dosbox.out")"
}

# Fails when two files differ, showing where.
same() {
    cmp -s "$1" "$2" || fail "$3: $1 differs from $2:" "$(cmp -l "$1" "$2" 2>&1 | head -5)"
}

# The DOS years: the board's own names, in upper case, and an error list with a history.
crlf() { printf '%s\r\n' "$@"; }
crlf 'C:\BBS\LOGS\' | tr -d '\r\n' >"$board/TARVICK.CFG"
crlf 010194.log >"$board/DATE.NOW"
printf '\001r\001hLine # 7\t\001gError #1\r\n\001b!! old carrier lost\r\n' >"$board/ERROR.ASC"
for name in NEWUSER CONNECT MESSAGE TIME; do
    crlf "an old $name bulletin" >"$board/$name.ASC"
done
cp "$board/ERROR.ASC" "$work/old_errors"

# Set up again on Linux: kestrin rewrites TARVICK.CFG and DATE.NOW rather than adding twins.
printf 'logs/\n' | (cd "$board" && "$kestrin") >/dev/null || fail "kestrin failed"
[ "$(cat "$board/TARVICK.CFG")" = logs/ ] || fail "TARVICK.CFG holds $(cat "$board/TARVICK.CFG")"
day=$(head -c 10 "$board/DATE.NOW")
cp "$board/DATE.NOW" "$work/date_before"

# The board writes the day in DOS, one echo a line, and the sysop sets the log directory
# again as DOS lets one, with echo, which ends the line it writes.
{
    echo '@echo off'
    echo 'echo logs/>c:\tarvick.cfg'
    while IFS= read -r line; do
        echo "echo $line>>c:\\logs\\$day"
    done <<'EOF'
@ 12/24/26 00:14:07 Node 1 Connect at 14400bps V42bis
L 00:14:40 1 Marta Kowal logged on
M 00:16:02 1 Read 12 messages in General
@- 00:39 T:25 R:12 P:1 E:0 F:0 U:0k:0 D:310k:1
@ 12/24/26 01:05:12 Node 1 Connect at 2400bps ARQ
N 01:05:50 1 Tobias Renn
N+ 01:08:02 1 Tobias Renn validated
!! 02:58:40 2 Upload of DOORKIT2.ZIP aborted, carrier lost
@- 01:20 T:15 R:3 P:0 E:0 F:1 U:0k:0 D:0k:0
E! 12:20:11 2 Door GOLDRUSH returned error 3
EOF
} | sed 's/$/\r/' >"$dos/WRITELOG.BAT"
dos_run WRITELOG.BAT
[ "$(od -An -c "$board/TARVICK.CFG" | tr -d ' \n')" = 'logs/\r\n' ] ||
    fail "DOS's echo left TARVICK.CFG as: $(od -An -c "$board/TARVICK.CFG")"
upper_day=$(echo "$day" | tr a-z A-Z)
[ -f "$board/LOGS/$upper_day" ] || fail "DOSBox did not write LOGS/$upper_day:" "$(ls -R "$board")"

# The same board under the names tarvick uses, for the run to compare with.
cp "$board/TARVICK.CFG" "$exact/tarvick.cfg"
cp "$work/date_before" "$exact/date.now"
cp "$board/LOGS/$upper_day" "$exact/logs/$day"
cp "$board/ERROR.ASC" "$exact/error.asc"
for name in NEWUSER CONNECT MESSAGE TIME; do
    cp "$board/$name.ASC" "$exact/$(echo "$name" | tr A-Z a-z).asc"
done

status=0
(cd "$board" && "$tarvick") >"$work/console" || status=$?
want_status=0
(cd "$exact" && "$tarvick") >"$work/want_console" || want_status=$?
[ "$status" -eq 0 ] || fail "tarvick on the DOS board exited with $status:" "$(cat -v "$work/console")"
[ "$want_status" -eq 0 ] || fail "tarvick under the exact names exited with $want_status"
same "$work/want_console" "$work/console" "the console"

# One file per name ignoring case: the DOS names were used, and only FILE.ASC, which the
# board lacked, was created, as written.
twins=$(cd "$board" && find . | tr A-Z a-z | sort | uniq -d)
[ -z "$twins" ] || fail "files that differ only in case:" "$twins" "$(ls -R "$board")"
[ -f "$board/file.asc" ] || fail "file.asc was not created as written:" "$(ls "$board")"
old_size=$(wc -c <"$work/old_errors")
head -c "$old_size" "$board/ERROR.ASC" | cmp -s - "$work/old_errors" ||
    fail "ERROR.ASC lost its old entries"
[ "$(wc -c <"$board/ERROR.ASC")" -gt "$old_size" ] || fail "ERROR.ASC gained no entry"

# DOS reads every file back.
files="TARVICK.CFG DATE.NOW ERROR.ASC NEWUSER.ASC CONNECT.ASC MESSAGE.ASC FILE.ASC TIME.ASC"
{
    echo '@echo off'
    echo 'md d:\out'
    for f in $files; do
        echo "copy c:\\$(echo "$f" | tr A-Z a-z) d:\\out\\$f"
    done
} | sed 's/$/\r/' >"$dos/READBACK.BAT"
dos_run READBACK.BAT
for f in $files; do
    lower=$(echo "$f" | tr A-Z a-z)
    [ -f "$dos/OUT/$f" ] || fail "DOS could not read back $f:" "$(cat "$work/dosbox.out")"
    same "$exact/$lower" "$dos/OUT/$f" "$f as DOS reads it"
done
echo "DOSBox board: one file per name, every byte as under the exact names"
