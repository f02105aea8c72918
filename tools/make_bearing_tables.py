#!/usr/bin/python3
"""Writes the bearing-capacity csv files MIRT ships in data/Quorvane/计算参数表/, from the values in
tools/bearingtables/.

    tools/make_bearing_tables.py           writes the seven files
    tools/make_bearing_tables.py --check   only tells which committed files differ from what it would write

The files (code page 936, CR LF, fields separated by "," without quoting):
  tgczl.csv     the lab tables: text before the first "**" is a note; each table a title line "**name,source",
                a header row (corner, column heads) and data rows (row head, one capacity per column head)
  bgczl.csv     heading, then one row per soil group: "name," and the capacity for N = 1, 2, … each followed by
  zeczl.csv     "," (empty where the standard gives none); bgczl for the SPT blow count N, zeczl for N63.5
  zbtgczl.csv   an empty first line, then per lab table its name and the soils assigned to it, each followed by ","
  zbbgczl.csv   heading (at least nine characters), then per soil "soil," and the row of bgczl.csv it uses
  zbzeczl.csv   the same for zeczl.csv
  zbjyczl.csv   heading only: empirical values per soil and state ("soil——item,value") are the user's own
"""

import os
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)

import bearingtables  # noqa: E402
from generatedfiles import write_or_check  # noqa: E402

REPO = os.path.dirname(TOOLS)
PARAMETER_FOLDER = os.path.join(REPO, "data", "Quorvane", "计算参数表")


def encoded(lines):
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def row_text(row):
    return row.name + "," + "".join(bearingtables.number_text(v) + "," for v in row.capacities())


def penetration_table(heading, rows):
    width = max(len(row.capacities()) for row in rows)
    lines = [heading + "," + ",".join(str(n) for n in range(1, width + 1)) + ","]
    lines += [row_text(row) for row in rows]
    return lines


def assignments(heading, rows, by_soil):
    return [heading] + [soil + "," + row_text(bearingtables.row_by_name(rows, name))
                        for soil, name in by_soil.items()]


def files():
    t = bearingtables
    lab = ["承载力与土工试验指标关系表：每表的第一行以两个星号开头，星号后为表名，"
           "下一行为列标（左上角不读），其后各行为行标及各列的承载力(kPa)。"]
    for table in t.LAB_TABLES:
        lab += table.csv_lines()
    lab_assignments = [""] + [table.name + "," + "".join(soil + "," for soil in t.LAB_ASSIGNMENTS[table.name])
                              for table in t.LAB_TABLES]
    return {
        "tgczl.csv": encoded(lab),
        "bgczl.csv": encoded(penetration_table("标准贯入锤击数N与承载力(kPa)：行名＼N", t.SPT_ROWS)),
        "zeczl.csv": encoded(penetration_table("重型动力触探锤击数N63.5与承载力(kPa)：行名＼N63.5", t.HEAVY_ROWS)),
        "zbtgczl.csv": encoded(lab_assignments),
        "zbbgczl.csv": encoded(assignments("岩土名称,标准贯入承载力行名,N=1起各击数的承载力(kPa)",
                                           t.SPT_ROWS, t.SPT_ASSIGNMENTS)),
        "zbzeczl.csv": encoded(assignments("岩土名称,重型动力触探承载力行名,N63.5=1起各击数的承载力(kPa)",
                                           t.HEAVY_ROWS, t.HEAVY_ASSIGNMENTS)),
        "zbjyczl.csv": encoded(["岩土名称——状态或桩参数名称,承载力经验值或参数值"]),
    }


if __name__ == "__main__":
    sys.exit(write_or_check(files(), PARAMETER_FOLDER))
