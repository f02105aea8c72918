#!/usr/bin/env python3
"""Holds the source folders to their order: a folder includes its own headers and those of folders below it.

The order is the `layers` block of README.md, top-down, one folder per line. Every `#include "folder/..."` line of
a source file in a listed folder is checked; a header named by a folder above the including file's folder fails the
check, and so does one from the test folders (tests/, testsupport/, bench/), which no program code may use.

    tools/check_layers.py [repository root]
    tools/check_layers.py --self-test    # the check finds the faults of a small made-up tree
"""

import pathlib
import re
import sys

TEST_FOLDERS = ("tests", "testsupport", "bench")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read_order(readme):
    text = readme.read_text(encoding="utf-8")
    block = re.search(r"^```layers\n(.*?)^```", text, re.MULTILINE | re.DOTALL)
    if not block:
        raise SystemExit(f"{readme}: no ```layers block")
    return [line.split()[0] for line in block.group(1).splitlines() if line.strip()]


def folder_of(path, folders):
    """The listed folder a path lies in: the longest listed prefix, so platform/office is not platform."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def check(root):
    order = read_order(root / "README.md")
    rank = {folder: i for i, folder in enumerate(order)}
    faults = []
    for folder in order:
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in (".h", ".cpp") or not source.is_file():
                continue
            relative = source.relative_to(root).as_posix()
            own = folder_of(relative, order)
            if own != folder:
                continue  # a file of a nested listed folder is checked as that folder's
            for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = match.group(1)
                if header.split("/")[0] in TEST_FOLDERS:
                    faults.append(f"{relative}:{number}: {folder} includes test code {header}")
                    continue
                target = folder_of(header, order)
                if target is not None and rank[target] < rank[folder]:
                    faults.append(f"{relative}:{number}: {folder} includes {header} from {target}, a folder above it")
    return order, faults


def self_test():
    """A made-up tree of three folders with one include of each kind; the check must name exactly the bad ones."""
    import tempfile

    files = {
        "README.md": "```layers\nhigh  top\nmid/sub  nested\nmid  middle\nlow  bottom\n```\n",
        "high/a.cpp": '#include "mid/b.h"\n#include "mid/sub/c.h"\n#include "low/d.h"\n',
        "mid/b.h": '#include "low/d.h"\n#include "mid/sub/c.h"\n',
        "mid/sub/c.h": '#include "mid/b.h"\n',
        "low/d.h": '#include <vector>\n  # include "high/a.h"\n#include "testsupport/t.h"\n',
    }
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        _, faults = check(root)
    expected = [
        "mid/b.h:2: mid includes mid/sub/c.h from mid/sub, a folder above it",
        "low/d.h:2: low includes high/a.h from high, a folder above it",
        "low/d.h:3: low includes test code testsupport/t.h",
    ]
    if faults != expected:
        print("self-test failed:", *faults, sep="\n  ")
        return 1
    print("self-test: the check finds the upward includes of the made-up tree")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    order, faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} includes go up the order of folders (README.md, Layout)")
        return 1
    print(f"{len(order)} folders, no include goes up their order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
