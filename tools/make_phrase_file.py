#!/usr/bin/env python3
"""Writes the side panel's phrase file (data/Quorvane/directprompt.txt) from its readable description.

The description is tools/phrases/directprompt.txt (UTF-8); its markup is explained at its top. The phrase file is
code page 936 (GBK) with CR LF line ends: a section head "*****NAME：" and its items "  n、TEXT  ", each followed
by an empty line, as the program itself writes them when it records phrases.

Usage:
    tools/make_phrase_file.py           write the phrase file
    tools/make_phrase_file.py --check   only compare: exit 1 when the committed file differs
Python 3, standard library only.
"""

import argparse
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE / "phrases" / "directprompt.txt"
OUTPUT = HERE.parent / "data" / "Quorvane" / "directprompt.txt"


class DescriptionError(Exception):
    pass


def phrase_lines(source_text):
    lines = []
    number = None
    for lineno, raw in enumerate(source_text.splitlines(), 1):
        if raw.startswith("#"):
            continue
        if raw.startswith("@section "):
            name = raw[len("@section "):].strip()
            if not name or " " in name:
                raise DescriptionError(f"line {lineno}: a section needs a name without blanks")
            lines += ["*****" + name + "：", ""]
            number = 0
            continue
        if raw.startswith("- "):
            if number is None:
                raise DescriptionError(f"line {lineno}: an item outside any section")
            text = raw[2:].strip()
            if not text or " " in text:
                raise DescriptionError(f"line {lineno}: an item text must be non-empty and hold no blank")
            number += 1
            if number > 99:
                raise DescriptionError(f"line {lineno}: more than 99 items in a section")
            lines += [f"  {number}、{text}  ", ""]
            continue
        if "***" in raw:
            raise DescriptionError(f"line {lineno}: asterisks outside a head would be taken for one")
        lines.append(raw)
    if lines and lines[0].startswith("***"):
        raise DescriptionError("the file must not begin with a head")
    return lines


def render():
    text = "\r\n".join(phrase_lines(SOURCE.read_text(encoding="utf-8"))) + "\r\n"
    return text.encode("gbk")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed file only")
    args = parser.parse_args()
    try:
        data = render()
    except (DescriptionError, UnicodeEncodeError) as error:
        print(f"{SOURCE}: {error}", file=sys.stderr)
        return 2
    if args.check:
        if not OUTPUT.exists() or OUTPUT.read_bytes() != data:
            print(f"{OUTPUT} differs from what {SOURCE.name} describes; run {pathlib.Path(__file__).name}",
                  file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
