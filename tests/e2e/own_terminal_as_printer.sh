#!/usr/bin/env bash
# device: naming the program's own terminal (/dev/tty, its controlling terminal's own name,
# /dev/stdout) is refused when the program first prints: the unavailable printer's messages,
# the screen left as the program drew it, and the reason under the last screen.
set -u
BINARY=${1:?}
command -v python3 >/dev/null || { echo "skipped: no python3"; exit 77; }
exec python3 - "$BINARY" "$(dirname "$0")" <<'EOF'
import os, pty, sys

sys.path.insert(0, sys.argv[2])
from pty_program import PtyProgram, fail

openpty = pty.openpty
for name in ("/dev/tty", None, "/dev/stdout"):
    # The pty made first, so that its own name can be the setting.
    master, slave = openpty()
    path = name or os.ttyname(slave)
    pty.openpty = lambda: (master, slave)
    program = PtyProgram(sys.argv[1], {"HEARTHRECKONER_PRINTER": "device:" + path}, controlling=True)
    pty.openpty = openpty
    program.answer_startup(printer=b"y")
    program.write(b"\r")
    program.wait_for(b"IS YOUR PRINTER TURNED ON?")
    program.wait_for(b"continue")
    program.write(b"\r")
    program.wait_for(b"MAIN MENU")
    program.ask_to_end()
    program.write(b"Y")
    program.wait_for(f"printer device:{path}: the program's own terminal, not a printer".encode())
    if program.process.wait(timeout=10) != 0:
        fail(f"device:{path}: the run ended with {program.process.returncode}")
    program.close()
print("ok")
EOF
