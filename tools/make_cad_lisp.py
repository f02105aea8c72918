#!/usr/bin/env python3
"""Writes the start-up LISP pieces of data/Quorvane/mirtcad/ (code page 936, CR LF).

MIRT joins a release piece, a section sheet-style piece (pmtN), a borehole-log sheet-style piece (zztN) and the
common piece (ppandp) byte for byte into the CAD program's start-up LISP. The drawing programs themselves are not
included in this repository: these pieces only keep the joining's contract. Each release piece begins with a comment
line, which the system configuration's comment marker may take into its own comment; the style pieces record the
chosen styles; the common piece defines the commands G, VS and E that MIRT hands to the CAD program, each saying in
the CAD program's command line that the drawing programs for the chosen sheet styles are not installed.

Run from the repository root: python3 tools/make_cad_lisp.py [--check]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generatedfiles import write_or_check  # noqa: E402

OUT = os.path.join("data", "Quorvane", "mirtcad")

RELEASES = {
    "acadr14": "R14",
    "acad2000": "2000/2002",
    "acad2004": "2004",
    "acad2005": "2005",
    "acad2007": "2007",
}


def release_piece(name, release):
    return [
        f";;; MIRT start-up LISP: release piece {name} (AutoCAD {release} and the release class it stands for).",
        ";;; This first line may become part of a comment written before it; it carries nothing else.",
        f'(setq mirt-release "{release}")',
        "(princ)",
    ]


def section_piece(n):
    return [
        f";;; MIRT start-up LISP: section sheet style {n} (剖面图图面样式 格式{'一二三四五六'[n - 1]}).",
        f"(setq mirt-section-style {n})",
        "(princ)",
    ]


def log_piece(n):
    return [
        f";;; MIRT start-up LISP: borehole-log sheet style {n} (柱状图图面样式 格式{'一二三四五六'[n - 1]}).",
        f"(setq mirt-log-style {n})",
        "(princ)",
    ]


COMMON = [
    ";;; MIRT start-up LISP: common piece. It defines the commands MIRT hands to the CAD program.",
    ";;; The drawing programs are not included with MIRT: each command only says so in the command line.",
    "(defun mirt-style-text (style)",
    '  (if (numberp style) (itoa style) "?"))',
    "(defun mirt-not-installed (what)",
    '  (princ (strcat "\\n" what "：剖面图样式" (mirt-style-text mirt-section-style)',
    '                 "、柱状图样式" (mirt-style-text mirt-log-style) "的绘图程序未安装。"))',
    "  (princ))",
    '(defun c:G () (mirt-not-installed "平面图、剖面图和柱状图"))',
    '(defun c:VS () (mirt-not-installed "岩土花纹预览"))',
    '(defun c:E () (mirt-not-installed "岩土花纹编辑"))',
    "(princ)",
]

DWFOUT = [
    ";;; MIRT DWF output piece, copied into the CAD program's support/legacy/dwfout folder.",
    ";;; The drawing programs are not included with MIRT, so this piece defines nothing.",
    "(princ)",
]


def pieces():
    out = {}
    for name, release in RELEASES.items():
        out[name + ".lsp"] = release_piece(name, release)
    for n in range(1, 7):
        out[f"pmt{n}.lsp"] = section_piece(n)
        out[f"zzt{n}.lsp"] = log_piece(n)
    out["ppandp.lsp"] = COMMON
    out["dwfout.lsp"] = DWFOUT
    return {name: ("\r\n".join(lines) + "\r\n").encode("gbk") for name, lines in out.items()}


def main():
    return write_or_check(pieces(), OUT)


if __name__ == "__main__":
    sys.exit(main())
