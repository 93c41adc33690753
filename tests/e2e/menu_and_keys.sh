#!/usr/bin/env bash
# Function keys choose, editing keys edit, the key line is drawn.
source "$(dirname "$0")/lib.bash"
# The key line's Enter arrow where the locale takes UTF-8, its ASCII likeness where it does not.
for case in "C.UTF-8|←" "C|<" "POSIX|<"; do
    IFS='|' read -r locale arrow <<<"$case"
    start_shell LC_ALL="$locale"
    start_program
    row 25 | grep -q "^1 1 $arrow *2 2 $arrow" || { echo "FAIL: key line under $locale: $(row 25)"; exit 1; }
    tm kill-server
done

start_shell
start_program
expect_row 2 "HEARTHRECKONER            MAIN MENU"
expect_row 16 "Use keys F1 through F10 to choose a function ?"

# Editing: type 123, two lefts, insert 9, End, Backspace -> 1923 becomes 192 ... then Esc clears.
keys 1 2 3 Left Left IC 9 End BSpace
wait_for 'function \? 192$'
keys Home Escape 7 7
wait_for 'function \? 77$'
keys C-e Left DC
wait_for 'function \? 7$'
# Esc clears the 7; 42 is no menu choice.
keys Escape 4 2 Enter
wait_for 'INVALID INPUT'
wait_for 'function \?$'

# F1 chooses the first function.
keys F1
wait_for 'COMPUTE COMMISSIONS'
echo "ok"
