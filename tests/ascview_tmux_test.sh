#!/usr/bin/env bash
# A bulletin on a real terminal: tmux runs ascview in a 100x30 pane, and the screen must show
# the box drawing characters and the speed bars as characters, not as raw bytes.
# Usage: ascview_tmux_test.sh ASCVIEW [EMULATOR WORD...]
set -euo pipefail
ascview=$1
# A cross build's ascview starts through its emulator: its words follow, one argument each.
shift
run=""
for w in "$@"; do run="$run'$w' "; done
work=$(mktemp -d)
sock=$work/tmux.sock
trap 'tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# A connect.asc as a run writes it, shortened: title, header mark, two speed lines, the start
# of a rule line, the total line and the signature.
printf '\001h\001y@BBS@'"'"'s Connect Speeds\r\n\001n\001c\263\r\n'\
'\001n\001c\263 \001h\001b2400bps\t\001g2\t\001r\376\376\r\n'\
'\001n\001c\263 \001h\001b14400bps\t\001g3\t\001r\376\376\376\r\n'\
'\001n\001c\300\304\304\304\304\304\304\304\304\304\304\r\n'\
'\001n\001cTotal System Calls Yesterday:\001h 5\001n\r\n'\
'\001n\001mQuillmox \001n\r\n\r\n' >"$work/connect.asc"

# The pane signals once ascview is done and then stays open, so its screen can be captured.
tmux -u -S "$sock" -f /dev/null new-session -d -x 100 -y 30 -c "$work" \
    "$run'$ascview' --board Nightowl connect.asc; tmux -S '$sock' wait-for -S shown; exec cat"
timeout 10 tmux -S "$sock" wait-for shown

expected='Nightowl'"'"'s Connect Speeds
│
│ 2400bps       2       ■■
│ 14400bps      3       ■■■
└──────────
Total System Calls Yesterday: 5
Quillmox'
screen=$(tmux -S "$sock" capture-pane -p | head -n 7)
if [ -n "$run" ]; then
    # wine's console sets its tab stops apart from a terminal's; the characters are what count.
    screen=$(tr -s ' ' <<<"$screen")
    expected=$(tr '\t' ' ' <<<"$expected" | tr -s ' ')
fi
if [ "$screen" != "$expected" ]; then
    echo "the pane shows:"
    printf '%s\n' "$screen"
    echo "expected:"
    printf '%s\n' "$expected"
    exit 1
fi
