#!/usr/bin/env bash
# A terminal that stops reading (a stopped client, a frozen link): once the program's
# writes block, an ending signal still ends it within a second, with its status, and
# the terminal's modes are put back. So does Break (Ctrl+C, Ctrl+\) typed behind
# figures, within a generous bound, and the lines that say where printed forms went
# hold up neither. A pty that is never read stands in for it.
set -u
BINARY=${1:?}
command -v python3 >/dev/null || { echo "skipped: no python3"; exit 77; }
exec python3 - "$BINARY" <<'EOF'
import fcntl, os, pty, signal, struct, subprocess, sys, tempfile, termios, time

binary = sys.argv[1]
workdir = tempfile.TemporaryDirectory()
printed = os.path.join(workdir.name, "out.prn")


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


def until(master, marker):
    seen, deadline = b"", time.monotonic() + 10
    while marker not in seen:
        if time.monotonic() > deadline:
            fail(f"never saw {marker!r}: {seen[-200:]!r}")
        seen += os.read(master, 65536)


# A memo printed to a file, which the program names under its last screen as it ends.
def print_memo(master):
    for key, marker in ((b"\r", b"Monitor"), (b"n", b"Printer"), (b"y", b"Top of Form"), (b"\r", b"MAIN MENU"),
                        (b"\x1b[20~", b"Name"), (b"\r" * 6, b"Adjust paper"), (b"\r", b"MAIN MENU")):
        os.write(master, key)
        until(master, marker)


cases = (("SIGTERM", send_signal(signal.SIGTERM), 143, 1.0, None), ("SIGHUP", send_signal(signal.SIGHUP), 129, 1.0, None),
         ("SIGINT", send_signal(signal.SIGINT), 130, 1.0, None), ("Ctrl+C", type_break(b"\x03"), 130, 2.0, None),
         ("Ctrl+\\", type_break(b"\x1c"), 130, 2.0, None),
         ("SIGTERM after a form", send_signal(signal.SIGTERM), 143, 2.0, print_memo),
         ("Ctrl+C after a form", type_break(b"\x03"), 130, 2.0, print_memo))
for name, end, status, bound, before_blocking in cases:
    master, slave = pty.openpty()
    set_size(master, 25, 80)
    before = termios.tcgetattr(slave)
    env = dict(os.environ, TERM="xterm-256color", HEARTHRECKONER_PRINTER="file:" + printed if before_blocking else "none")
    program = subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=slave, env=env, start_new_session=True)
    until(master, b"continue")
    if before_blocking:
        before_blocking(master)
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
