#!/usr/bin/env bash
# Colour monitor: yellow on blue in the PC palette; a small terminal shows a notice
# until it is large enough again.
source "$(dirname "$0")/lib.bash"
start_shell
start_program y n
# PC colour 14 is bright yellow (ANSI 93), PC colour 1 is blue (ANSI 44).
colours=$(tm capture-pane -p -e | head -3 | cat -v)
case "$colours" in
    *'[93m'*'[44m'*|*'[44m'*'[93m'*|*'[93;44m'*) ;;
    *) echo "FAIL: no yellow on blue in: $colours"; exit 1 ;;
esac
# The key labels are black on light grey.
tm capture-pane -p -e | sed -n 25p | cat -v | grep -q '30m\|\[7m' || { echo "FAIL: key labels"; exit 1; }

tm resize-window -x 60 -y 20
wait_for 'at least 80 x 25'
tm resize-window -x 80 -y 25
wait_for 'MAIN MENU'
keys F2
wait_for 'COMPUTE INTEREST'
echo "ok"
