#!/usr/bin/env bash
# Keys typed at and after the end change nothing: a stream of Ctrl+\, Ctrl+C or Ctrl+Z,
# written as fast as the pty takes it from the moment the end is asked for (Ctrl+C at the
# menu, or Y at the end's question) until the program is gone, in 40 runs. Every run
# ends with the status of its first end, never by a signal, and gives the pty back in
# the modes it found. The pty is the program's controlling terminal, so
# that those keys raise the terminal's signals once its modes are the shell's again.
set -u
BINARY=${1:?}
command -v python3 >/dev/null || { echo "skipped: no python3"; exit 77; }
exec python3 - "$BINARY" <<'EOF'
import fcntl, os, pty, resource, select, signal, struct, subprocess, sys, termios, time

binary = sys.argv[1]
env = dict(os.environ, TERM="xterm-256color", HEARTHRECKONER_PRINTER="none")


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def as_terminal():
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def stopped(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "T"
    except OSError:
        return False


def wait_for(master, text, seen):
    deadline = time.monotonic() + 10
    while text not in seen:
        if time.monotonic() > deadline:
            fail(f"never saw {text!r}: {seen[-300:]!r}")
        if select.select([master], [], [], 0.1)[0]:
            seen += os.read(master, 65536)
    return seen[seen.index(text) + len(text):]


# How the end is asked for, the status it ends with, then the key streamed after it.
ends = ((b"\x03", 130), (b"10\r", None))
streams = (b"\x1c", b"\x03", b"\x1a")
outcomes = {}
for run in range(40):
    how, status = ends[run % 2]
    stream = streams[run % 3]
    master, slave = pty.openpty()
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    before = termios.tcgetattr(slave)
    program = subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=slave, env=env, preexec_fn=as_terminal)
    seen = wait_for(master, b"continue", b"")
    os.write(master, b"\r")
    seen = wait_for(master, b"Color", seen)
    os.write(master, b"n")
    seen = wait_for(master, b"Printer", seen)
    os.write(master, b"n")
    seen = wait_for(master, b"MAIN MENU", seen)
    if status is None:
        # The confirmed end: utilities, then 4 and Y; Y is the end asked for.
        os.write(master, how)
        seen = wait_for(master, b"END PROGRAM", seen)
        os.write(master, b"4\r")
        seen = wait_for(master, b"Hit the Y", seen)
        how, status = b"Y", 0
    os.write(master, how)
    deadline = time.monotonic() + 10
    while program.poll() is None and time.monotonic() < deadline:
        # A Ctrl+Z read with the Y may stop the program, as it would anywhere, and the shell's fg
        # goes on to the same end; one read behind a break never does, the break ends it first.
        if stopped(program.pid):
            if how == b"\x03":
                program.kill()
                fail(f"run {run}: a Ctrl+Z behind the break stopped the program")
            os.kill(program.pid, signal.SIGCONT)
        try:
            os.write(master, stream)
        except OSError:
            pass
        if select.select([master], [], [], 0)[0]:
            try:
                os.read(master, 65536)
            except OSError:
                pass
        time.sleep(0.0002)
    if program.poll() is None:
        program.kill()
        program.wait()
        fail(f"run {run}: {stream!r} after {how!r}: the program did not end")
    if program.returncode != status:
        fail(f"run {run}: {stream!r} after {how!r}: ended with {program.returncode}, not {status}")
    if termios.tcgetattr(slave) != before:
        fail(f"run {run}: the pty's modes were not given back")
    os.close(master)
    os.close(slave)
print("ok")
EOF
