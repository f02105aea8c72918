#!/usr/bin/env python3
"""Writes the starter knowledge base (data/Pellimor/) from the readable sources in tools/knowledgebase/.

Each category folder gets its catalogue file treedir.txt (code page 936, CR LF, the titles in pre-order, three
lines per title) and one RTF document per title; the welcome page goes to the knowledge-base root.

    python3 tools/make_knowledge_base.py          write data/Pellimor/
    python3 tools/make_knowledge_base.py --check  exit 1 when data/Pellimor/ differs from what would be written
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "knowledgebase")
TARGET = os.path.join(os.path.dirname(HERE), "data", "Pellimor")


def rtf_text(text):
    """RTF text of a line: ASCII as it is (with RTF's three specials escaped), the rest as code page 936 bytes."""
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ord(ch) < 128:
            out.append(ch)
        else:
            try:
                out.append("".join("\\'%02x" % b for b in ch.encode("gbk")))
            except UnicodeEncodeError:
                out.append("\\u%d?" % (ord(ch) if ord(ch) < 32768 else ord(ch) - 65536))
    return "".join(out)


def document_rtf(lines):
    """An RTF document: the first line as the heading, then paragraphs, sub-headings ("## ") and list items ("- ")."""
    head = ("{\\rtf1\\ansi\\ansicpg936\\deff0"
            "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fnil\\fcharset134 \\'ba\\'da\\'cc\\'e5;}}"
            "{\\colortbl ;\\red0\\green0\\blue128;}\n")
    body = []
    title = lines[0].strip()
    body.append("\\pard\\qc\\sb120\\sa240\\f1\\fs32\\cf1\\b %s\\b0\\cf0\\par\n" % rtf_text(title))
    paragraph = []

    def flush():
        if paragraph:
            body.append("\\pard\\fi480\\sa120\\f0\\fs24 %s\\par\n" % rtf_text("".join(paragraph)))
            paragraph.clear()

    for line in lines[1:]:
        line = line.rstrip()
        if not line:
            flush()
        elif line.startswith("## "):
            flush()
            body.append("\\pard\\sb120\\sa120\\f1\\fs26\\b %s\\b0\\par\n" % rtf_text(line[3:]))
        elif line.startswith("- "):
            flush()
            body.append("\\pard\\li480\\sa60\\f0\\fs24 %s\\par\n" % rtf_text("\u25cf " + line[2:]))
        else:
            paragraph.append(line)
    flush()
    return (head + "".join(body) + "}\n").encode("ascii")


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().split("\n")


def catalogue_lines(path):
    """treedir.txt from an indented outline: "", "1", the root, then (has sub-titles, parent, title) in pre-order."""
    entries = []
    for raw in read_lines(path):
        if not raw.strip():
            continue
        indent = len(raw) - len(raw.lstrip(" "))
        if indent % 2:
            raise SystemExit("%s: indent must be a multiple of two blanks: %r" % (path, raw))
        entries.append((indent // 2, raw.strip()))
    if not entries or entries[0][0] != 0:
        raise SystemExit("%s: the first line must be the root" % path)
    lines = ["", "1", entries[0][1]]
    parents = [entries[0][1]]
    for i, (level, title) in enumerate(entries[1:], start=1):
        if level < 1 or level > len(parents):
            raise SystemExit("%s: %r is indented too far" % (path, title))
        del parents[level:]
        has_children = i + 1 < len(entries) and entries[i + 1][0] > level
        lines += ["1" if has_children else "0", parents[level - 1], title]
        parents.append(title)
    lines.append("**end")
    return [t for _, t in entries], ("\r\n".join(lines) + "\r\n").encode("gbk")


def build():
    """{relative path: bytes} of everything data/Pellimor/ must hold."""
    files = {"欢迎光临.rtf": document_rtf(read_lines(os.path.join(SOURCE, "欢迎光临.txt")))}
    for category in sorted(os.listdir(SOURCE)):
        folder = os.path.join(SOURCE, category)
        if not os.path.isdir(folder):
            continue
        titles, treedir = catalogue_lines(os.path.join(folder, "catalogue.txt"))
        files[os.path.join(category, "treedir.txt")] = treedir
        for title in titles:
            source = os.path.join(folder, title + ".txt")
            if not os.path.exists(source):
                raise SystemExit("%s: no document for the title %r" % (folder, title))
            files[os.path.join(category, title + ".rtf")] = document_rtf(read_lines(source))
    return files


def existing():
    found = {}
    for dirpath, _, names in os.walk(TARGET):
        for name in names:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, TARGET)] = f.read()
    return found


def main():
    files = build()
    if "--check" in sys.argv[1:]:
        have = existing()
        differ = sorted(set(files) ^ set(have)) + sorted(p for p in files if p in have and files[p] != have[p])
        for path in differ:
            print("differs: data/Pellimor/" + path)
        return 1 if differ else 0
    for path, data in files.items():
        full = os.path.join(TARGET, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
