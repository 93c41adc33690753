#!/usr/bin/env python3
"""Prints one line naming the tests a ctest run skipped, grouped by the reason each gave.

Usage: skipped-tests.py RESULTS.xml (ctest --output-junit). The reason is GoogleTest's
message after "Skipped", or a script's line that starts with "skipped:" or "SKIP:".
"""
import re
import sys
import xml.etree.ElementTree as ET

GTEST = re.compile(r"^\S+:\d+: Skipped\n(.+)$", re.M)
SCRIPT = re.compile(r"^(?:skipped|SKIP): *(.+)$", re.M | re.I)


def reason(output):
    found = GTEST.search(output) or SCRIPT.search(output)
    return found.group(1).strip() if found else "no reason given"


def names(tests):
    """The tests of one reason; many of one GoogleTest suite as SUITE.* with their count."""
    suites = {name.split(".")[0] for name in tests}
    if len(tests) > 3 and len(suites) == 1 and "." in tests[0]:
        return f"{suites.pop()}.* ({len(tests)})"
    return ", ".join(tests)


def main():
    root = ET.parse(sys.argv[1]).getroot()
    total = 0
    by_reason = {}
    for case in root.iter("testcase"):
        total += 1
        # Skipped by the test's own word, not a test that could not start (ctest counts
        # that as failed).
        skipped = case.find("skipped")
        if skipped is None or not skipped.get("message", "").startswith("SKIP_"):
            continue
        output = case.findtext("system-out") or ""
        by_reason.setdefault(reason(output), []).append(case.get("name"))
    skipped = sum(len(tests) for tests in by_reason.values())
    if not skipped:
        print(f"No test was skipped ({total} tests).")
        return
    parts = "; ".join(f"{names(tests)}: {why}" for why, tests in by_reason.items())
    print(f"Skipped {skipped} of {total} tests: {parts}")


if __name__ == "__main__":
    main()
