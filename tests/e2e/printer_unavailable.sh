#!/usr/bin/env bash
# A printer setting that is well formed but cannot be used: --check-printer says so with status 1
# and the reason; a session shows the unavailable printer's messages at every form, goes on, ends
# with status 0 and writes the same reason once on standard error after the terminal is given back.
source "$(dirname "$0")/lib.bash"

touch "$WORKDIR/plain"
mkdir "$WORKDIR/pdf"
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$WORKDIR/no-fonts.conf"
no_spooler="CUPS_SERVER=$WORKDIR/no-spooler.sock"
unreachable="spooler not reachable at $WORKDIR/no-spooler.sock"
# Nothing of the user's own spooler defaults or printer reaches the runs.
base=(-u LPDEST -u PRINTER -u HEARTHRECKONER_PRINTER "$no_spooler")

# One case a line: the environment of the run | the reason standard error gives ("" when ready).
cases=(
    "HEARTHRECKONER_PRINTER=pdf:/nonexistent|printer pdf:/nonexistent: no such folder"
    "HEARTHRECKONER_PRINTER=cups:NOSUCH|printer cups:NOSUCH: $unreachable"
    "HEARTHRECKONER_PRINTER=file:/nonexistent/x|printer file:/nonexistent/x: no such folder"
    "HEARTHRECKONER_PRINTER=device:$WORKDIR/plain|printer device:$WORKDIR/plain: not a printer device"
    "HEARTHRECKONER_PRINTER=device:/dev/null|printer device:/dev/null: not a printer device"
    "HEARTHRECKONER_PRINTER=pdf:$WORKDIR/pdf FONTCONFIG_FILE=$WORKDIR/no-fonts.conf|printer pdf:$WORKDIR/pdf: no monospace font"
    "HEARTHRECKONER_PRINTER=file:$WORKDIR/out.prn|"
    "HEARTHRECKONER_PRINTER=pdf:$WORKDIR/pdf|"
)
# Unset, with a documents folder that cannot be made, and no spooler: only where no printer device is.
if [ ! -e /dev/usb/lp0 ] && [ ! -e /dev/lp0 ]; then
    cases+=("XDG_DOCUMENTS_DIR=/proc/x|no printer for this run: the spooler's default queue: $unreachable; PDF files in /proc/x/hearthreckoner: cannot be made (No such file or directory)")
    cases+=("HOME=$WORKDIR/plain/home XDG_DOCUMENTS_DIR=|no printer for this run: the spooler's default queue: $unreachable; PDF files in $WORKDIR/plain/home/Documents/hearthreckoner: cannot be made: $WORKDIR/plain is not a folder")
fi

for case in "${cases[@]}"; do
    read -ra settings <<<"${case%%|*}"
    reason=${case#*|}
    want_rc=1
    [ -n "$reason" ] || want_rc=0
    rc=0
    env "${base[@]}" "${settings[@]}" "$BINARY" --check-printer >"$WORKDIR/out" 2>"$WORKDIR/err" || rc=$?
    [ "$rc" = "$want_rc" ] || { echo "FAIL: --check-printer with ${settings[*]}: status $rc"; exit 1; }
    want_err=""
    [ -z "$reason" ] || want_err="hearthreckoner: $reason"
    [ "$(cat "$WORKDIR/err")" = "$want_err" ] ||
        { echo "FAIL: --check-printer with ${settings[*]}: stderr '$(cat "$WORKDIR/err")'"; exit 1; }
    grep -qE '^printer: .* \((ready|unavailable)\)$' "$WORKDIR/out" ||
        { echo "FAIL: --check-printer with ${settings[*]}: stdout '$(cat "$WORKDIR/out")'"; exit 1; }
done
where=$(HEARTHRECKONER_PRINTER=pdf:$WORKDIR/pdf "$BINARY" --check-printer)
[ "$where" = "printer: PDF files in $WORKDIR/pdf (ready)" ] || { echo "FAIL: where: $where"; exit 1; }
rc=0
HEARTHRECKONER_PRINTER=lpt1 "$BINARY" --check-printer >/dev/null 2>&1 || rc=$?
[ "$rc" = 2 ] || { echo "FAIL: --check-printer of a setting of no known form: status $rc"; exit 1; }
"$BINARY" --help | grep -q -- '--check-printer' || { echo "FAIL: --help does not name --check-printer"; exit 1; }

# The unavailable printer's message and the way back to the main menu.
refused() {
    wait_for 'IS YOUR PRINTER TURNED ON\?'
    wait_for "Hit <--' to continue \?"
    keys Enter
    wait_for 'MAIN MENU'
}

n=0
for case in "${cases[@]}"; do
    reason=${case#*|}
    [ -n "$reason" ] || continue
    read -ra settings <<<"${case%%|*}"
    SOCKET="$SOCKET-$((n += 1))"
    start_shell "${base[@]}" "${settings[@]}"
    BINARY="$BINARY 2>$WORKDIR/err" start_program n y
    keys Enter
    refused  # the start-up reset
    for form in 1 2; do
        keys F6
        wait_for 'ENTER INITIAL DEBT \?'
        keys 1200 Enter 0 Enter 100 Enter
        wait_for 'YOUR PAYMENT WOULD BE:   1 *$'
        keys F1
        wait_for 'BEGIN PRINTING'
        keys Enter
        refused
    done
    confirm_end
    [ "$(cat "$WORKDIR/err")" = "hearthreckoner: $reason" ] ||
        { echo "FAIL: a session with ${settings[*]}: stderr '$(cat "$WORKDIR/err")'"; exit 1; }
    tm kill-server
done
[ -z "$(ls -A "$WORKDIR/pdf")" ] || { echo "FAIL: files in the PDF folder: $(ls "$WORKDIR/pdf")"; exit 1; }
echo "ok"
