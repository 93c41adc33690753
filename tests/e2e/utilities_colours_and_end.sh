#!/usr/bin/env bash
# Utilities on the real terminal: a colour change redraws the whole screen and the border
# around it, lettering from 16 blinks, and F10, F4, Y ends the program with the farewell left
# standing, the terminal's modes as they were and status 0.
source "$(dirname "$0")/lib.bash"

# One line per visible run of cells between colour changes: "ROW BACKGROUND FOREGROUND BLINK",
# with the colours as SGR numbers (d for the terminal's default). Trailing blanks are kept, so
# the last run of a row covers the cells right of the 80 columns.
cell_runs() {
    tm capture-pane -p -e -N | awk '
        BEGIN { bg = "d"; fg = "d"; blink = 0 }
        {
            line = $0
            for (;;) {
                start = match(line, /\033\[[0-9;]*m/)
                text = start ? substr(line, 1, RSTART - 1) : line
                if (text != "") print NR, bg, fg, blink
                if (!start) break
                n = split(substr(line, RSTART + 2, RLENGTH - 3), p, ";")
                if (n == 0) { bg = "d"; fg = "d"; blink = 0 }
                for (i = 1; i <= n; i++) {
                    v = p[i] + 0
                    if (v == 0) { bg = "d"; fg = "d"; blink = 0 }
                    else if (v == 5) blink = 1
                    else if (v == 25) blink = 0
                    else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = v
                    else if (v == 39) fg = "d"
                    else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = v
                    else if (v == 49) bg = "d"
                    else if (v == 38 || v == 48) { i += (p[i + 1] == 5) ? 2 : 4 }
                }
                line = substr(line, RSTART + RLENGTH)
            }
        }'
}

# Waits until every run of rows FROM to TO matches the awk condition on $2 (background),
# $3 (foreground) and $4 (blink); the key labels (black on light grey) are left out.
wait_for_colours() {
    local from=$1 to=$2 condition=$3 what=$4
    for ((i = 0; i < 50; i++)); do
        if cell_runs | awk -v from="$from" -v to="$to" '
            $1 >= from && $1 <= to && !($2 == 47 && $3 == 30) { seen = 1; if (!('"$condition"')) bad = 1 }
            END { exit !(seen && !bad) }'; then
            return 0
        fi
        sleep 0.1
    done
    echo "FAIL: $what; runs (row background foreground blink):" >&2
    cell_runs | awk -v from="$from" -v to="$to" '$1 >= from && $1 <= to' | sort -u >&2
    exit 1
}

start_shell
keys "stty -g > $WORKDIR/before" Enter
start_program y n
keys F10
wait_for '^Use F4 to END PROGRAM'
# PC colour 14 is bright yellow (ANSI 93), PC colour 1 blue (44).
wait_for_colours 1 25 '$2 == 44 && $3 == 93 && $4 == 0' "the utilities screen is not yellow on blue"

# Background 4 (red, 41): every cell of the screen takes it, the key line's blanks too.
keys F2
wait_for 'Choose a backround color \(0 - 7\) \?'
keys 4 Enter
wait_for_colours 1 25 '$2 == 41 && $3 == 93' "the whole screen is not yellow on red"
expect_row 2 "This program will allow you to customize your Monitor's color"
expect_row 22 "?"

# In a larger terminal the cells right of and below the 80x25 area show the border colour.
tm resize-window -x 100 -y 30
wait_for_colours 26 30 '$2 == 41' "the border does not fill the rows below"
cell_runs | awk '$1 <= 25 { last[$1] = $2 } END { for (r = 1; r <= 25; r++) if (last[r] != 41) exit 1 }' ||
    { echo "FAIL: the border does not fill the columns right of the screen" >&2; cell_runs >&2; exit 1; }
tm resize-window -x 80 -y 25
wait_for_colours 1 25 '$2 == 41 && $3 == 93' "the screen lost its colours after the resize"

# Lettering 30 is yellow (14 + 16), blinking.
keys F1
wait_for 'Choose a lettering color \(0 - 15\) \?'
keys 3 0 Enter
wait_for_colours 1 24 '$2 == 41 && $3 == 93 && $4 == 1' "lettering 30 does not blink"

# F3 back to the menu, then F10, F4, Y.
keys F3
wait_for 'MAIN MENU'
keys F10
wait_for '^Use F4 to END PROGRAM'
keys F4
wait_for '^Hit the Y if you are sure'
# Any other key asks again below.
keys x
for ((i = 0; i < 50; i++)); do
    [ "$(screen | grep -c '^Hit the Y if you are sure')" = 2 ] && break
    sleep 0.1
done
[ "$i" -lt 50 ] || { echo "FAIL: the request was not repeated" >&2; screen >&2; exit 1; }
keys Y
wait_for '^RC='
expect_row 5 "CLOSING FILES"
expect_row 10 "THANK YOU FOR USING HEARTHRECKONER"
expect_row 21 "RC=0"
keys "stty -g > $WORKDIR/after; echo done" Enter
wait_for '^done'
cmp -s "$WORKDIR/before" "$WORKDIR/after" || { echo "FAIL: terminal modes changed" >&2; exit 1; }
echo "ok"
