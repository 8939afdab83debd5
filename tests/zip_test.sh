#!/usr/bin/env bash
# The Windows download: cpack makes tarvick-<version>-win64.zip, one folder holding exactly the
# four programs, the README, the licence, the manual pages as HTML, the scheduling example and
# the example log; each program imports nothing but DLLs that Windows itself has; and the
# programs run once unpacked, under wine: a setup and a first daily run in a scratch board,
# ascview on the bulletin it wrote, and tarvick-report on the example log.
# Usage: zip_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
. "$(dirname "$0")/script_lib.sh"

if ! cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack failed"
fi
name=tarvick-$version-win64
zip=$work/out/$name.zip
[ -f "$zip" ] || fail "no $name.zip among: $(ls "$work/out")"

expected="$name/LICENSE
$name/README.md
$name/ascview.exe
$name/doc/ascview.html
$name/doc/kestrin.html
$name/doc/tarvick-log.html
$name/doc/tarvick-report.html
$name/doc/tarvick.html
$name/examples/122494.log
$name/examples/schtasks.txt
$name/kestrin.exe
$name/tarvick-report.exe
$name/tarvick.exe"
files=$(python3 -c 'import sys, zipfile
for n in sorted(zipfile.ZipFile(sys.argv[1]).namelist()):
    if not n.endswith("/"): print(n)' "$zip")
if [ "$files" != "$expected" ]; then
    diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$files") || true
    fail "the ZIP holds other files than expected"
fi
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work"
top=$work/$name

# Static linking leaves only the system's own DLLs: no C++ runtime, no libgcc, no winpthread.
objdump=$(sed -n 's/^CMAKE_OBJDUMP:FILEPATH=//p' "$build/CMakeCache.txt")
for p in tarvick kestrin ascview tarvick-report; do
    dlls=$("${objdump:-x86_64-w64-mingw32-objdump}" -p "$top/$p.exe" | awk '/DLL Name:/ { print $3 }')
    [ -n "$dlls" ] || fail "$p.exe imports nothing: objdump could not read it"
    for dll in $dlls; do
        case ${dll,,} in
        kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll | advapi32.dll | user32.dll) ;;
        *) fail "$p.exe needs $dll, which Windows does not have" ;;
        esac
    done
done

for page in tarvick kestrin ascview tarvick-report tarvick-log; do
    grep -q '<h1 align="center">' "$top/doc/$page.html" || fail "doc/$page.html is no rendered page"
    grep -qi "$page" "$top/doc/$page.html" || fail "doc/$page.html does not name $page"
done
grep -qxF 'schtasks /create /tn "tarvick daily run" /sc daily /st 00:05 /tr "cmd /c cd /d C:\BBS && tarvick.exe"' \
    "$top/examples/schtasks.txt" || fail "schtasks.txt lacks the command that creates the task"
grep -q '^schtasks /query /tn "tarvick daily run"' "$top/examples/schtasks.txt" ||
    fail "schtasks.txt lacks the command that shows the last result"
grep -q '^schtasks /create .*ascview.exe --html .*tarvick-report.exe --html .*report.html"$' \
    "$top/examples/schtasks.txt" || fail "schtasks.txt lacks the task that writes the web pages"

# The unpacked programs run where they are, under the build's wine.
mapfile -t run <"$build/emulator"
[ "$("${run[@]}" "$top/ascview.exe" --version)" = "ascview $version" ] || fail "ascview --version is wrong"
board=$work/board
mkdir "$board"
(cd "$board" && "${run[@]}" "$top/kestrin.exe" </dev/null >/dev/null) || fail "kestrin failed"
[ -f "$board/tarvick.cfg" ] && [ ! -s "$board/tarvick.cfg" ] || fail "tarvick.cfg is not empty"
log=$(head -c 10 "$board/date.now")
: >"$board/$log"
(cd "$board" && "${run[@]}" "$top/tarvick.exe" >/dev/null) || fail "tarvick failed"
shown=$(cd "$board" && "${run[@]}" "$top/ascview.exe" --plain --board Nightowl connect.asc | head -n 1)
[ "$shown" = "Nightowl's Connect Speeds" ] || fail "ascview shows '$shown'"
calls=$(cd "$top" && "${run[@]}" "$top/tarvick-report.exe" --csv --days 1 --logs examples | sed -n 2p | cut -d, -f1,4)
[ "$calls" = "1994-12-24,3" ] || fail "tarvick-report shows '$calls' for the example log"
echo "$name.zip: $(wc -l <<<"$files") files, Windows DLLs only, the programs run"
