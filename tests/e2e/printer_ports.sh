#!/usr/bin/env bash
# A Y to the printer question resets a file printer; with no printer it shows the message.
source "$(dirname "$0")/lib.bash"
out="$WORKDIR/out.prn"
start_with_file_printer "$out"
[ "$(od -An -tu1 "$out" | tr -s ' ')" = " 27 64 13 10" ] || { echo "FAIL: printer bytes: $(od -An -tu1 "$out")"; exit 1; }
keys C-c
wait_for '^RC=130'
tm kill-server

SOCKET="$SOCKET-none"
start_shell HEARTHRECKONER_PRINTER=none
start_program n y
keys Enter
wait_for 'IS YOUR PRINTER TURNED ON\?'
wait_for "Hit <--' to continue \?"
keys Enter
wait_for 'MAIN MENU'
tm kill-server

# The libraries of the spooler and PDF ports are loaded only by a run that prints through them.
libraries_of_program() {
    local shell_pid
    shell_pid=$(tm display-message -p '#{pane_pid}')
    grep -oE 'lib(cups|cairo|fontconfig|paper)\.so[.0-9]*' "/proc/$(pgrep -P "$shell_pid" -x hearthreckoner)/maps" |
        sed 's/\.so.*//' | sort -u | tr '\n' ' '
}

SOCKET="$SOCKET-file"
start_with_file_printer "$WORKDIR/loads.prn"
[ -z "$(libraries_of_program)" ] || { echo "FAIL: a file printer loaded $(libraries_of_program)"; exit 1; }
keys C-c
wait_for '^RC=130'
tm kill-server

# pdf:DIR: the start-up reset alone makes no file.
mkdir "$WORKDIR/pdf"
SOCKET="$SOCKET-pdf"
start_shell "HEARTHRECKONER_PRINTER=pdf:$WORKDIR/pdf"
start_program n y
keys Enter
wait_for 'MAIN MENU'
[ "$(libraries_of_program)" = "libcairo libfontconfig libpaper " ] ||
    { echo "FAIL: the PDF printer loaded '$(libraries_of_program)'"; exit 1; }
keys C-c
wait_for '^RC=130'
[ -z "$(ls -A "$WORKDIR/pdf")" ] || { echo "FAIL: files from a reset alone: $(ls "$WORKDIR/pdf")"; exit 1; }
tm kill-server

# A port whose module is not installed: the printer is unavailable when the program first
# prints (here the start-up reset), and the reason stands under the last screen.
mkdir "$WORKDIR/bare"
cp "$BINARY" "$WORKDIR/bare/hearthreckoner"
notice="hearthreckoner: the PDF port is unavailable: hearthreckoner-pdf.so is not installed"
notice+=" (looked in $WORKDIR/bare, $WORKDIR/bare/../lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/hearthreckoner)"
SOCKET="$SOCKET-bare"
start_shell "HEARTHRECKONER_PRINTER=pdf:$WORKDIR/pdf"
BINARY="$WORKDIR/bare/hearthreckoner" start_program n y
keys Enter
wait_for 'IS YOUR PRINTER TURNED ON\?'
keys C-c
wait_for '^RC=130'
tm capture-pane -p -J | sed 's/ *$//' | grep -qxF "$notice" ||
    { echo "FAIL: no notice under the last screen"; screen; exit 1; }
keys clear Enter
BINARY="$WORKDIR/bare/hearthreckoner 2>$WORKDIR/err" start_program n y
keys Enter
wait_for 'IS YOUR PRINTER TURNED ON\?'
keys C-c
wait_for '^RC=130'
[ "$(cat "$WORKDIR/err")" = "$notice" ] || { echo "FAIL: stderr was: $(cat "$WORKDIR/err")"; exit 1; }
echo "ok"
