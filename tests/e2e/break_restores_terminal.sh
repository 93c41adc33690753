#!/usr/bin/env bash
# Ctrl+C ends the program with *Break*; the terminal is usable afterwards, and the
# screen is left as it was (no alternate screen).
source "$(dirname "$0")/lib.bash"
start_shell
keys "stty -g > $WORKDIR/before" Enter
start_program
keys 4 C-c
wait_for '^\*Break\*$'
wait_for '^RC=130'
screen | grep -q 'MAIN MENU' || { echo "FAIL: the last screen was not left standing"; screen; exit 1; }
keys "stty -g > $WORKDIR/after; echo done" Enter
wait_for '^done'
cmp -s "$WORKDIR/before" "$WORKDIR/after" || { echo "FAIL: terminal modes changed"; exit 1; }

# SIGTERM while waiting for a key restores the terminal too.
keys clear Enter
start_program
# The program is the child of this pane's shell, not some other test's copy.
pid=$(pgrep -P "$(tm display-message -p '#{pane_pid}')" -f hearthreckoner)
kill -TERM "$pid"
wait_for 'RC=143'
keys "stty -g > $WORKDIR/after2; echo done2" Enter
wait_for '^done2'
cmp -s "$WORKDIR/before" "$WORKDIR/after2" || { echo "FAIL: terminal modes changed after SIGTERM"; exit 1; }
echo "ok"
