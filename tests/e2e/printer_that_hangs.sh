#!/usr/bin/env bash
# A printer that stops taking bytes: the start-up reset waits for it, and Ctrl+C,
# Ctrl+Break and the ending signals still end the program at once.
source "$(dirname "$0")/lib.bash"
fifo="$WORKDIR/printer"
mkfifo "$fifo"
# Opened for reading and writing, so it counts as the printer's reader; then filled until
# the pipe holds no more, and nothing ever reads it.
( exec 3<>"$fifo"; exec cat /dev/zero >&3 ) &
filler=$!
trap 'kill $filler 2>/dev/null; cleanup' EXIT

# Starts the program on the stuck printer and leaves it waiting in the reset.
stuck_in_reset() {
    keys clear Enter
    start_program n y
    keys Enter
    sleep 0.3
}

for port in file device; do
    tm kill-server 2>/dev/null || true
    SOCKET="$SOCKET-$port"
    start_shell "HEARTHRECKONER_PRINTER=$port:$fifo"
    save_modes before
    n=0
    for ending in C-c 'C-\' TERM HUP INT; do
        n=$((n + 1))
        stuck_in_reset
        case $ending in
            C-*) keys "$ending"; status=130 ;;
            *) kill -"$ending" "$(program_pid)"; status=$((128 + $(kill -l "$ending"))) ;;
        esac
        # At once, not after the device's wait for a byte, which is ten seconds.
        wait_for "RC=$status$" 30
        case $ending in
            C-*) expect_row 17 '*Break*' ;;
        esac
        expect_modes_kept "after-$port-$n"
    done
done
echo ok
