#!/usr/bin/env bash
# ESC and BEL from outside the program (TERM, each printer setting, a path, a queue's name, the
# spooler's name) never reach the terminal or standard error as they are: a window title set
# through them would be written there. Each is shown escaped, as a setting that is not
# understood is: at the start, by --check-printer, and under the last screen of a run.
set -u
BINARY=${1:?}
command -v python3 >/dev/null || { echo "skipped: no python3"; exit 77; }
exec python3 - "$BINARY" "$(dirname "$0")" <<'EOF'
import os, pty, select, shutil, subprocess, sys, tempfile, time

sys.path.insert(0, sys.argv[2])
from pty_program import PtyProgram, fail, set_size

binary = sys.argv[1]
folder = tempfile.mkdtemp()
title = "\x1b]0;x\x07"  # sets the window's title when written as it is
raw, shown = title.encode(), b"\\x1b]0;x\\x07"
base = {k: v for k, v in os.environ.items() if k not in ("LPDEST", "PRINTER", "HEARTHRECKONER_PRINTER")}
base.update(CUPS_SERVER=os.path.join(folder, "no-spooler.sock"), XDG_DOCUMENTS_DIR=os.path.join(folder, "docs"))


def expect_escaped(what, output):
    if raw in output or b"\x1b]0;" in output:
        fail(f"{what}: written as it is: {output[-400:]!r}")
    if shown not in output:
        fail(f"{what}: not shown escaped: {output[-400:]!r}")


def read_until_exit(master, process, seconds=10):
    seen, deadline = b"", time.monotonic() + seconds
    while time.monotonic() < deadline:
        if select.select([master], [], [], 0.1)[0]:
            try:
                seen += os.read(master, 65536)
            except OSError:
                break
        elif process.poll() is not None:
            break
    return seen


# TERM: the program refuses the type on its terminal, and names it.
master, slave = pty.openpty()
set_size(master, 25, 80)
process = subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=slave, env=dict(base, TERM="xterm" + title),
                           start_new_session=True)
output = read_until_exit(master, process)
process.wait()
os.close(master)
os.close(slave)
expect_escaped("TERM", output)

# Each printer setting, and the spooler's name, in --check-printer's two streams.
checks = [
    ({"HEARTHRECKONER_PRINTER": "file:" + os.path.join(folder, title + ".prn")}, 0),
    ({"HEARTHRECKONER_PRINTER": "device:" + os.path.join(folder, title)}, 1),
    ({"HEARTHRECKONER_PRINTER": "cups:" + title}, 1),
    ({"HEARTHRECKONER_PRINTER": "cups:q", "CUPS_SERVER": os.path.join(folder, title + ".sock")}, 1),
    ({"HEARTHRECKONER_PRINTER": "pdf:" + os.path.join(folder, title)}, 1),
    ({"HEARTHRECKONER_PRINTER": title}, 2),
]
for settings, status in checks:
    done = subprocess.run([binary, "--check-printer"], env=dict(base, **settings), capture_output=True, timeout=60)
    if done.returncode != status:
        fail(f"--check-printer with {settings!r}: status {done.returncode}, not {status}: {done.stderr!r}")
    expect_escaped(f"--check-printer with {settings!r}", done.stdout + done.stderr)

# A run: a form printed to a file whose name holds them, named under the last screen; and a PDF
# folder that is not there, whose reason stands there.
for setting, prints in ((f"file:{folder}/{title}.prn", True), (f"pdf:{folder}/{title}", False)):
    program = PtyProgram(binary, {**{k: base[k] for k in ("CUPS_SERVER",)}, "HEARTHRECKONER_PRINTER": setting})
    program.answer_startup(printer=b"y")
    program.write(b"\r")
    if not prints:
        program.wait_for(b"IS YOUR PRINTER TURNED ON?")
        program.wait_for(b"continue")
        program.write(b"\r")
    program.wait_for(b"MAIN MENU")
    if prints:
        program.print_schedule()
        program.wait_for(b"CONTINUE")
        program.write(b"\r")
        program.wait_for(b"MAIN MENU")
    program.ask_to_end()
    program.seen = b""
    program.write(b"Y")
    program.process.wait(timeout=10)
    program.seen += read_until_exit(program.master, program.process, 1)
    expect_escaped(f"the end of a run with {setting!r}", program.seen)
    program.close()
shutil.rmtree(folder)
print("ok")
EOF
