# Shared steps for the terminal tests that drive the real binary on a pty of their own
# (python3), where tmux's keys are too slow or its signals too coarse.
import fcntl, os, pty, resource, select, struct, subprocess, sys, termios, time


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def set_size(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def _as_controlling_terminal():
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


class PtyProgram:
    """The program on a fresh 80x25 pty, with `settings` added to its environment. With
    controlling=True the pty is its controlling terminal, so that the keys written to it
    raise the terminal's signals whenever the pty's modes are the shell's."""

    def __init__(self, binary, settings, controlling=False):
        self.master, self.slave = pty.openpty()
        set_size(self.master, 25, 80)
        self.modes = termios.tcgetattr(self.slave)
        env = {k: v for k, v in os.environ.items() if k not in ("LPDEST", "PRINTER")}
        env.update(TERM="xterm-256color", **settings)
        how = {"preexec_fn": _as_controlling_terminal} if controlling else {"start_new_session": True}
        self.process = subprocess.Popen([binary], stdin=self.slave, stdout=self.slave, stderr=self.slave, env=env,
                                        **how)
        self.seen = b""

    def wait_for(self, text):
        deadline = time.monotonic() + 10
        while text not in self.seen:
            if time.monotonic() > deadline:
                fail(f"never saw {text!r}: {self.seen[-300:]!r}")
            if select.select([self.master], [], [], 0.1)[0]:
                self.seen += os.read(self.master, 65536)
        self.seen = self.seen[self.seen.index(text) + len(text):]

    def write(self, keys):
        os.write(self.master, keys)

    # Takes what the program wrote, waiting at most `seconds` for it.
    def drain(self, seconds=0):
        if select.select([self.master], [], [], seconds)[0]:
            try:
                os.read(self.master, 65536)
            except OSError:
                pass

    # The title and the two questions; a y to the printer stops at the top-of-form prompt.
    def answer_startup(self, printer=b"n"):
        self.wait_for(b"continue")
        self.write(b"\r")
        self.wait_for(b"Color")
        self.write(b"n")
        self.wait_for(b"Printer")
        self.write(printer)
        self.wait_for(b"Top of Form" if printer == b"y" else b"MAIN MENU")

    # From the main menu to the end's question: utilities, then 4.
    def ask_to_end(self):
        self.write(b"10\r")
        self.wait_for(b"END PROGRAM")
        self.write(b"4\r")
        self.wait_for(b"Hit the Y")

    # From the main menu, a schedule of 12 periods sent to the printer: the debt, no interest, a year,
    # F1 and Enter at the top of form.
    def print_schedule(self):
        self.write(b"6\r")
        self.wait_for(b"INITIAL DEBT")
        self.write(b"1200\r0\r1\r")
        self.wait_for(b"F1 TO PRINT")
        self.write(b"\x1bOP")
        self.wait_for(b"BEGIN PRINTING")
        self.write(b"\r")

    def modes_kept(self):
        return termios.tcgetattr(self.slave) == self.modes

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)
        os.close(self.slave)
