#!/usr/bin/env bash
# pdf:DIR whose folder is removed, then replaced by a file (and, for a user the permissions
# bind, made read-only) while the program runs: the next form is the printer's out-of-paper
# error, which the run survives; once the folder is back the form after it is written whole,
# and the run ends as it was asked to, with nothing half-written left.
set -u
BINARY=${1:?}
command -v python3 >/dev/null || { echo "skipped: no python3"; exit 77; }
command -v pdftotext >/dev/null || { echo "skipped: pdftotext is not installed (poppler-utils)"; exit 77; }
exec python3 - "$BINARY" "$(dirname "$0")" <<'EOF'
import os, shutil, subprocess, sys, tempfile

sys.path.insert(0, sys.argv[2])
from pty_program import PtyProgram, fail

folder = tempfile.mkdtemp()
forms = os.path.join(folder, "forms")
os.mkdir(forms)


def removed():
    shutil.rmtree(forms)


def replaced_by_file():
    shutil.rmtree(forms)
    open(forms, "w").write("not a folder")


def made_again():
    if os.path.isfile(forms):
        os.remove(forms)
    os.mkdir(forms)


faults = [("removed", removed, made_again), ("replaced by a file", replaced_by_file, made_again)]
if os.geteuid() != 0:
    faults.append(("made read-only", lambda: os.chmod(forms, 0o555), lambda: os.chmod(forms, 0o755)))

program = PtyProgram(sys.argv[1], {"HEARTHRECKONER_PRINTER": "pdf:" + forms})
program.answer_startup(printer=b"y")
program.write(b"\r")
program.wait_for(b"MAIN MENU")


# An amortization schedule of 12 periods, printed; back at the main menu.
def print_schedule(fails):
    program.print_schedule()
    if fails:
        program.wait_for(b"PRINTER NOT READY.  CHECK PAPER AND POWER")
        program.wait_for(b"continue")
    else:
        program.wait_for(b"CONTINUE")
    program.write(b"\r")
    program.wait_for(b"MAIN MENU")


def pdfs():
    return sorted(os.listdir(forms)) if os.path.isdir(forms) else []


print_schedule(False)
for what, fault, mend in faults:
    fault()
    print_schedule(True)
    if program.process.poll() is not None:
        fail(f"folder {what}: the program ended ({program.process.returncode})")
    mend()
    print_schedule(False)
    made = pdfs()
    if len(made) != 1 or not made[0].startswith("amortization-schedule-"):
        fail(f"folder {what}, then back: the folder holds {made}")
    text = subprocess.run(["pdftotext", "-layout", os.path.join(forms, made[0]), "-"], capture_output=True,
                          text=True).stdout
    if "AMORTIZATION SCHEDULE" not in text or "        12" not in text:
        fail(f"folder {what}, then back: the next form is not whole: {text!r}")
    os.remove(os.path.join(forms, made[0]))

program.ask_to_end()
program.write(b"Y")
if program.process.wait(timeout=10) != 0:
    fail(f"the run ended with {program.process.returncode}, not 0")
program.close()
shutil.rmtree(folder)
print("ok")
EOF
