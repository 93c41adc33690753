#!/usr/bin/env bash
# A spooler that takes the connection and never answers, and a signal at a random moment
# of the start-up reset's wait for it (the queue's lookup), in 20 runs: each ends the
# program within half a second of the signal, with its status, never after the spooler
# library's own wait of a second.
set -u
BINARY=${1:?}
command -v python3 >/dev/null || { echo "skipped: no python3"; exit 77; }
# -B: importing pty_program leaves no __pycache__ in the tree.
exec python3 -B - "$BINARY" "$(dirname "$0")" <<'EOF'
import os, random, signal, socket, sys, tempfile, threading, time

sys.path.insert(0, sys.argv[2])
from pty_program import PtyProgram, fail

folder = tempfile.mkdtemp()
path = os.path.join(folder, "silent.sock")
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(path)
listener.listen(64)
held = []


def accept_all():
    while True:
        held.append(listener.accept()[0])


threading.Thread(target=accept_all, daemon=True).start()
moments = random.Random(4)
worst = 0.0
for run in range(20):
    signo = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)[run % 3]
    name = signal.Signals(signo).name
    program = PtyProgram(sys.argv[1], {"HEARTHRECKONER_PRINTER": "cups:q", "CUPS_SERVER": path})
    process = program.process
    program.answer_startup(printer=b"y")
    program.write(b"\r")  # the reset goes out: the port is opened and waits for the spooler
    delay = moments.uniform(0.05, 1.2)
    time.sleep(delay)
    if process.poll() is not None:
        fail(f"run {run}: the program ended by itself ({process.returncode})")
    process.send_signal(signo)
    sent = time.monotonic()
    while process.poll() is None and time.monotonic() - sent < 5:
        program.drain(0.005)
    took = time.monotonic() - sent
    worst = max(worst, took)
    if process.returncode != 128 + signo:
        fail(f"run {run}: {name} after {delay:.2f} s: status {process.returncode}")
    if took > 0.5:
        fail(f"run {run}: {name} after {delay:.2f} s took {took:.3f} s to end the program")
    program.close()
os.unlink(path)
os.rmdir(folder)
print(f"ok (the slowest end: {worst * 1000:.0f} ms)")
EOF
