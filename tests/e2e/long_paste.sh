#!/usr/bin/env bash
# A pasted column of figures goes into the column adder as if typed, every one of them:
# 100,000 figures and the exact total. Break typed behind such a column comes ahead of it.
source "$(dirname "$0")/lib.bash"
start_shell
start_program
keys 4 Enter
wait_for 'hit <--. to continue'
keys Enter
wait_for 'NUMBER TO ADD'
# Whole numbers and halves from -49.5 to 149, none 0, then an empty line to end the
# column: 590 kB in one paste. Every running total is a multiple of 0.5 below 2^22,
# exact in single precision, and the last one has seven digits at most.
awk 'BEGIN {
  total = 0
  for (i = 1; i <= 100000; i++) {
    v = (i * 7919) % 199 - 49
    if (i % 10 == 0) { figure = (v < 0 ? v - 0.5 : v + 0.5); text = sprintf("%s%d.5", v < 0 ? "-" : "", v < 0 ? -v : v) }
    else { if (v == 0) v = 7; figure = v; text = v }
    total += figure
    print text
  }
  print ""
  printf "%d\n", total > "/dev/stderr"
}' >"$WORKDIR/column" 2>"$WORKDIR/total"
total=$(cat "$WORKDIR/total")
tm load-buffer "$WORKDIR/column"
tm paste-buffer
wait_for "HIT <--' TO CONTINUE" 1200
expect_row 24 "HIT <--' TO CONTINUE?"
expect_row 23 'NUMBER TO ADD: ?'
row 22 | grep -qE "^ {60}$total\$" || {
  echo "FAIL: the total of the pasted column is not $total"
  screen
  exit 1
}

# The same column again, and Ctrl+C just after it: read ahead of all the column holds.
keys Enter
wait_for 'MAIN MENU'
keys 4 Enter
wait_for 'hit <--. to continue'
keys Enter
wait_for 'NUMBER TO ADD'
tm paste-buffer
sleep 0.5
keys C-c
wait_for '^RC=130' 100
screen | grep -q '^\*Break\*' || { echo "FAIL: no *Break* after the second paste"; screen; exit 1; }
echo ok
