#!/usr/bin/env bash
# The schedule polls the real keyboard without waiting: it prints on by itself, and a Q
# typed while the printer holds it back stops it after the period being printed.
source "$(dirname "$0")/lib.bash"

full="$WORKDIR/full.prn"
start_with_file_printer "$full"
print_long_schedule
wait_for 'P R O C E S S I N G    C O M P L E T E'
[ "$(wc -l <"$full")" = 12006 ] || { echo "FAIL: the full schedule has $(wc -l <"$full") lines"; exit 1; }
# Exactly the bytes printed, nothing after them.
[ "$(tr -cd '\000' <"$full" | wc -c)" = 0 ] || { echo "FAIL: zero bytes left in the printed file"; exit 1; }
tm kill-server

# A printer that takes nothing until the test reads from it.
SOCKET="$SOCKET-held"
fifo="$WORKDIR/printer.fifo"
cut="$WORKDIR/cut.prn"
mkfifo "$fifo"
exec 3<>"$fifo"
start_shell "HEARTHRECKONER_PRINTER=file:$fifo"
start_program n y
keys Enter
print_long_schedule
sleep 0.5
keys Q
cat <&3 >"$cut" &
reader=$!
wait_for 'P R O C E S S I N G    C O M P L E T E'
sleep 0.5
kill "$reader"
exec 3>&-

# The same paper as the full schedule, up to the period where the Q was seen, then the form feed.
lines=$(wc -l <"$cut")
[ "$lines" -lt 12006 ] || { echo "FAIL: the Q did not stop the schedule"; exit 1; }
cmp <(head -n $((lines - 1)) "$cut") <(head -n $((lines - 1)) "$full") || { echo "FAIL: the cut paper differs"; exit 1; }
[ "$(tail -n 1 "$cut" | od -An -tu1 | tr -s ' ')" = " 12 13 10" ] || { echo "FAIL: no form feed at the end"; exit 1; }
echo "ok"
