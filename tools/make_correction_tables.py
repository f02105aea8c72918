#!/usr/bin/python3
"""Writes the rod-length correction workbooks that MIRT ships, and the .xls fixtures of their tests.

    tools/make_correction_tables.py                 the two shipped workbooks under data/Quorvane/计算参数表/
    tools/make_correction_tables.py --fixtures      also the test workbooks under tests/*/fixtures/
    tools/make_correction_tables.py --libreoffice   also the workbooks saved by LibreOffice Calc from the .csv
                                                    sources beside them (needs soffice; run it only to renew them)

Never run at start-up: the program reads the workbooks and keeps its own text copies of them (bgjzxs.txt,
zejzxs.txt), which are made by the program's own conversion (tests/tables/rodcorrectiontest.cpp,
ShippedTables.TextCopiesAreTheProgramsConversionOfTheWorkbooks, checks that they agree; run the test
program with MIRT_RENEW_SHIPPED_TEXT_COPIES=1 to rewrite them after changing a workbook).

Needs python3-xlwt (Debian), which writes Excel 97-2003 (.xls, BIFF8) files.

Workbook layout the program reads (first worksheet, rows and columns numbered from 1):
  SPT (bgjzxs.xls):   row 2 the rod lengths in metres from column B on, rising to the right; row 3 the
                      coefficient of each length in the same column; captions in A2 and A3 (not read as numbers).
  重Ⅱ (zejzxs.xls):   row 2 the rod lengths from column B on; column A the blow counts from row 3 down, rising;
                      cell (row of N, column of L) the coefficient; a caption in the corner A2.
The first row whose column A is empty ends a table, so titles go in row 1 and notes below an empty row.
"""

import argparse
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import xlwt

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PARAMETER_FOLDER = os.path.join(REPO, "data", "Quorvane", "计算参数表")
TABLES_FIXTURES = os.path.join(REPO, "tests", "tables", "fixtures")
PLATFORM_FIXTURES = os.path.join(REPO, "tests", "platform", "fixtures")

# Rod-length correction of standard penetration blow counts, as tabulated in the older national code for the
# design of building foundations (a public Chinese standard): coefficient by rod length.
SPT_LENGTHS = [3, 6, 9, 12, 15, 18, 21]
SPT_COEFFICIENTS = [1.00, 0.92, 0.86, 0.81, 0.77, 0.73, 0.70]

# Rod-length correction α of heavy dynamic penetration (N63.5) blow counts, from the appendix table of the code
# for geotechnical investigation (a public Chinese standard). HEAVY_COEFFICIENTS[L] lists α for the blow counts
# HEAVY_BLOWS in order.
HEAVY_LENGTHS = [2, 4, 6, 8, 10, 12, 14, 16, 18, 20]
HEAVY_BLOWS = [5, 10, 15, 20, 25, 30, 35, 40, 50]
HEAVY_COEFFICIENTS = {
    2: [1.00, 1.00, 1.00, 1.00, 1.00, 1.00, 1.00, 1.00, 1.00],
    4: [0.96, 0.95, 0.93, 0.92, 0.90, 0.89, 0.87, 0.86, 0.84],
    6: [0.93, 0.90, 0.88, 0.85, 0.83, 0.81, 0.79, 0.78, 0.75],
    8: [0.90, 0.86, 0.83, 0.80, 0.77, 0.75, 0.73, 0.71, 0.67],
    10: [0.88, 0.83, 0.79, 0.75, 0.72, 0.69, 0.67, 0.64, 0.61],
    12: [0.85, 0.79, 0.75, 0.70, 0.67, 0.64, 0.61, 0.59, 0.55],
    14: [0.82, 0.76, 0.71, 0.66, 0.62, 0.58, 0.56, 0.53, 0.50],
    16: [0.79, 0.73, 0.67, 0.62, 0.57, 0.54, 0.51, 0.48, 0.45],
    18: [0.77, 0.70, 0.63, 0.59, 0.53, 0.50, 0.47, 0.44, 0.40],
    20: [0.75, 0.67, 0.59, 0.55, 0.50, 0.46, 0.42, 0.39, 0.36],
}

SPT_TITLE = "标准贯入试验锤击数触探杆长度校正系数表"
SPT_LENGTH_CAPTION = "触探杆长度(m)"
SPT_COEFFICIENT_CAPTION = "校正系数"
HEAVY_TITLE = "重型（Ⅱ）N63.5动力触探锤击数触探杆长度校正系数表"
HEAVY_CORNER_CAPTION = "击数＼杆长(m)"
NOTE = "说明：修改本表后保存工作簿，MIRT在下次使用校正系数时自动读入。"

CAPTION = xlwt.easyxf("font: bold on")
LENGTH = xlwt.easyxf(num_format_str="0")
COEFFICIENT = xlwt.easyxf(num_format_str="0.00")


def new_sheet(title):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    sheet.col(0).width = 256 * 18
    if title:
        sheet.write(0, 0, title, CAPTION)
    return book, sheet


def write_spt(path, lengths, coefficients, title=SPT_TITLE, note=NOTE,
              length_caption=SPT_LENGTH_CAPTION, coefficient_caption=SPT_COEFFICIENT_CAPTION):
    """Row 2: caption, lengths; row 3: caption, coefficients. None leaves a cell empty."""
    book, sheet = new_sheet(title)
    if length_caption is not None:
        sheet.write(1, 0, length_caption, CAPTION)
    if coefficient_caption is not None:
        sheet.write(2, 0, coefficient_caption, CAPTION)
    for i, value in enumerate(lengths):
        if value is not None:
            sheet.write(1, 1 + i, value, LENGTH)
    for i, value in enumerate(coefficients):
        if value is not None:
            sheet.write(2, 1 + i, value, COEFFICIENT)
    if note:
        sheet.write(4, 0, note)
    book.save(path)


