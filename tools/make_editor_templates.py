#!/usr/bin/env python3
"""Writes the editor templates (data/Quorvane/*.rtf) from their readable description.

The description lives in tools/editortemplates/: every NAME.txt there becomes data/Quorvane/NAME.rtf; the
*.part files hold pieces that several templates share. The markup is explained at the top of
tools/editortemplates/common.part; in short, one line of a description is one line of the document, [text] is a
red label, text outside brackets is black, _ is a blank, ~ alone is an empty line, c{N} repeats a character,
and @include, @set and @repeat ... @end compose files.

The RTF written here is what the program's own reader takes: code page 936 with every non-ASCII character as
\\'hh GBK bytes, the font 宋体, red labels (colour 1, RGB 255,0,0), black values (colour 2, RGB 0,0,0) and one
\\par per line break. Each line break is written in black, so a caret on an empty value line reports black.

Usage:
    tools/make_editor_templates.py           write the templates
    tools/make_editor_templates.py --check   only compare: exit 1 when a committed template differs
Python 3, standard library only.
"""

import argparse
import pathlib
import re
import sys

RED = 1
BLACK = 2

HERE = pathlib.Path(__file__).resolve().parent
SOURCE_DIR = HERE / "editortemplates"
OUTPUT_DIR = HERE.parent / "data" / "Quorvane"

RTF_HEADER = (
    "{\\rtf1\\ansi\\ansicpg936\\deff0"
    "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}\n"
    "\\pard\\plain\\f0\\fs24\\cf2\n"
)


class DescriptionError(Exception):
    pass


class Reader:
    """Expands one description file into document lines, each a list of (colour, text) runs."""

    def __init__(self, source_dir):
        self.source_dir = source_dir
        self.variables = {}
        self.including = []

    def read(self, name):
        path = self.source_dir / name
        if not path.is_file():
            where = f" (included from {self.including[-1]})" if self.including else ""
            raise DescriptionError(f"{name}: no such description file{where}")
        if name in self.including:
            raise DescriptionError(f"{name}: includes itself ({' -> '.join(self.including + [name])})")
        self.including.append(name)
        try:
            raw = path.read_text(encoding="utf-8").split("\n")
            if raw and raw[-1] == "":
                raw.pop()  # the newline that ends the file's last line
            numbered = [(name, i + 1, line.rstrip("\r")) for i, line in enumerate(raw)]
            return list(self._expand(numbered))
        finally:
            self.including.pop()

    def _expand(self, numbered):
        i = 0
        while i < len(numbered):
            name, number, line = numbered[i]
            where = f"{name}:{number}"
            i += 1
            if line.startswith("#") or line.strip() == "":
                continue
            if not line.startswith("@"):
                yield self._document_line(line, where)
                continue
            word, _, argument = line[1:].partition(" ")
            if word == "include":
                yield from self.read(argument.strip())
            elif word == "set":
                variable, _, value = argument.partition(" ")
                if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", variable):
                    raise DescriptionError(f"{where}: @set needs a name")
                self.variables[variable] = value
            elif word == "repeat":
                count = self._count(argument, where)
                body, i = self._repeat_body(numbered, i, where)
                for _ in range(count):
                    yield from self._expand(body)
            elif word == "end":
                raise DescriptionError(f"{where}: @end without @repeat")
            else:
                raise DescriptionError(f"{where}: unknown directive @{word}")

    @staticmethod
    def _repeat_body(numbered, i, where):
        depth = 1
        start = i
        while i < len(numbered):
            text = numbered[i][2]
            if text.startswith("@repeat"):
                depth += 1
            elif text.strip() == "@end":
                depth -= 1
                if depth == 0:
                    return numbered[start:i], i + 1
            i += 1
        raise DescriptionError(f"{where}: @repeat without @end")

    def _substitute(self, text, where):
        def value(match):
            variable = match.group(1)
            if variable not in self.variables:
                raise DescriptionError(f"{where}: ${{{variable}}} is not set")
            return self.variables[variable]

        return re.sub(r"\$\{([A-Za-z_][A-Za-z0-9_]*)\}", value, text)

    def _count(self, argument, where):
        expression = self._substitute(argument.strip(), where)
        if not re.fullmatch(r"\d+([+-]\d+)*", expression):
            raise DescriptionError(f"{where}: @repeat needs a whole number, got '{expression}'")
        count = sum(int(term) for term in re.findall(r"[+-]?\d+", expression))
        if count < 0:
            raise DescriptionError(f"{where}: @repeat count {count} is negative")
        return count

    def _document_line(self, line, where):
        if line == "~":
            return []
        text = self._substitute(line, where)
        text = re.sub(r"(.)\{(\d+)\}", lambda m: m.group(1) * int(m.group(2)), text)
        runs = []
        colour = BLACK
        current = []
        for ch in text:
            if ch == "[":
                if colour == RED:
                    raise DescriptionError(f"{where}: '[' inside a label")
                if current:
                    runs.append((colour, "".join(current)))
                current, colour = [], RED
            elif ch == "]":
                if colour != RED:
                    raise DescriptionError(f"{where}: ']' without '['")
                if current:
                    runs.append((colour, "".join(current)))
                current, colour = [], BLACK
            elif ch in " \t":
                raise DescriptionError(f"{where}: write blanks as _ (a literal blank or tab is not allowed)")
            elif ch in "{}\\~":
                raise DescriptionError(f"{where}: '{ch}' cannot stand in a template")
            else:
                current.append(" " if ch == "_" else ch)
        if colour == RED:
            raise DescriptionError(f"{where}: '[' without ']'")
        if current:
            runs.append((colour, "".join(current)))
        merged = []
        for run_colour, run in runs:
            if merged and merged[-1][0] == run_colour:
                merged[-1] = (run_colour, merged[-1][1] + run)
            else:
                merged.append((run_colour, run))
        runs = merged
        for _, run in runs:
            for ch in run:
                if ord(ch) < 32:
                    raise DescriptionError(f"{where}: control character {ord(ch)}")
                try:
                    ch.encode("gbk")
                except UnicodeEncodeError:
                    raise DescriptionError(f"{where}: '{ch}' (U+{ord(ch):04X}) has no code page 936 form")
        return runs


