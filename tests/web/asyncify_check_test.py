#!/usr/bin/env python3
"""The check of Asyncify's list of what never waits (cmake/AsyncifyCheck.cmake), on a small
program linked the way the web edition is (asyncify_fixture/): the list as it stands links;
a renamed function, a wait added below a listed function (directly, or behind a virtual call)
and a stale call said never to happen each fail the link, naming what is wrong, and leave no
wasm that a next build could take as done.

    asyncify_check_test.py SOURCE_DIR SCRATCH_DIR
"""

import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

LISTED = "fixture::report*"
KEYBOARD_NEVER_REPORTED = "fixture::report* -> fixture::Keyboard::next*"

# name, never waits, not through, defines, what the link's output must say (None: it links)
CASES = [
    ("as it stands", [LISTED], [KEYBOARD_NEVER_REPORTED], [], None),
    ("a renamed function", ["fixture::reportt*"], [KEYBOARD_NEVER_REPORTED], [],
     ["the pattern 'fixture::reportt*'", "matches no function", "renamed or gone"]),
    ("a wait below a listed function", [LISTED], [KEYBOARD_NEVER_REPORTED], ["FIXTURE_WAIT_IN_REPORT"],
     ["fixture::report(int): matched by the never-waits pattern 'fixture::report*'", "-> fixture_wait"]),
    ("a wait behind a listed function's virtual call", [LISTED], [KEYBOARD_NEVER_REPORTED], ["FIXTURE_PRINTER_WAITS"],
     ["fixture::report(int): matched by the never-waits pattern", "-> fixture::Printer::send(int)\n"]),
    ("a call said never to happen that is gone", [LISTED], [KEYBOARD_NEVER_REPORTED, "fixture::report* -> fixture::Gone*"],
     [], ["'fixture::report* -> fixture::Gone*'", "renamed or gone"]),
]


def link(source, scratch, case):
    name, never_waits, not_through, defines, _ = case
    build = os.path.join(scratch, name.replace(" ", "-").replace("'", ""))
    shutil.rmtree(build, ignore_errors=True)
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    configure = subprocess.run(
        ["emcmake", "cmake", "-S", os.path.join(source, "tests/web/asyncify_fixture"), "-B", build, "-G", "Ninja",
         f"-DHR_SOURCE_DIR={source}", "-DNEVER_WAITS=" + ";".join(never_waits),
         "-DNOT_THROUGH=" + ";".join(not_through), "-DFIXTURE_DEFINES=" + ";".join(defines)],
        env=env, capture_output=True, text=True)
    if configure.returncode != 0:
        return build, None, configure.stdout + configure.stderr
    built = subprocess.run(["cmake", "--build", build], env=env, capture_output=True, text=True)
    return build, built.returncode, built.stdout + built.stderr


def main(source, scratch):
    os.makedirs(scratch, exist_ok=True)
    with ThreadPoolExecutor(len(CASES)) as pool:
        results = list(pool.map(lambda case: link(source, scratch, case), CASES))
    failed = 0
    for case, (build, status, output) in zip(CASES, results):
        name, expected = case[0], case[4]
        problems = []
        if status is None:
            problems.append("the fixture did not configure")
        elif expected is None and status != 0:
            problems.append("the link failed")
        elif expected is not None:
            if status == 0:
                problems.append("the link passed")
            problems += [f"the output does not say {text!r}" for text in expected if text not in output]
            if os.path.exists(os.path.join(build, "waits.wasm")):
                problems.append("the failed link left waits.wasm behind")
        print(f"{'FAIL' if problems else 'ok'}: {name}")
        if problems:
            failed += 1
            print("  " + "\n  ".join(problems) + "\n--- output:\n" + output)
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
