#!/usr/bin/env bash
# Ctrl+Z gives the terminal back while the program is stopped and the whole screen
# comes back after fg; storms of SIGWINCH and resizes leave it working; SIGTERM in a
# pause and SIGHUP in a printout end it with the terminal's modes as they were.
source "$(dirname "$0")/lib.bash"
start_shell
save_modes before

# Ctrl+Z at the menu, under the shell's job control.
start_program
keys C-z
wait_for 'Stopped'
expect_modes_kept while-stopped
keys clear Enter
wait_for '^\$ ?$'
keys fg Enter
wait_for 'HEARTHRECKONER +MAIN MENU'
expect_row 16 'Use keys F1 through F10 to choose a function ?'
keys F1
wait_for 'INPUT SELLING PRICE \?'

# A storm of size changes while the commission screen waits for an entry.
pid=$(program_pid)
for ((i = 0; i < 300; i++)); do kill -WINCH "$pid"; done
for size in 100x30 80x25 120x40 80x25; do
    tm resize-window -x "${size%x*}" -y "${size#*x}"
    sleep 0.05
done
kill -0 "$pid"
keys 100000 Enter 6 Enter
wait_for 'net Sales Price of \$ 94000'
keys C-c
wait_for '^\*Break\*'
for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
# fg's status is the resumed program's.
keys 'echo "RC=$?"' Enter
wait_for '^RC=130'
expect_modes_kept after-storm

# The signals under a shell without job control, which mends no modes afterwards.
n=0
run_program() {
    n=$((n + 1))
    keys clear Enter
    keys "bash -c '$BINARY; echo RC=\$?; stty -g > $WORKDIR/after-$n'" Enter
    answer_startup "$@"
}
expect_end() {
    wait_for "RC=$1\$" 50
    for ((i = 0; i < 50; i++)); do [ -s "$WORKDIR/after-$n" ] && break; sleep 0.1; done
    cmp -s "$WORKDIR/before" "$WORKDIR/after-$n" || { echo "FAIL: terminal modes changed ($2)"; exit 1; }
}

# SIGTERM during the pause after "INVALID INPUT".
run_program
keys Enter
wait_for '^INVALID INPUT'
kill -TERM "$(program_pid)"
expect_end 143 'TERM in a pause'

# SIGHUP while a long schedule prints, held back by a printer that takes no more once its
# pipe is full (opened for reading and writing, so it has a reader that never reads).
tm kill-server
SOCKET="$SOCKET-held"
fifo="$WORKDIR/held.fifo"
mkfifo "$fifo"
exec 3<>"$fifo"
start_shell "HEARTHRECKONER_PRINTER=file:$fifo"
run_program n y
keys Enter
wait_for 'MAIN MENU'
keys F6
wait_for 'ENTER INITIAL DEBT \?'
keys 12000 Enter 0 Enter 1000 Enter
wait_for 'YOUR PAYMENT WOULD BE'
keys F1
wait_for 'BEGIN PRINTING'
keys Enter
wait_for 'Capital <Q>'
sleep 0.5
kill -HUP "$(program_pid)"
expect_end 129 'HUP in a printout'
exec 3>&-
echo ok
