#!/usr/bin/env bash
# The Windows download: cpack makes tarvick-<version>-win64.zip, one folder holding exactly the
# four programs, the README, the licence, the manual pages as HTML with the examples of
# Windows, the scheduling example and the example log, the text files with CR LF line ends;
# each program imports nothing but DLLs that Windows itself has; and the programs run once
# unpacked, under wine: a setup and a first daily run in a scratch board, ascview on the
# bulletins it wrote, with the wildcards of the command prompt, tarvick's options that begin
# with /, the scheduled task's command on a night that succeeds and on one that fails, and
# tarvick-report on the example log.
# Usage: zip_test.sh BUILD_DIR VERSION PROGRAM...
set -euo pipefail
build=$1
version=$2
shift 2
programs=("$@")
. "$(dirname "$0")/script_lib.sh"

cpack_into "$work/out" "$build/CPackConfig.cmake" ZIP
name=tarvick-$version-win64
zip=$work/out/$name.zip
expect_packed "$zip"

expected=$(
    for p in "${programs[@]}"; do
        echo "$name/$p.exe"
        echo "$name/doc/$p.html"
    done
    printf "$name/%s\\n" LICENSE.txt README.txt doc/tarvick-log.html examples/122494.log \
        examples/schtasks.txt
)
files=$(python3 -c 'import sys, zipfile
for n in zipfile.ZipFile(sys.argv[1]).namelist():
    if not n.endswith("/"): print(n)' "$zip")
expect_listing "the ZIP" "$expected" "$files"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work"
top=$work/$name

# Static linking leaves only the system's own DLLs: no C++ runtime, no libgcc, no winpthread.
objdump=$(sed -n 's/^CMAKE_OBJDUMP:FILEPATH=//p' "$build/CMakeCache.txt")
for p in "${programs[@]}"; do
    dlls=$("${objdump:-x86_64-w64-mingw32-objdump}" -p "$top/$p.exe" | awk '/DLL Name:/ { print $3 }')
    [ -n "$dlls" ] || fail "$p.exe imports nothing: objdump could not read it"
    for dll in $dlls; do
        case ${dll,,} in
        kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll | advapi32.dll | user32.dll) ;;
        *) fail "$p.exe needs $dll, which Windows does not have" ;;
        esac
    done
done

# The manual pages give the examples of Windows, not those of Linux.
for page in "${programs[@]}"; do
    grep -q '<h1 align="center">' "$top/doc/$page.html" || fail "doc/$page.html is no rendered page"
    grep -qi "$page" "$top/doc/$page.html" || fail "doc/$page.html does not name $page"
    grep -qF 'C:\BBS&gt; ' "$top/doc/$page.html" || fail "doc/$page.html has no example of Windows"
    ! grep -qF '/srv/bbs' "$top/doc/$page.html" || fail "doc/$page.html has the examples of Linux"
done
grep -q '<h1 align="center">' "$top/doc/tarvick-log.html" && ! grep -qF '/usr/share' "$top/doc/tarvick-log.html" ||
    fail "doc/tarvick-log.html is no rendered page with the examples of Windows"
# Nor, in the setup's, the viewer's and the log's pages, what only Linux has: its schedules,
# its shell and terminal, its paths and devices.
for page in kestrin ascview tarvick-log; do
    linux=$(grep -ioE 'crontab|systemd|journalctl|Ctrl-D|/dev/|/home/|/usr/|/srv/|\bless\b|<b>cat</b>|\$ [a-z]' \
        "$top/doc/$page.html" | sort -u | tr '\n' ' ' || true)
    [ -z "$linux" ] || fail "doc/$page.html has the text of Linux: $linux"
done

# The text files are those of the tree, each line ended by CR LF for Notepad.
src=$(cd "$(dirname "$0")/.." && pwd)
for pair in docs/windows-readme.txt:README.txt LICENSE:LICENSE.txt docs/examples/schtasks.txt:examples/schtasks.txt; do
    if ! cmp -s <(sed 's/$/\r/' "$src/${pair%%:*}") "$top/${pair#*:}"; then
        cmp <(sed 's/$/\r/' "$src/${pair%%:*}") "$top/${pair#*:}" || true
        fail "${pair#*:} is not ${pair%%:*} with CR LF line ends"
    fi
done

