#!/usr/bin/env python3
"""Writes the operation guide (data/Quorvane/helptxt.txt and helprtf.rtf) from its readable source
tools/guide/操作指南.txt (UTF-8).

The source: the first line is the title; "# " starts a chapter heading ("一、程序概述"), "## " a section heading
("1、新建工程"), "- " a list item; other lines are paragraphs, ended by an empty line or a heading, or the line
itself when it follows another paragraph line directly.

helptxt.txt is the guide as plain text (code page 936, CR LF): the title, the chapter headings as they are, the
section headings with two leading blanks, paragraphs as single lines, list items after "  ● ". The program lists
the lines that begin, after leading blanks, with a chapter or section number as the guide's headings, and finds
each heading in helprtf.rtf by its whole line, so:
- every heading must begin with one of the numbers the program knows ("一、" … "十、", "十一" … "十三", "1、" …
  "9、", "10") — at most thirteen chapters of at most ten sections;
- no other line may begin so, and no heading may stand earlier in the text than its own line;
- helprtf.rtf holds every line of helptxt.txt as it is, headings in bold.

    python3 tools/make_guide.py          write the two files
    python3 tools/make_guide.py --check  exit 1 when they differ from what would be written
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from generatedfiles import write_or_check  # noqa: E402
from make_knowledge_base import rtf_text  # noqa: E402

SOURCE = os.path.join(HERE, "guide", "操作指南.txt")
TARGET = os.path.join("data", "Quorvane")

CHAPTER_NUMBERS = ("一、", "二、", "三、", "四、", "五、", "六、", "七、", "八、", "九、", "十、", "十一", "十二", "十三")
SECTION_NUMBERS = ("1、", "2、", "3、", "4、", "5、", "6、", "7、", "8、", "9、", "10")


def numbered(line):
    """Whether the program takes the line for a heading."""
    return line.lstrip(" ")[:2] in CHAPTER_NUMBERS + SECTION_NUMBERS


def entries(lines):
    """The guide as (kind, text) entries: title, chapter, section, paragraph, item."""
    out = [("title", lines[0].strip())]
    for number, raw in enumerate(lines[1:], 2):
        line = raw.rstrip()
        where = "%s:%d" % (os.path.basename(SOURCE), number)
        if not line:
            continue
        if line.startswith("# "):
            kind, text = "chapter", line[2:].strip()
        elif line.startswith("## "):
            kind, text = "section", "  " + line[3:].strip()
        elif line.startswith("- "):
            kind, text = "item", "  \u25cf " + line[2:].strip()
        else:
            kind, text = "paragraph", line.strip()
        if (kind in ("chapter", "section")) != numbered(text):
            raise SystemExit("%s: %s" % (where, "a heading needs a number the program knows" if kind in (
                "chapter", "section") else "a line that is no heading must not begin with a heading number"))
        out.append((kind, text))
    headings = [text for kind, text in out if kind in ("chapter", "section")]
    if len(set(headings)) != len(headings):
        raise SystemExit("two headings are alike")
    plain = "\r\n".join(text for _, text in out)
    position = 0
    for heading in headings:
        first = plain.find(heading)
        own = plain.find("\r\n" + heading + "\r\n", position) + 2
        if first != own:
            raise SystemExit("%r stands in the text before its own line" % heading)
        position = own
    return out


def guide_text(guide):
    return ("\r\n".join(text for _, text in guide) + "\r\n").encode("gbk")


def guide_rtf(guide):
    head = ("{\\rtf1\\ansi\\ansicpg936\\deff0"
            "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fnil\\fcharset134 \\'ba\\'da\\'cc\\'e5;}}"
            "{\\colortbl ;\\red0\\green0\\blue128;\\red0\\green0\\blue0;}\n")
    formats = {
        "title": "\\pard\\qc\\sb120\\sa240\\f1\\fs32\\cf1\\b %s\\b0\\cf0\\par\n",
        "chapter": "\\pard\\sb240\\sa120\\f1\\fs28\\cf1\\b %s\\b0\\cf0\\par\n",
        "section": "\\pard\\sb120\\sa60\\f1\\fs24\\cf2\\b %s\\b0\\cf0\\par\n",
        "paragraph": "\\pard\\fi480\\sa60\\f0\\fs21 %s\\par\n",
        "item": "\\pard\\sa40\\f0\\fs21 %s\\par\n",
    }
    body = "".join(formats[kind] % rtf_text(text) for kind, text in guide)
    return (head + body + "}\n").encode("ascii")


def files():
    with open(SOURCE, encoding="utf-8") as f:
        guide = entries(f.read().split("\n"))
    return {"helptxt.txt": guide_text(guide), "helprtf.rtf": guide_rtf(guide)}


def main():
    return write_or_check(files(), TARGET)


if __name__ == "__main__":
    sys.exit(main())
