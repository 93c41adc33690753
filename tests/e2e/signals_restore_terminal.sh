#!/usr/bin/env bash
# Every signal that ends the program gives the terminal back; the first of several
# decides the status; a fault dies as it would, after the terminal is restored.
# The program runs under a shell without job control, which neither takes the
# terminal back while the program is stopped nor mends its modes afterwards.
source "$(dirname "$0")/lib.bash"
start_shell
save_modes before
n=0

# Starts the program; when it ends, its status and the terminal's modes are kept.
run_program() {
    n=$((n + 1))
    keys clear Enter
    keys "bash -c '$BINARY; echo RC=\$?; stty -g > $WORKDIR/after-$n'" Enter
    answer_startup
}
expect_end() {
    wait_for "RC=$1\$"
    for ((i = 0; i < 50; i++)); do [ -s "$WORKDIR/after-$n" ] && break; sleep 0.1; done
    cmp -s "$WORKDIR/before" "$WORKDIR/after-$n" || { echo "FAIL: terminal modes changed ($2)"; exit 1; }
}

# Two ending signals that arrive together while the program is stopped.
run_program
pid=$(program_pid)
kill -STOP "$pid"
kill -HUP "$pid"
kill -TERM "$pid"
kill -CONT "$pid"
expect_end 129 'HUP and TERM'

for signal in QUIT USR1 USR2 ALRM; do
    run_program
    kill -"$signal" "$(program_pid)"
    expect_end $((128 + $(kill -l "$signal"))) "$signal"
done

# A fault: the shell reports the death by the signal, so a core is kept where cores are.
for fault in SEGV:Segmentation ABRT:Aborted BUS:Bus FPE:Floating; do
    run_program
    kill -"${fault%%:*}" "$(program_pid)"
    wait_for "${fault#*:}"
    expect_end $((128 + $(kill -l "${fault%%:*}"))) "${fault%%:*}"
done
echo ok
