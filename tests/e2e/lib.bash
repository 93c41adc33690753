# Shared steps for the terminal tests: the real binary in tmux at 80x25.
# Each test runs on its own tmux server so that tests can run side by side.
set -euo pipefail

BINARY=${1:?usage: test.sh PATH-TO-hearthreckoner}
SOCKET="hr-e2e-$$-$RANDOM"
WORKDIR=$(mktemp -d)
# The screens the tests expect are those of a UTF-8 locale, whatever the user's own;
# a test that wants another names it.
export LC_ALL=C.UTF-8
export TERM=${TERM:-xterm-256color}
[ "$TERM" = dumb ] && export TERM=xterm-256color

tm() {
    if [ "${1:-}" != kill-server ]; then
        tmux -L "$SOCKET" "$@"
        return
    fi
    local pid status=0
    pid=$(tmux -L "$SOCKET" display-message -p '#{pid}' 2>/dev/null) || true
    tmux -L "$SOCKET" "$@" || status=$?
    # A new server on this socket must not meet the old one still on its way out.
    if [ -n "$pid" ]; then
        for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
    fi
    return $status
}
cleanup() { tm kill-server >/dev/null 2>&1 || true; rm -rf "$WORKDIR"; }
trap cleanup EXIT

# Starts a plain shell in an 80x25 pane (PANE_SIZE=COLUMNSxROWS for another); extra
# arguments are environment settings.
start_shell() {
    local size=${PANE_SIZE:-80x25}
    tm -f /dev/null new-session -d -x "${size%x*}" -y "${size#*x}" env "$@" PS1='$ ' bash --norc --noprofile
    wait_for '^\$'
}

screen() { tm capture-pane -p; }

# Waits until the screen matches the extended regular expression.
wait_for() {
    local pattern=$1 tries=${2:-100}
    for ((i = 0; i < tries; i++)); do
        if screen | grep -qE -- "$pattern"; then return 0; fi
        sleep 0.1
    done
    echo "FAIL: never saw /$pattern/ on the screen:" >&2
    screen >&2
    exit 1
}

# The text of row R (1-25), trailing blanks removed.
row() { screen | sed -n "${1}p" | sed 's/[[:space:]]*$//'; }

expect_row() {
    local r=$1 want=$2 got
    got=$(row "$r")
    if [ "$got" != "$want" ]; then
        echo "FAIL: row $r is '$got', expected '$want'" >&2
        screen >&2
        exit 1
    fi
}

keys() { tm send-keys "$@"; }

# Runs the program from the shell and answers the title and the two questions:
# start_program [COLOUR-ANSWER [PRINTER-ANSWER]], each y or n (n by default).
# After a y to the printer it stops at the top-of-form prompt.
start_program() {
    keys "$BINARY; echo \"RC=\$?\"" Enter
    answer_startup "$@"
}

# The same answers for a program started some other way.
answer_startup() {
    local colour=${1:-n} printer=${2:-n}
    wait_for 'hit <--. to continue'
    keys Enter
    wait_for 'Color Monitor'
    keys "$colour"
    wait_for 'Printer  \(Y/N\)'
    keys "$printer"
    if [ "$printer" = y ]; then
        wait_for 'Top of Form'
    else
        wait_for 'MAIN MENU'
    fi
}

# The program started in this pane, not some other test's copy.
program_pid() { pgrep -s "$(tm display-message -p '#{pane_pid}')" -x hearthreckoner; }

# The terminal modes of the pane's shell, to compare before and after a run.
save_modes() {
    keys "stty -g > $WORKDIR/$1; echo saved-$1" Enter
    wait_for "^saved-$1"
}
expect_modes_kept() {
    save_modes "$1"
    cmp -s "$WORKDIR/before" "$WORKDIR/$1" || { echo "FAIL: terminal modes changed ($1)" >&2; exit 1; }
}

# A shell whose printer is file:PATH, and the program started in it up to the main menu.
start_with_file_printer() {
    start_shell "HEARTHRECKONER_PRINTER=file:$1"
    start_program n y
    keys Enter
    wait_for 'MAIN MENU'
}

# From the main menu, the confirmed end (F10, F4, Y), and the status it leaves.
confirm_end() {
    keys F10
    wait_for '^Use F4 to END PROGRAM'
    keys F4
    wait_for '^Hit the Y if you are sure'
    keys Y
    wait_for '^RC=0'
}

# From the main menu, an amortization schedule of 12000 periods of a loan without interest,
# far more than a pipe holds (a form of about a megabyte), started printing.
print_long_schedule() {
    keys F6
    wait_for 'ENTER INITIAL DEBT \?'
    keys 12000 Enter 0 Enter 1000 Enter
    wait_for 'YOUR PAYMENT WOULD BE:   1 *$'
    keys F1
    wait_for 'BEGIN PRINTING'
    keys Enter
}
