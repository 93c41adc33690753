#!/usr/bin/env bash
# A pasted column is not drawn key by key: while the figures typed ahead wait, the screen
# goes out once they are used, or once a frame. 4,000 figures pasted into the column
# adder on a pty of its own, then the empty line that ends the column: the program makes
# at most one write to the terminal per ten figures (its write calls, from /proc). Once
# the column is used, a key typed alone is answered with its own screen. (long_paste.sh
# checks the total of such a column on the screen.)
set -u
BINARY=${1:?}
command -v python3 >/dev/null || { echo "skipped: no python3"; exit 77; }
exec python3 - "$BINARY" "$(dirname "$0")" <<'EOF'
import os, sys, threading

sys.path.insert(0, sys.argv[2])
from pty_program import PtyProgram, fail


def writes(pid):
    with open(f"/proc/{pid}/io") as io:
        return next(int(line.split()[1]) for line in io if line.startswith("syscw:"))


def write_all(fd, data):
    while data:
        data = data[os.write(fd, data):]


figures = 4000
column = b"".join(b"%d\r" % n for n in range(1, figures + 1)) + b"\r"

program = PtyProgram(sys.argv[1], {"HEARTHRECKONER_PRINTER": "none"})
program.answer_startup()
program.write(b"4\r")
program.wait_for(b"to continue")
program.write(b"\r")
program.wait_for(b"NUMBER TO ADD")
program.drain(0.2)
before = writes(program.process.pid)
# The pty takes a few kB at a time: the column goes in while the screen is read.
writer = threading.Thread(target=write_all, args=(program.master, column))
writer.start()
program.wait_for(b"TO CONTINUE")
writer.join()
program.drain(0.2)
made = writes(program.process.pid) - before
if made > figures // 10:
    fail(f"{made} writes to the terminal for {figures} pasted figures")
program.seen = b""
program.write(b"\r")
program.wait_for(b"MAIN MENU")
program.close()
print(f"ok ({made} writes for {figures} figures)")
EOF
