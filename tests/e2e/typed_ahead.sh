#!/usr/bin/env bash
# Keys behind the "make this terminal larger" notice are dropped with the tone, and a
# break jumps ahead of the keys typed before it.
source "$(dirname "$0")/lib.bash"
start_shell
keys "$BINARY; echo \"RC=\$?\"" Enter
wait_for 'hit <--. to continue'
tm pipe-pane -o "cat >> $WORKDIR/output"
tm resize-window -x 60 -y 20
wait_for 'at least 80 x 25'
keys Enter n n
sleep 0.3
tm resize-window -x 80 -y 25
wait_for 'hit <--. to continue'
sleep 0.3
screen | grep -q 'Color Monitor\|MAIN MENU' && { echo "FAIL: keys acted behind the notice"; screen; exit 1; }
bells=$(tr -cd '\a' < "$WORKDIR/output" | wc -c)
[ "$bells" -ge 3 ] || { echo "FAIL: $bells tones for three dropped keys"; exit 1; }

# Ctrl+C still ends the program behind the notice.
tm resize-window -x 60 -y 20
wait_for 'at least 80 x 25'
keys C-c
wait_for '^RC=130'
tm resize-window -x 80 -y 25

# During the INVALID INPUT pause: F1, then Ctrl+Break. The break is read first.
keys clear Enter
start_program
keys Enter
wait_for 'INVALID INPUT'
keys F1 'C-\'
wait_for '^RC=130'
expect_row 16 'Use keys F1 through F10 to choose a function ?'
expect_row 17 '*Break*'
expect_row 2 'HEARTHRECKONER            MAIN MENU'
screen | grep -q 'SELLING PRICE' && { echo "FAIL: F1 ran before the break"; screen; exit 1; }
echo ok