# The scheduling example: a task that runs whether its user is logged on or not, once with
# schtasks and once with PowerShell, which also catches up a missed night; the board's
# directory has a blank.
sched=$(tr -d '\r' <"$top/examples/schtasks.txt")
schtasks_line=$(grep '^schtasks /create /tn "tarvick daily run" ' <<<"$sched") || fail "schtasks.txt lacks the command that creates the task"
for want in '/sc daily /st 00:05' '/ru "%USERDOMAIN%\%USERNAME%" /rp *'; do
    [[ $schtasks_line == *"$want"* ]] || fail "the schtasks line lacks $want"
done
action_line=$(grep '^$action = New-ScheduledTaskAction -Execute "cmd.exe" -Argument "/c .*" -WorkingDirectory "C:\\BBS Files"$' <<<"$sched") ||
    fail "schtasks.txt lacks the PowerShell action in the board's directory"
grep -qF 'New-ScheduledTaskSettingsSet -StartWhenAvailable' <<<"$sched" ||
    fail "schtasks.txt lacks the catch-up of a missed night"
grep -q '^Register-ScheduledTask .*-Settings $settings -User $user -Password $password$' <<<"$sched" ||
    fail "schtasks.txt lacks the PowerShell line that registers the task"
grep -q '^schtasks /query /tn "tarvick daily run"' <<<"$sched" ||
    fail "schtasks.txt lacks the command that shows the last result"
grep -q '^tarvick-report.exe --html .* -o [^ ]*report.html$' <<<"$sched" ||
    fail "schtasks.txt lacks the line that writes the board's history"
grep -q '^schtasks /create /tn "tarvick web pages" .*/st 00:10 .*&& web.cmd"$' <<<"$sched" ||
    fail "schtasks.txt lacks the task that puts the pages on the web after every night"
# README.txt gives both task lines as schtasks.txt does.
readme=$(tr -d '\r' <"$top/README.txt")
grep -qxF "$schtasks_line" <<<"$readme" && grep -qxF "$action_line" <<<"$readme" ||
    fail "README.txt lacks a task line of schtasks.txt"

