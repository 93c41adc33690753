#!/usr/bin/env bash
# A spooler that takes the connection and never answers, named by CUPS_SERVER: with cups:QUEUE
# and with the setting unset, Ctrl+C during the start-up reset ends the program within a second
# and gives the terminal back as it was; --check-printer gives up after the spooler's 30 seconds.
source "$(dirname "$0")/lib.bash"
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }

spooler="$WORKDIR/silent.sock"
python3 - "$spooler" <<'PY' &
import socket, sys
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(sys.argv[1])
listener.listen(64)
held = []
while True:
    held.append(listener.accept()[0])
PY
silent=$!
trap 'kill $silent 2>/dev/null; cleanup' EXIT
for ((i = 0; i < 50; i++)); do [ -S "$spooler" ] && break; sleep 0.1; done

# Nothing of the user's own spooler defaults reaches the runs; an unset setting falls back to PDF files here.
settings=("HEARTHRECKONER_PRINTER=cups:q" "-u HEARTHRECKONER_PRINTER")
# The environment of a run with setting $1 (env's options come before its settings).
run_env() { echo "-u LPDEST -u PRINTER $1 CUPS_SERVER=$spooler XDG_DOCUMENTS_DIR=$WORKDIR/documents"; }

# Both checks at once, beside the sessions below.
for i in "${!settings[@]}"; do
    (
        start=$SECONDS
        rc=0
        # shellcheck disable=SC2046
        env $(run_env "${settings[$i]}") "$BINARY" --check-printer >"$WORKDIR/check-$i" 2>&1 || rc=$?
        echo "rc=$rc seconds=$((SECONDS - start))" >>"$WORKDIR/check-$i"
    ) &
done

milliseconds() { echo $(($(date +%s%N) / 1000000)); }
for setting in "${settings[@]}"; do
    tm kill-server 2>/dev/null || true
    # shellcheck disable=SC2046
    start_shell $(run_env "$setting")
    save_modes before
    keys clear Enter
    start_program n y
    keys Enter
    sleep 2
    pressed=$(milliseconds)
    keys C-c
    wait_for "RC=130$" 30
    took=$(($(milliseconds) - pressed))
    [ "$took" -lt 1000 ] || { echo "FAIL: $setting: Ctrl+C took $took ms"; exit 1; }
    expect_row 17 '*Break*'
    expect_modes_kept "after"
done

wait_checks() {
    for ((i = 0; i < 400; i++)); do
        grep -q '^rc=' "$WORKDIR/check-0" 2>/dev/null && grep -q '^rc=' "$WORKDIR/check-1" 2>/dev/null && return
        sleep 0.1
    done
    echo "FAIL: --check-printer never ended"
    exit 1
}
wait_checks
# check N STATUS LINE: the check of setting N ended with STATUS within the bound and printed LINE.
check() {
    local file=$WORKDIR/check-$1 status=$2 line=$3 seconds
    seconds=$(sed -n "s/^rc=$status seconds=//p" "$file")
    if ! grep -qxF -- "$line" "$file" || [ -z "$seconds" ] || [ "$seconds" -gt 32 ]; then
        echo "FAIL: --check-printer with ${settings[$1]}:"
        cat "$file"
        exit 1
    fi
}
check 0 1 "hearthreckoner: printer cups:q: spooler not reachable at $spooler"
check 1 0 "printer: PDF files in $WORKDIR/documents/hearthreckoner (ready)"
echo ok