def rtf_text(text):
    out = []
    for ch in text:
        if ord(ch) < 128:
            out.append(ch)
        else:
            out.extend(f"\\'{byte:02x}" for byte in ch.encode("gbk"))
    return "".join(out)


def rtf_document(lines):
    parts = [RTF_HEADER]
    for runs in lines:
        colour = BLACK
        for colour, text in runs:
            # The blank after the control word is its delimiter, so a text that starts with a blank keeps it.
            parts.append(f"\\cf{colour} {rtf_text(text)}")
        if colour != BLACK:
            parts.append(f"\\cf{BLACK}")
        parts.append("\\par\n")
    parts.append("}\n")
    return "".join(parts).encode("ascii")


def plain_length(lines):
    """Characters of the document text, a line break counting two (CR LF)."""
    return sum(sum(len(text) for _, text in runs) + 2 for runs in lines)


def generate(source_dir):
    templates = {}
    for path in sorted(source_dir.glob("*.txt")):
        lines = Reader(source_dir).read(path.name)
        templates[path.stem + ".rtf"] = (lines, rtf_document(lines))
    return templates


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    parser.add_argument("--source", type=pathlib.Path, default=SOURCE_DIR, help=argparse.SUPPRESS)
    parser.add_argument("--out", type=pathlib.Path, default=OUTPUT_DIR, help=argparse.SUPPRESS)
    options = parser.parse_args(argv)
    try:
        templates = generate(options.source)
    except DescriptionError as error:
        print(f"make_editor_templates: {error}", file=sys.stderr)
        return 2
    if not templates:
        print(f"make_editor_templates: no *.txt description in {options.source}", file=sys.stderr)
        return 2
    stale = []
    for name, (lines, data) in templates.items():
        target = options.out / name
        if options.check:
            if not target.is_file() or target.read_bytes() != data:
                stale.append(name)
            continue
        options.out.mkdir(parents=True, exist_ok=True)
        if not target.is_file() or target.read_bytes() != data:
            temporary = target.with_name(target.name + ".tmp")
            temporary.write_bytes(data)
            temporary.replace(target)
        print(f"{name}: {len(lines)} lines, {plain_length(lines)} characters, {len(data)} bytes")
    if stale:
        print("make_editor_templates: out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
