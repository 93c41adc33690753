#!/usr/bin/env bash
# Started in an 80x24 terminal that ignores the request to grow (tmux), the
# program shows the notice as before and starts once the terminal is enlarged.
source "$(dirname "$0")/lib.bash"
PANE_SIZE=80x24 start_shell
save_modes before
keys clear Enter
keys "$BINARY; echo RC=\$?" Enter
wait_for '^Please make this terminal at least 80 x 25 \(it is 80 x 24\)$'
[ "$(tm display-message -p '#{window_width}x#{window_height}')" = 80x24 ] || { echo "FAIL: the pane changed size"; exit 1; }
tm resize-window -x 80 -y 25
answer_startup
keys C-c
wait_for '^RC=130$'
expect_modes_kept after
echo ok
