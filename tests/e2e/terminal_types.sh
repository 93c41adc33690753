#!/usr/bin/env bash
# A terminal the screen cannot be drawn on is refused before the screen starts.
source "$(dirname "$0")/lib.bash"
start_shell
save_modes before
run() {
    keys clear Enter
    keys "$1 $BINARY; echo RC=\$?" Enter
    wait_for '^RC='
}
run 'TERM=dumb'
wait_for '^hearthreckoner: .*"dumb".* no cursor addressing'
wait_for '^RC=1$'
run 'env -u TERM'
wait_for '^hearthreckoner: TERM is not set'
wait_for '^RC=1$'
run 'TERM=no-such-terminal'
wait_for '^hearthreckoner: .*"no-such-terminal".* not known'
wait_for '^RC=1$'
run 'TERM=$(head -c 5000 /dev/zero | tr "\\0" x)'
wait_for '^hearthreckoner: the terminal type "x{40}\.\.\."$'
wait_for '^\(TERM\) is not known'
wait_for '^RC=1$'
expect_modes_kept after
echo ok