# The unpacked programs run where they are, under the build's wine.
mapfile -t run <"$build/emulator"
[ "$("${run[@]}" "$top/ascview.exe" --version)" = "ascview $version" ] || fail "ascview --version is wrong"
# A setup names the log of the setup day, which the first night's run reads; here the board's
# date.now is set a day back, for a run that reads the log of a day that is over.
board=$work/board
mkdir -p "$board/logs"
(cd "$board" && "${run[@]}" "$top/kestrin.exe" <<<'logs\' >/dev/null) || fail "kestrin failed"
[ "$(cat "$board/tarvick.cfg")" = 'logs\' ] || fail "tarvick.cfg holds $(cat "$board/tarvick.cfg")"
[ "$(head -c 10 "$board/date.now")" = "$(date +%m%d%y).log" ] || fail "date.now names not today"
printf '122494.log\r\n' >"$board/date.now"
: >"$board/logs/122494.log"
(cd "$board" && "${run[@]}" "$top/tarvick.exe" >/dev/null) || fail "tarvick failed"
shown=$(cd "$board" && "${run[@]}" "$top/ascview.exe" --plain --board Nightowl connect.asc | head -n 1)
[ "$shown" = "Nightowl's Connect Speeds" ] || fail "ascview shows '$shown'"
calls=$(cd "$top" && "${run[@]}" "$top/tarvick-report.exe" --csv --days 1 --logs examples | sed -n 2p | cut -d, -f1,3)
[ "$calls" = "1994-12-24,3" ] || fail "tarvick-report shows '$calls' for the example log"

# In the command prompt, which hands wildcards over as typed: ascview.exe expands them, here and
# in a directory, and shows every bulletin, as ascview.exe with the names does.
win() { printf 'Z:%s' "${1//\//\\}"; }
ascview_win=$(win "$top/ascview.exe")
names=$(cd "$board" && LC_ALL=C && echo *.asc)
[ "$(wc -w <<<"$names")" -ge 5 ] || fail "the run left only $names"
# shellcheck disable=SC2086 # one word a name
want=$(cd "$board" && "${run[@]}" "$top/ascview.exe" --plain $names) || fail "ascview failed on $names"
for where in "$board *.asc" "$work board\\*.asc"; do
    got=$(cd "${where% *}" && "${run[@]}" cmd /c "$ascview_win" --plain "${where#* }") ||
        fail "ascview.exe --plain ${where#* } in cmd failed"
    [ "$got" = "$want" ] || fail "ascview.exe --plain ${where#* } in cmd does not show $names"
done

# Options that begin with / in the command prompt: /? is the help, /check and /CHECK the dry
# run, and /bogus a usage error; none touches a file of the board.
snapshot() { (cd "$board" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)
tarvick_in_cmd() { (cd "$board" && "${run[@]}" cmd /c "$(win "$top/tarvick.exe")" "$@"); }
help=$(tarvick_in_cmd --help) || fail "tarvick --help failed"
check=$(tarvick_in_cmd --check) || true
for word in '/?' /check /CHECK; do
    got=$(tarvick_in_cmd "$word") || true
    want=$help
    [ "$word" = '/?' ] || want=$check
    [[ $got == "$want" && -n $got ]] || fail "tarvick.exe $word is not tarvick --${want%%:*}: $got"
done
[[ $check == tarvick.cfg:* ]] || fail "tarvick --check says: $check"
status=0
bogus=$(tarvick_in_cmd /bogus 2>&1) || status=$?
[ "$status" -eq 2 ] && [[ $bogus == Usage:* ]] || fail "tarvick.exe /bogus exited with $status: $bogus"
[ "$(snapshot)" = "$before" ] || fail "an option that begins with / touched the board"

# The schtasks line as the command prompt and the runtime split it: ascview.exe stands in for
# schtasks, and names on standard error each argument it cannot open, as it got it, every one
# a file after its "--". The last is the task's command.
mkdir "$work/empty"
printf '@%s -- %s\r\n' "$ascview_win" "${schtasks_line#schtasks }" >"$work/split.bat"
# (It fails on them all, and so its status is of no interest.)
task=$( (cd "$work/empty" && "${run[@]}" cmd /c "$(win "$work/split.bat")" 2>&1 >/dev/null || true) |
    tail -n 1 | tr -d '\r' | sed 's/^ascview: \(.*\): [^:]*$/\1/')
[ "$task" = "cmd /c cd /d \"C:\\BBS Files\" && night.cmd" ] || fail "the task's command is: $task"
# The PowerShell action's argument, which cmd.exe is given as it stands.
argument=$(sed 's/.* -Argument "\(.*\)" -WorkingDirectory .*/\1/' <<<"$action_line")
[ "$argument" = "/c night.cmd" ] || fail "the PowerShell action runs cmd.exe $argument"

# The task's command, run by cmd as the Task Scheduler runs it, in a board whose directory has
# a blank, with night.cmd as schtasks.txt gives it: a night that succeeds leaves the task's
# result 0 and no tarvick.txt; one that fails, here for want of its log directory, leaves 1
# and the run's reasons in tarvick.txt, each after the date of the night.
cp -r "$board" "$work/BBS Files"
cp "$top/tarvick.exe" "$work/BBS Files/"
sed -n '/^@echo off$/,/^exit \/b %status%$/p' <<<"$sched" | sed 's/$/\r/' >"$work/BBS Files/night.cmd"
[ "$(wc -l <"$work/BBS Files/night.cmd")" -gt 2 ] || fail "schtasks.txt lacks night.cmd"
printf '122494.log\r\n' >"$work/BBS Files/date.now"
task=${task#cmd /c }
printf '@%s\r\n' "${task//C:\\BBS Files/$(win "$work/BBS Files")}" >"$work/task.bat"
(cd "$work/empty" && "${run[@]}" cmd /c "$(win "$work/task.bat")" >/dev/null) ||
    fail "the task's command failed on a night that succeeded"
[ "$(head -c 10 "$work/BBS Files/date.now")" = "$(head -c 10 "$board/date.now")" ] &&
    [ -s "$work/BBS Files/connect.asc" ] || fail "the task's command left no run in the board"
[ ! -e "$work/BBS Files/tarvick.txt" ] || fail "the task's command wrote tarvick.txt on a night that succeeded"
printf 'GONE & x\\' >"$work/BBS Files/tarvick.cfg"
printf '122494.log\r\n' >"$work/BBS Files/date.now"
status=0
(cd "$work/empty" && "${run[@]}" cmd /c "$(win "$work/task.bat")" >/dev/null) || status=$?
[ "$status" -eq 1 ] || fail "the task's command exited with $status on a night that failed"
said=$(cat "$work/BBS Files/tarvick.txt" 2>/dev/null) || fail "a night that failed left no tarvick.txt"
today=$("${run[@]}" cmd /c echo %date% | tr -d '\r')
[[ $said == "$today "*$' tarvick: night of 122494.log: GONE & x\\122494.log cannot be opened, as its directory is not there: No such file or directory\r\n'"$today "*$' tarvick: nothing changed; the next run reads 122494.log first\r' ]] ||
    fail "tarvick.txt does not say why the night failed, dated: $said"
echo "$name.zip: $(wc -l <<<"$files") files, Windows DLLs only, the programs run"
