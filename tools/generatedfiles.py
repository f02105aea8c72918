"""Writes the files a generator makes, or with --check tells which committed files differ from them."""

import os
import sys


def write_or_check(files, folder="."):
    """`files` maps paths below `folder` to their bytes. Returns the exit status: 1 when --check finds a file missing
    or different (they are printed), else 0."""
    check = "--check" in sys.argv[1:]
    stale = []
    for name, data in sorted(files.items()):
        path = os.path.join(folder, name)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(name)
            except OSError:
                stale.append(name)
        else:
            os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        print("not as generated: " + ", ".join(stale))
        return 1
    return 0
