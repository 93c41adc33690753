#!/usr/bin/env bash
# Started in an 80x24 xterm, the program asks it to take 80x25: with window
# operations allowed the xterm grows and the program starts without the
# notice; with them refused the notice shows. An xterm of 80x25 is not asked.
# Skipped where xterm or Xvfb is not installed.
set -euo pipefail
BINARY=${1:?usage: first_run_small_xterm.sh PATH-TO-hearthreckoner}
if ! command -v xterm >/dev/null || ! command -v Xvfb >/dev/null; then
    echo "skipped: xterm or Xvfb is not installed"
    exit 77
fi
WORKDIR=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORKDIR"
}
trap cleanup EXIT

# A virtual display of its own, on the first free number.
exec 3>"$WORKDIR/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>"$WORKDIR/xvfb.log" &
xvfb=$!
exec 3>&-
for ((i = 0; i < 100; i++)); do
    [ -s "$WORKDIR/display" ] && break
    sleep 0.1
done
[ -s "$WORKDIR/display" ] || { echo "FAIL: Xvfb did not start:"; cat "$WORKDIR/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$WORKDIR/display")"

# run NAME COLUMNSxROWS ALLOW-WINDOW-OPS: the program in an xterm, logged to
# $WORKDIR/NAME.log, until it shows its title or the notice.
run() {
    local log="$WORKDIR/$1.log"
    xterm -geometry "$2" -xrm "XTerm*allowWindowOps: $3" -l -lf "$log" \
        -e env HEARTHRECKONER_PRINTER=none "$BINARY" 2>/dev/null &
    local terminal=$!
    for ((i = 0; i < 100; i++)); do
        grep -qa "to continue\|Please make" "$log" 2>/dev/null && break
        sleep 0.1
    done
    kill "$terminal"
    wait "$terminal" 2>/dev/null || true
}
asked() { grep -qa $'\033\\[8;25;80t' "$WORKDIR/$1.log"; }
shows() { grep -qa "$2" "$WORKDIR/$1.log"; }
fail() { echo "FAIL: $1:"; cat -v "$WORKDIR/$2.log"; echo; exit 1; }

run allowed 80x24 true
asked allowed || fail "no window-size request" allowed
shows allowed "hit <--' to continue" || fail "the grown xterm shows no title" allowed
! shows allowed "Please make" || fail "the notice showed in an xterm that grew" allowed

run refused 80x24 false
asked refused || fail "no window-size request" refused
shows refused "at least 80 x 25 (it is 80 x 24)" || fail "no notice in an xterm that did not grow" refused

run fits 80x25 true
! asked fits || fail "an xterm large enough was asked to grow" fits
shows fits "hit <--' to continue" || fail "no title" fits
echo ok