def write_heavy(path, lengths, blows, coefficients, title=HEAVY_TITLE, note=NOTE):
    """coefficients[i][j]: the coefficient for blows[i] at lengths[j]."""
    book, sheet = new_sheet(title)
    sheet.write(1, 0, HEAVY_CORNER_CAPTION, CAPTION)
    for j, length in enumerate(lengths):
        sheet.write(1, 1 + j, length, LENGTH)
    for i, count in enumerate(blows):
        sheet.write(2 + i, 0, count, LENGTH)
        for j, value in enumerate(coefficients[i]):
            if value is not None:
                sheet.write(2 + i, 1 + j, value, COEFFICIENT)
    if note:
        sheet.write(2 + len(blows) + 1, 0, note)
    book.save(path)


def shipped():
    os.makedirs(PARAMETER_FOLDER, exist_ok=True)
    write_spt(os.path.join(PARAMETER_FOLDER, "bgjzxs.xls"), SPT_LENGTHS, SPT_COEFFICIENTS)
    by_count = [[HEAVY_COEFFICIENTS[length][i] for length in HEAVY_LENGTHS] for i in range(len(HEAVY_BLOWS))]
    write_heavy(os.path.join(PARAMETER_FOLDER, "zejzxs.xls"), HEAVY_LENGTHS, HEAVY_BLOWS, by_count)


def fixtures():
    os.makedirs(TABLES_FIXTURES, exist_ok=True)
    os.makedirs(PLATFORM_FIXTURES, exist_ok=True)

    def t(name):
        return os.path.join(TABLES_FIXTURES, name)

    # The small example tables the correction tests work with.
    write_spt(t("spt-example.xls"), [3, 6, 9], [1, 0.92, 0.86])
    write_heavy(t("heavy-example.xls"), [2, 4], [5, 10], [[1.0, 0.9], [1.0, 0.8]])
    # The same SPT example with one more length (12 m, 0.81): the workbook a user saves after editing.
    write_spt(t("spt-edited.xls"), [3, 6, 9, 12], [1, 0.92, 0.86, 0.81])
    # No rod length at all (B2 empty): the conversion writes an empty table.
    write_spt(t("spt-empty.xls"), [], [])
    # A coefficient missing under the 9 m length: rows of different length.
    write_spt(t("spt-ragged.xls"), [3, 6, 9], [1, 0.92, None])
    # Rod lengths that do not rise.
    write_spt(t("spt-falling.xls"), [3, 9, 6], [1, 0.86, 0.92])
    # Rod lengths without a coefficient row (A3 empty).
    write_spt(t("spt-no-coefficients.xls"), [3, 6, 9], [], coefficient_caption=None)
    # 31 rod lengths, more than a table can hold (29 columns, A to AC).
    write_spt(t("spt-too-wide.xls"), list(range(1, 32)), [1.0] * 31)
    # A 重Ⅱ table of 30 blow counts, more than a table can hold (sheet rows 2 to 29).
    write_heavy(t("heavy-too-long.xls"), [2, 4], list(range(1, 31)), [[1.0, 0.9]] * 30, note=None)
    # Not a workbook at all.
    with open(t("not-a-workbook.xls"), "wb") as f:
        f.write("这不是Excel工作簿\r\n".encode("gbk"))

    # Cell kinds for the sheet reader, on the first of two worksheets.
    book = xlwt.Workbook(encoding="utf-8")
    first = book.add_sheet("第一页")
    first.write(0, 0, "触探杆长度(m)")
    first.write(0, 1, 3)
    first.write(0, 2, 0.92)
    first.write(0, 4, -12.5)
    first.write(1, 0, 1234567890123)
    first.write(1, 1, 0.1 + 0.2)
    first.write(1, 2, "  空格  ")
    first.write(2, 0, 1.0 / 3.0)
    first.write(2, 1, datetime.date(2024, 3, 5), xlwt.easyxf(num_format_str="yyyy-mm-dd"))
    first.write(3, 3, "最后")
    second = book.add_sheet("第二页")
    second.write(0, 0, "第二页的内容")
    book.save(os.path.join(PLATFORM_FIXTURES, "cells.xls"))


def libreoffice():
    """Converts each .csv source (UTF-8) into an .xls saved by LibreOffice Calc, beside the source."""
    soffice = shutil.which("soffice")
    if not soffice:
        sys.exit("soffice (LibreOffice) is needed for --libreoffice")
    sources = [os.path.join(TABLES_FIXTURES, "bgjzxs-libreoffice.csv"),
               os.path.join(PLATFORM_FIXTURES, "libreoffice.csv")]
    for source in sources:
        with tempfile.TemporaryDirectory() as work:
            # A private profile, so a running LibreOffice of the user is neither used nor disturbed.
            profile = "file://" + os.path.join(work, "profile")
            subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless",
                            "--infilter=CSV:44,34,76,1", "--convert-to", "xls", "--outdir", work, source],
                           check=True, stdout=subprocess.DEVNULL)
            name = os.path.splitext(os.path.basename(source))[0] + ".xls"
            shutil.move(os.path.join(work, name), os.path.join(os.path.dirname(source), name))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fixtures", action="store_true", help="also write the test workbooks")
    parser.add_argument("--libreoffice", action="store_true", help="also renew the LibreOffice-saved fixtures")
    args = parser.parse_args()
    shipped()
    if args.fixtures:
        fixtures()
    if args.libreoffice:
        libreoffice()


if __name__ == "__main__":
    main()
