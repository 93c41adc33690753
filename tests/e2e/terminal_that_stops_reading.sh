#!/usr/bin/env bash
# A terminal that stops reading (a stopped client, a frozen link): once the program's
# writes block, an ending signal still ends it within a second, with its status, and
# the terminal's modes are put back. So does Break (Ctrl+C, Ctrl+\) typed behind
# figures, within a generous bound. A pty that is never read stands in for it.
set -u
BINARY=${1:?}
command -v python3 >/dev/null || { echo "skipped: no python3"; exit 77; }
exec python3 - "$BINARY" <<'EOF'
import fcntl, os, pty, signal, struct, subprocess, sys, termios, time

binary = sys.argv[1]


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def set_size(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def written(pid):
    with open(f"/proc/{pid}/io") as io:
        return next(int(line.split()[1]) for line in io if line.startswith("wchar:"))


def send_signal(signo):
    return lambda program, master: os.kill(program.pid, signo)


def type_break(key):
    # Figures typed ahead, then the break: the program reads them while it waits to write.
    return lambda program, master: os.write(master, b"1234.5\r" * 200 + key)


cases = (("SIGTERM", send_signal(signal.SIGTERM), 143, 1.0), ("SIGHUP", send_signal(signal.SIGHUP), 129, 1.0),
         ("SIGINT", send_signal(signal.SIGINT), 130, 1.0), ("Ctrl+C", type_break(b"\x03"), 130, 2.0),
         ("Ctrl+\\", type_break(b"\x1c"), 130, 2.0))
for name, end, status, bound in cases:
    master, slave = pty.openpty()
    set_size(master, 25, 80)
    before = termios.tcgetattr(slave)
    env = dict(os.environ, TERM="xterm-256color", HEARTHRECKONER_PRINTER="none")
    program = subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=slave, env=env, start_new_session=True)
    seen = b""
    deadline = time.monotonic() + 10
    while b"continue" not in seen:
        if time.monotonic() > deadline:
            fail(f"no first screen: {seen[-200:]!r}")
        seen += os.read(master, 65536)
    # From here nothing is read. Resizes make whole screens until the pty is full: the
    # program's output has blocked once it writes nothing more for a second of them.
    last, steady, deadline = -1, 0, time.monotonic() + 30
    for turn in range(100000):
        set_size(master, *((30, 100) if turn % 2 else (25, 80)))
        os.kill(program.pid, signal.SIGWINCH)
        time.sleep(0.01)
        if turn % 10 == 9:
            now = written(program.pid)
            steady = steady + 1 if now == last else 0
            last = now
            if steady >= 10:
                break
        if time.monotonic() > deadline or program.poll() is not None:
            fail(f"the output never blocked ({last} bytes written, status {program.poll()})")
    started = time.monotonic()
    end(program, master)
    try:
        got = program.wait(timeout=20)
    except subprocess.TimeoutExpired:
        program.kill()
        fail(f"{name} did not end a program whose output blocks")
    took = time.monotonic() - started
    if took > bound:
        fail(f"{name} took {took:.2f} s")
    if got != status:
        fail(f"{name}: status {got}, expected {status}")
    if termios.tcgetattr(slave) != before:
        fail(f"{name}: the terminal's modes were not put back")
    os.close(master)
    os.close(slave)
print("ok")
EOF
