#!/usr/bin/python3
"""Writes the six bearing-capacity parameter workbooks MIRT ships in data/Quorvane/计算参数表/, from the values in
tools/bearingtables/ (the same values tools/make_bearing_tables.py writes into the csv files).

    tools/make_parameter_workbooks.py           writes the six workbooks
    tools/make_parameter_workbooks.py --check   only tells which committed workbooks differ from what it would write

The workbooks are the user's reference tables: the menu "系统数据录入(&R)" > "承载力计算参数表(&C)" opens them in
the spreadsheet program, and the program never reads them (its calculations read the csv files). Each is laid out
as an engineer keeps such a table:

  tgczl.xls   one worksheet per lab table, named after it: title, source, the header row (corner, column heads)
              and the data rows (row head, capacity per column head), as in tgczl.csv
  bgczl.xls   worksheet "承载力表": title, source, a header row with the blow counts 1, 2, … and one row per soil
  zeczl.xls   group with the capacity at each blow count, as in bgczl.csv / zeczl.csv (empty where the standard
  czczl.xls   gives none); worksheet "规范表列值": the points the standard tabulates, from which the rows are
  zxczl.xls   interpolated. bgczl (SPT N) and zeczl (N63.5) match the csv files; czczl (N120), zxczl (N28) and
  qxczl.xls   qxczl (N10) have no csv file, as no calculation of the program uses those tests; zxczl holds no
              values (no standard named in tools/bearingtables/ tabulates N28) and is laid out for the user's own

Needs python3-xlwt (Debian), which writes Excel 97-2003 (.xls, BIFF8) files; its output depends only on what is
written, so the same values always give the same bytes.
"""

import io
import os
import sys

import xlwt

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)

import bearingtables  # noqa: E402
from bearingtables import number_text  # noqa: E402
from generatedfiles import write_or_check  # noqa: E402

REPO = os.path.dirname(TOOLS)
PARAMETER_FOLDER = os.path.join(REPO, "data", "Quorvane", "计算参数表")

TITLE = xlwt.easyxf("font: bold on, height 280")
CAPTION = xlwt.easyxf("font: bold on; borders: left thin, right thin, top thin, bottom thin; "
                      "align: horiz center")
CELL = xlwt.easyxf("borders: left thin, right thin, top thin, bottom thin; align: horiz center")
PLAIN = xlwt.easyxf("")

# Blow-count columns of a penetration workbook without any row.
EMPTY_WIDTH = 30


def note_for(csv_name):
    if csv_name:
        return ("说明：本工作簿供查阅和维护承载力参数，程序不读取本工作簿；计算使用同一文件夹中的%s，"
                "修改本表后请同样修改%s。" % (csv_name, csv_name))
    return "说明：本工作簿供查阅和维护承载力参数，程序不读取本工作簿，报告计算也不使用此项参数。"


def value(v):
    """A cell value: whole numbers as integers, so the workbook shows them as the csv files write them."""
    if v is None:
        return None
    return int(v) if float(v) == int(v) else float(v)


def sources_of(items):
    names = []
    for item in items:
        if item.source not in names:
            names.append(item.source)
    return "、".join(names)


def saved(book):
    stream = io.BytesIO()
    book.save(stream)
    return stream.getvalue()


def lab_workbook(tables, csv_name):
    book = xlwt.Workbook(encoding="utf-8")
    for table in tables:
        sheet = book.add_sheet(table.name)
        sheet.col(0).width = 256 * 14
        sheet.write(0, 0, table.name, TITLE)
        sheet.write(1, 0, "依据：" + table.source)
        sheet.write(3, 0, table.corner, CAPTION)
        for c, head in enumerate(table.column_heads):
            sheet.write(3, 1 + c, value(head), CAPTION)
        rows = list(zip(table.row_heads, table.values)) if table.row_heads else [(table.row_caption, table.values[0])]
        for r, (head, capacities) in enumerate(rows):
            sheet.write(4 + r, 0, value(head) if table.row_heads else head, CAPTION)
            for c, capacity in enumerate(capacities):
                sheet.write(4 + r, 1 + c, value(capacity), CELL)
        sheet.write(4 + len(rows) + 1, 0, "表中承载力单位为kPa；行标、列标之间按直线内插。")
        sheet.write(4 + len(rows) + 2, 0, note_for(csv_name))
    return saved(book)


def penetration_workbook(title, count_caption, rows, csv_name):
    book = xlwt.Workbook(encoding="utf-8")
    table = book.add_sheet("承载力表")
    table.col(0).width = 256 * 16
    table.write(0, 0, title, TITLE)
    table.write(1, 0, "依据：" + (sources_of(rows) if rows else "各地区经验，由用户填写"))
    width = max((len(row.capacities()) for row in rows), default=EMPTY_WIDTH)
    table.write(3, 0, "岩土类别＼" + count_caption, CAPTION)
    for n in range(1, width + 1):
        table.col(n).width = 256 * 7
        table.write(3, n, n, CAPTION)
    for r, row in enumerate(rows):
        table.write(4 + r, 0, row.name, CAPTION)
        for n, capacity in enumerate(row.capacities(), start=1):
            if capacity is not None:
                table.write(4 + r, n, value(capacity), CELL)
    below = 4 + max(len(rows), 1) + 1
    table.write(below, 0, "表中为各击数对应的承载力(kPa)，由规范表列值按直线内插（取0.1kPa）；"
                          "空格为规范未列的击数。")
    table.write(below + 1, 0, note_for(csv_name))

    points = book.add_sheet("规范表列值")
    points.col(0).width = 256 * 16
    points.col(1).width = 256 * 40
    points.col(2).width = 256 * 12
    points.write(0, 0, title + "——规范表列值", TITLE)
    points.write(2, 0, "岩土类别", CAPTION)
    points.write(2, 1, "依据", CAPTION)
    points.write(2, 2, "项目", CAPTION)
    for r, row in enumerate(rows):
        counts = sorted(row.points)
        line = 3 + 2 * r
        points.write(line, 0, row.name, CAPTION)
        points.write(line, 1, row.source, CELL)
        points.write(line, 2, count_caption, CAPTION)
        points.write(line + 1, 2, "承载力(kPa)", CAPTION)
        for c, n in enumerate(counts):
            points.write(line, 3 + c, n, CELL)
            points.write(line + 1, 3 + c, value(row.points[n]), CELL)
    if not rows:
        points.write(3, 0, "（本表未附规范数值，请按地区经验填写）", PLAIN)
    return saved(book)


def files():
    t = bearingtables
    return {
        "tgczl.xls": lab_workbook(t.LAB_TABLES, "tgczl.csv"),
        "bgczl.xls": penetration_workbook("标准贯入锤击数N与地基承载力(kPa)", "N", t.SPT_ROWS, "bgczl.csv"),
        "czczl.xls": penetration_workbook("超重型动力触探锤击数N120与地基承载力(kPa)", "N120",
                                          t.SUPERHEAVY_ROWS, None),
        "zeczl.xls": penetration_workbook("重型动力触探锤击数N63.5与地基承载力(kPa)", "N63.5",
                                          t.HEAVY_ROWS, "zeczl.csv"),
        "zxczl.xls": penetration_workbook("中型动力触探锤击数N28与地基承载力(kPa)", "N28", t.MEDIUM_ROWS, None),
        "qxczl.xls": penetration_workbook("轻型动力触探锤击数N10与地基承载力(kPa)", "N10", t.LIGHT_ROWS, None),
    }


if __name__ == "__main__":
    sys.exit(write_or_check(files(), PARAMETER_FOLDER))
