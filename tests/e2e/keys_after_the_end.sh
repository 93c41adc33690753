#!/usr/bin/env bash
# Keys typed at and after the end change nothing: a stream of Ctrl+\, Ctrl+C or Ctrl+Z,
# written as fast as the pty takes it from the moment the end is asked for (Ctrl+C at the
# menu, or Y at the end's question) until the program is gone, in 40 runs. Every run
# ends with the status of its first end, never by a signal and never stopped, and gives the
# pty back in the modes it found. The first Ctrl+Z goes in the same write as the Y, so that
# both come in one read. The pty is the program's controlling terminal, so that those keys
# raise the terminal's signals once its modes are the shell's again.
set -u
BINARY=${1:?}
command -v python3 >/dev/null || { echo "skipped: no python3"; exit 77; }
# -B: importing pty_program leaves no __pycache__ in the tree.
exec python3 -B - "$BINARY" "$(dirname "$0")" <<'EOF'
import os, signal, sys, time

sys.path.insert(0, sys.argv[2])
from pty_program import PtyProgram, fail


def stopped(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "T"
    except OSError:
        return False


streams = (b"\x1c", b"\x03", b"\x1a")
for run in range(40):
    stream = streams[run % 3]
    program = PtyProgram(sys.argv[1], {"HEARTHRECKONER_PRINTER": "none"}, controlling=True)
    process = program.process
    program.answer_startup()
    if run % 2:
        # The confirmed end: utilities, then 4 and Y; the Y is the end asked for.
        program.ask_to_end()
        end, status = b"Y", 0
    else:
        end, status = b"\x03", 130
    # A Ctrl+C or Ctrl+\\ with the Y would be a break read ahead of it: only a Ctrl+Z goes with it.
    program.write(end + stream if end == b"Y" and stream == b"\x1a" else end)
    deadline = time.monotonic() + 10
    while process.poll() is None and time.monotonic() < deadline:
        # The end is decided by the key ahead of them: a Ctrl+Z behind it never stops the program.
        if stopped(process.pid):
            os.kill(process.pid, signal.SIGCONT)
            fail(f"run {run}: a Ctrl+Z behind {end!r} stopped the program")
        try:
            program.write(stream)
        except OSError:
            pass
        program.drain()
        time.sleep(0.0002)
    if process.poll() is None:
        fail(f"run {run}: {stream!r} after {end!r}: the program did not end")
    if process.returncode != status:
        fail(f"run {run}: {stream!r} after {end!r}: ended with {process.returncode}, not {status}")
    if not program.modes_kept():
        fail(f"run {run}: the pty's modes were not given back")
    program.close()
print("ok")
EOF
