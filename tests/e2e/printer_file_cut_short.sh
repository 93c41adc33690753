#!/usr/bin/env bash
# A file printer holds exactly what was printed at every moment: a run killed in the middle
# of a form leaves a beginning of the form with no byte that was not printed, and a file
# emptied while a form prints takes the rest of the form and the run goes on as usual.
source "$(dirname "$0")/lib.bash"

# Waits until the file holds more than the given size.
wait_for_size() {
    local path=$1 size=$2
    for ((i = 0; i < 2000; i++)); do
        [ "$(stat -c %s "$path" 2>/dev/null || echo 0)" -gt "$size" ] && return 0
        sleep 0.005
    done
    echo "FAIL: $path never grew past $size bytes" >&2
    exit 1
}

zero_bytes() { tr -cd '\000' <"$1" | wc -c; }

# The whole form, as the reference.
full="$WORKDIR/full.prn"
start_with_file_printer "$full"
print_long_schedule
wait_for 'P R O C E S S I N G    C O M P L E T E'
full_size=$(stat -c %s "$full")
[ "$(wc -l <"$full")" = 12006 ] || { echo "FAIL: the full schedule has $(wc -l <"$full") lines"; exit 1; }
tm kill-server

# Killed while the schedule prints, after the reset and the first part of the form.
SOCKET="$SOCKET-killed"
killed="$WORKDIR/killed.prn"
start_with_file_printer "$killed"
print_long_schedule
wait_for_size "$killed" 20000
kill -KILL "$(program_pid)"
wait_for '^RC=137'
size=$(stat -c %s "$killed")
[ "$(zero_bytes "$killed")" = 0 ] || { echo "FAIL: zero bytes in the file of the killed run"; exit 1; }
cmp -s -n "$size" "$killed" "$full" || { echo "FAIL: the killed run's file is not the start of the form"; exit 1; }
[ "$size" -lt "$full_size" ] || echo "note: the run ended before the kill; nothing was cut short" >&2
tm kill-server

# Emptied while the schedule prints: the rest of the form follows, then the run goes on to
# the main menu and its confirmed end.
SOCKET="$SOCKET-emptied"
emptied="$WORKDIR/emptied.prn"
start_with_file_printer "$emptied"
print_long_schedule
wait_for_size "$emptied" 20000
: >"$emptied"
wait_for 'P R O C E S S I N G    C O M P L E T E'
size=$(stat -c %s "$emptied")
[ "$(zero_bytes "$emptied")" = 0 ] || { echo "FAIL: zero bytes in the emptied file"; exit 1; }
[ "$size" -lt "$full_size" ] || { echo "FAIL: the file was not emptied while the form printed"; exit 1; }
cmp -s "$emptied" <(tail -c "$size" "$full") || { echo "FAIL: the emptied file is not the end of the form"; exit 1; }
keys Enter
wait_for 'MAIN MENU'
confirm_end
echo "ok"
