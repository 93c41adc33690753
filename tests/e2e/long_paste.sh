#!/usr/bin/env bash
# A pasted column of figures goes into the column adder as if typed, every one of them.
source "$(dirname "$0")/lib.bash"
start_shell
start_program
keys 4 Enter
wait_for 'hit <--. to continue'
keys Enter
wait_for 'NUMBER TO ADD'
# 3,000 lines of 1.25, then an empty line to end the column: 15 kB in one paste.
for ((i = 0; i < 3000; i++)); do printf '1.25\n'; done >"$WORKDIR/column"
printf '\n' >>"$WORKDIR/column"
tm load-buffer "$WORKDIR/column"
tm paste-buffer
wait_for "HIT <--' TO CONTINUE" 300
expect_row 23 'NUMBER TO ADD: ?'
expect_row 24 "HIT <--' TO CONTINUE?"
expect_row 21 'NUMBER TO ADD: ? 1.25'
row 22 | grep -qE '^ {60}3750$' || {
  echo "FAIL: the total of the pasted column is not 3750"
  screen
  exit 1
}
echo ok
