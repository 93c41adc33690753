#!/usr/bin/env bash
# A Y to the printer question resets a file printer; with no printer it shows the message.
source "$(dirname "$0")/lib.bash"
out="$WORKDIR/out.prn"
start_shell "HEARTHRECKONER_PRINTER=file:$out"
start_program n y
keys Enter
wait_for 'MAIN MENU'
[ "$(od -An -tu1 "$out" | tr -s ' ')" = " 27 64 13 10" ] || { echo "FAIL: printer bytes: $(od -An -tu1 "$out")"; exit 1; }
keys C-c
wait_for '^RC=130'
tm kill-server

SOCKET="$SOCKET-none"
start_shell HEARTHRECKONER_PRINTER=none
start_program n y
keys Enter
wait_for 'IS YOUR PRINTER TURNED ON\?'
wait_for "Hit <--' to continue \?"
keys Enter
wait_for 'MAIN MENU'
echo "ok"
