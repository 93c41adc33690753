#!/usr/bin/env python3
"""Checks the folders of src/ against the layout: each folder includes only
from the folders below it, no two folders include each other round a circle,
no folder holds most of the code, and each folder's CMakeLists.txt builds the
folder's own sources, never another's.

    check_includes.py SRC_DIR [--graph]

--graph prints the folder-to-folder includes as a Graphviz drawing instead."""

import re
import sys
from pathlib import Path

# What each folder may include, besides itself. A folder not named here is
# new: it has to be given its place before it can be built on.
ALLOWED = {
    "common": set(),
    "text": set(),
    "devices": set(),
    "host": {"common", "devices"},
    "console": {"common", "devices"},
    "shell": {"common", "devices", "console"},
    "calculators": {"common", "devices", "console", "shell"},
    "reports": {"common", "devices", "console", "shell"},
    # The terminal protocol, free of the OS, and the keys every host shares.
    "terminal": {"devices", "text"},
    # The POSIX terminal.
    "tty": {"common", "devices", "host", "text", "terminal"},
    # The line printer's sheets and the port that delivers whole forms.
    "paper": {"devices", "text"},
    "printer": {"common", "devices", "host", "text", "printer/modules"},
    "printer/modules": {"devices"},
    "printer/modules/drawing": {"devices", "text", "paper"},
    "printer/modules/cups": {"devices", "text", "paper", "printer/modules", "printer/modules/drawing"},
    "printer/modules/pdf": {"devices", "text", "paper", "printer/modules", "printer/modules/drawing"},
    # The web host and its entry point.
    "web": {"common", "devices", "text", "shell", "terminal", "host", "paper", ""},
    # The entry point and the menu table put the program together.
    "": {"common", "devices", "host", "text", "console", "shell", "calculators", "reports", "terminal", "tty",
         "paper", "printer"},
}
# Of the modules, the program itself sees only the entry point's contract.
ONLY_FROM = {
    ("printer", "printer/modules"): {"printer/modules/module_abi.h"},
}
LARGEST_SHARE = 0.30

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
# A source named in a CMakeLists.txt.
SOURCE = re.compile(r'[^\s()"]+\.(?:cpp|cc|c)\b')


def build_list_faults(src: Path) -> list[str]:
    """Each folder builds its own files: its CMakeLists.txt names no source
    outside the folder, and every source of the folder is named there."""
    faults = []
    for lists in sorted(src.rglob("CMakeLists.txt")):
        folder = lists.parent
        text = re.sub(r"#.*", "", lists.read_text(encoding="utf-8"))
        named = set()
        for source in SOURCE.findall(text):
            if "/" in source or "$" in source or not (folder / source).is_file():
                faults.append(f"{lists.relative_to(src)}: builds {source}, which is not a file of its own folder")
            named.add(source)
        for source in sorted(folder.glob("*.cpp")):
            if source.name not in named:
                faults.append(f"{source.relative_to(src)}: named by no CMakeLists.txt of its folder")
    return faults


def folder_of(path: str) -> str:
    return str(Path(path).parent).replace(".", "") if "/" in path else ""


def main() -> int:
    src = Path(sys.argv[1])
    graph = "--graph" in sys.argv
    edges: dict[tuple[str, str], list[str]] = {}
    lines: dict[str, int] = {}
    faults = build_list_faults(src)
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp", ".in") or not file.is_file():
            continue
        rel = file.relative_to(src).as_posix()
        here = folder_of(rel)
        text = file.read_text(encoding="utf-8")
        lines[here] = lines.get(here, 0) + text.count("\n")
        if here not in ALLOWED:
            faults.append(f"{rel}: the folder {here} has no place in the layout")
            continue
        for included in INCLUDE.findall(text):
            there = folder_of(included)
            if not (src / included).exists() and included != "version.h":
                faults.append(f"{rel}: includes {included}, which is not under src/")
                continue
            if there == here or included == "version.h":
                continue
            edges.setdefault((here, there), []).append(rel)
            if there not in ALLOWED[here]:
                faults.append(f"{rel}: {here or 'src'}/ may not include {included}")
            elif (here, there) in ONLY_FROM and included not in ONLY_FROM[(here, there)]:
                faults.append(f"{rel}: {here}/ may include only {sorted(ONLY_FROM[(here, there)])} of {there}/")

    if graph:
        print("digraph includes {")
        for (a, b), files in sorted(edges.items()):
            print(f'  "{a or "src"}" -> "{b}" [label="{len(files)}"];')
        print("}")
        return 0

    # A circle of folders, found by a depth-first walk.
    after: dict[str, set[str]] = {}
    for a, b in edges:
        after.setdefault(a, set()).add(b)
    state: dict[str, int] = {}

    def walk(node: str, trail: list[str]) -> None:
        state[node] = 1
        for nxt in sorted(after.get(node, ())):
            if state.get(nxt) == 1:
                faults.append("a circle: " + " -> ".join(trail[trail.index(nxt):] + [node, nxt]))
            elif nxt not in state:
                walk(nxt, trail + [node])
        state[node] = 2

    for node in sorted(after):
        if node not in state:
            walk(node, [])

    # A room is a top folder with everything beneath it.
    total = sum(lines.values())
    rooms: dict[str, int] = {}
    for folder, count in lines.items():
        top = folder.split("/")[0] if folder else "src"
        rooms[top] = rooms.get(top, 0) + count
    for room, count in sorted(rooms.items(), key=lambda item: -item[1]):
        share = count / total
        print(f"{room:12} {count:6} lines  {share:5.1%}")
        if room != "src" and share > LARGEST_SHARE:
            faults.append(f"{room}/ holds {share:.0%} of the code; split it by concern")

    for fault in faults:
        print("layout:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
