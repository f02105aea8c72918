#!/usr/bin/env python3
"""Writes the shipped hatch-pattern libraries: the working library (data/岩土花纹/, data/标准岩土名称.txt) and the
standard library 标准岩土花纹 in each of the five library roots (data/AutoCAD R14/ ... data/AutoCAD2007/).

A library is a folder of pattern drawings, one CAD drawing per soil name, and its list of soil names. The pattern
drawings are data for the CAD program and are not included: the drawing folders are shipped empty. The soil-name
list holds the soil and rock names of the national code for geotechnical investigation (GB 50021), in the list
format of the program: an empty first line, one name per line, then "**" and the number of names; code page 936,
CR LF.

Run from the repository root: python3 tools/make_hatch_libraries.py [--check]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generatedfiles import write_or_check  # noqa: E402

NAMES = [
    "素填土", "杂填土", "冲填土", "压实填土",
    "淤泥", "淤泥质黏土", "淤泥质粉质黏土", "泥炭", "泥炭质土",
    "黏土", "粉质黏土", "粉土", "红黏土", "膨胀土", "黄土",
    "粉砂", "细砂", "中砂", "粗砂", "砾砂",
    "圆砾", "角砾", "卵石", "碎石", "漂石", "块石",
    "全风化岩", "强风化岩", "中风化岩", "微风化岩",
    "花岗岩", "玄武岩", "石英岩", "片麻岩", "板岩", "千枚岩",
    "石灰岩", "白云岩", "砂岩", "砾岩", "泥岩", "页岩", "泥灰岩", "凝灰岩",
]

ROOTS = ["AutoCAD R14", "AutoCAD2000", "AutoCAD2004", "AutoCAD2005", "AutoCAD2007"]


def soil_list():
    lines = [""] + NAMES + ["**%d" % len(NAMES)]
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def files():
    out = {os.path.join("data", "标准岩土名称.txt"): soil_list(),
           os.path.join("data", "岩土花纹", ".keep"): b""}
    for root in ROOTS:
        library = os.path.join("data", root, "标准岩土花纹")
        out[os.path.join(library, "标准岩土名称.txt")] = soil_list()
        out[os.path.join(library, "岩土花纹", ".keep")] = b""
    return out


def main():
    return write_or_check(files())


if __name__ == "__main__":
    sys.exit(main())
