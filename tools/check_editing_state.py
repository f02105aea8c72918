#!/usr/bin/env python3
"""Keeps the editing road free of the flags that once steered it.

Operations say what became of them in typed results (core/editresults.h) and the entry left pending in the editor
is one typed state (core/pendingentry.h). This check fails when a source file names one of the retired flags
again: the stop flag, the refused-value flag, the hand-kept change flag and the pending-entry flags.

    tools/check_editing_state.py [repository root]
    tools/check_editing_state.py --self-test    # the check finds the faults of a small made-up tree
"""

import pathlib
import re
import sys

RETIRED = ("exitsubval", "isnumericprompt", "richtextbox1change00", "newzk", "newzkpmt", "newfcks", "zkcopy",
           "fcinsert", "fcdel", "nonewzkval", "dontcopy", "addnewzk", "copycombo1text")
NAME = re.compile(r"\b(" + "|".join(RETIRED) + r")\b")
SOURCE_SUFFIXES = (".h", ".cpp", ".py", ".txt", ".cmake")
SKIPPED = ("build", ".git", "tools/check_editing_state.py")


def sources(root):
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root).as_posix()
        if any(relative == s or relative.startswith(s + "/") or relative.startswith("build") for s in SKIPPED):
            continue
        if path.is_file() and path.suffix in SOURCE_SUFFIXES:
            yield relative, path


def check(root):
    faults = []
    for relative, path in sources(root):
        try:
            text = path.read_text(encoding="utf-8")
        except UnicodeDecodeError:
            continue
        for number, line in enumerate(text.splitlines(), 1):
            for match in NAME.finditer(line):
                faults.append(f"{relative}:{number}: the retired flag `{match.group(1)}`")
    return faults


def self_test():
    import tempfile

    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        (root / "shell").mkdir()
        (root / "shell" / "a.cpp").write_text("if (s.exitsubval)\n    return;\n", encoding="utf-8")
        (root / "shell" / "b.cpp").write_text("menuItem(\"mnuoptionnewzk\"); // a menu id, no flag\n",
                                              encoding="utf-8")
        (root / "build").mkdir()
        (root / "build" / "c.cpp").write_text("bool zkcopy;\n", encoding="utf-8")
        faults = check(root)
        expected = ["shell/a.cpp:1: the retired flag `exitsubval`"]
        if faults != expected:
            print("self-test failed:", faults)
            return 1
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(argv[1] if len(argv) > 1 else ".").resolve()
    faults = check(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
