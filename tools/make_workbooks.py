#!/usr/bin/python3
"""Writes the workbook templates that MIRT ships, and the .xls fixtures of the workbook reader's tests.

    tools/make_workbooks.py                  the two templates under data/Quorvane/exceltemplate/
    tools/make_workbooks.py --out DIR        the templates into DIR instead (the tests compare them with the
                                             committed ones)
    tools/make_workbooks.py --fixtures       also the reader's test workbooks under tests/platform/fixtures/
    tools/make_workbooks.py --libreoffice    also kinds-libreoffice.xls: the formula workbook saved by LibreOffice
                                             Calc (needs soffice; run it only to renew the fixture)

The templates are copied byte for byte into a project as its companion workbooks, which the user fills in a
spreadsheet program; the program then reads their cells. They hold no formula and no macro.

Needs python3-xlwt (Debian), which writes Excel 97-2003 (.xls, BIFF8) files. Its output depends only on what is
written (no time stamps), so the same description always gives the same bytes.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import xlwt

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATE_FOLDER = os.path.join(REPO, "data", "Quorvane", "exceltemplate")
PLATFORM_FIXTURES = os.path.join(REPO, "tests", "platform", "fixtures")

# ---------------------------------------------------------------------------------------------------------------
# EXCEL土工试验成果总表.xls — the laboratory results of a project, one row per tested sample.
# The program reads the first worksheet: rows 1 to 6 are the header, samples from row 7 on, the sample id in
# column B, and the fifteen statistics indices from the columns below. Columns marked "not read" are kept for the
# laboratory's own record.
LAB_TITLE = "土工试验成果总表"
LAB_SHEET = "土工试验成果"
LAB_HEADER_ROWS = 6
# (column letter, group, item, symbol, unit, statistics index or None when the program does not read the column)
LAB_COLUMNS = [
    ("A", None, "序号", "", "", None),
    ("B", None, "土样编号", "", "", "id"),
    ("C", None, "取样深度", "h", "m", None),
    ("D", None, "土样名称", "", "", None),
    ("E", "物理性质指标", "含水量", "w", "%", 1),
    ("F", "物理性质指标", "天然密度", "ρ", "g/cm³", 2),
    ("G", "物理性质指标", "土粒比重", "Gs", "", 3),
    ("H", "物理性质指标", "孔隙比", "e", "", 5),
    ("I", "物理性质指标", "饱和度", "Sr", "%", 6),
    ("J", "物理性质指标", "液限", "wL", "%", 7),
    ("K", "物理性质指标", "干密度", "ρd", "g/cm³", 4),
    ("L", "物理性质指标", "天然重度", "γ", "kN/m³", None),
    ("M", "物理性质指标", "塑限", "wP", "%", 8),
    ("N", "物理性质指标", "塑性指数", "IP", "", 9),
    ("O", "物理性质指标", "含水比", "αw", "", 11),
    ("P", "物理性质指标", "液性指数", "IL", "", 10),
    ("Q", "直接剪切", "试验方法", "", "", None),
    ("R", "直接剪切", "黏聚力", "c", "kPa", 14),
    ("S", "直接剪切", "内摩擦角", "φ", "°", 15),
    ("T", "渗透试验", "渗透系数", "k", "cm/s", None),
    ("U", "压缩试验", "压缩系数", "a1-2", "MPa⁻¹", 12),
    ("V", "压缩试验", "压缩模量", "Es1-2", "MPa", 13),
    ("W", None, "室内定名", "", "", None),
]
LAB_NOTE = ("说明：自第7行起每行填写一个土样；土样编号写作“钻孔编号-土样编号”（如ZK1-1），"
            "同一钻孔的后续土样可只写“-2”或“2”。无试验结果的格留空。")

# ---------------------------------------------------------------------------------------------------------------
# EXCEL水质分析成果.xls — the water analysis of a project. The program reads the worksheet named "水质分析成果":
# rows 2 to 16, the analysed value in column B and a class code in column C, in the units of column D.
WATER_SHEET = "水质分析成果"
WATER_HEADER = ["分析项目", "测定值", "类别代号", "单位", "类别代号的含义"]
ENVIRONMENT = "场地环境类别：1＝Ⅰ类，2＝Ⅱ类，其他（如3）＝Ⅲ类"
PERMEABILITY = "地层渗透性：5＝强透水层（A），其他＝弱透水层（B）"
# (row, item, unit, legend of the class code); rows marked "记录" are kept for the report's appendix, not graded.
WATER_ROWS = [
    (2, "pH值", "", PERMEABILITY),
    (3, "游离CO₂（记录）", "mg/L", ""),
    (4, "侵蚀性CO₂", "mg/L", PERMEABILITY),
    (5, "HCO₃⁻", "mmol/L", "（不用）"),
    (6, "Ca²⁺（记录）", "mg/L", ""),
    (7, "Mg²⁺", "mg/L", ENVIRONMENT),
    (8, "SO₄²⁻", "mg/L", ENVIRONMENT),
    (9, "总矿化度", "mg/L", ENVIRONMENT),
    (10, "K⁺＋Na⁺（记录）", "mg/L", ""),
    (11, "OH⁻", "mg/L", ENVIRONMENT),
    (12, "NH₄⁺", "mg/L", ENVIRONMENT),
    (13, "Cl⁻", "mg/L", "水的状态：7＝长期浸水，其他＝干湿交替"),
    (14, "CO₃²⁻（记录）", "mg/L", ""),
    (15, "总硬度（以CaCO₃计，记录）", "mg/L", ""),
    (16, "NO₃⁻（记录）", "mg/L", ""),
]
WATER_GUIDE_SHEET = "填写说明"
WATER_GUIDE = [
    "水质分析成果填写说明",
    "1. 在“水质分析成果”工作表第2至16行的B列填写测定值，单位见D列；不要改动行的顺序和工作表的名称。",
    "2. C列填写评价该项目所用的类别代号，含义见E列；留空按“其他”处理。",
    "3. 腐蚀性评价按《岩土工程勘察规范》GB 50021的水的腐蚀性评价标准进行。",
    "4. 注明“记录”的项目只供存档，不参加腐蚀性评价。",
]

TITLE = xlwt.easyxf("font: bold on, height 320; align: horiz center, vert center")
HEAD = xlwt.easyxf("font: bold on; align: horiz center, vert center, wrap on; "
                   "borders: left thin, right thin, top thin, bottom thin")
CELL = xlwt.easyxf("borders: left thin, right thin, top thin, bottom thin")
NOTE = xlwt.easyxf("align: wrap on")


def column_index(letter):
    return ord(letter) - ord("A")


def lab_heading(book, project_name=""):
    """The lab results sheet with its six heading rows; the example project's workbook is written on it too."""
    sheet = book.add_sheet(LAB_SHEET)
    last = len(LAB_COLUMNS) - 1
    sheet.write_merge(0, 0, 0, last, LAB_TITLE, TITLE)
    sheet.write_merge(1, 1, 0, 3, "工程名称：" + project_name, NOTE)
    sheet.write_merge(1, 1, 4, 11, "工程编号：", NOTE)
    sheet.write_merge(1, 1, 12, last, "试验日期：", NOTE)
    # Row 3: groups over their columns; a column without a group spans rows 3 to 6 with its item.
    c = 0
    while c <= last:
        letter, group, item, symbol, unit, _ = LAB_COLUMNS[c]
        assert column_index(letter) == c, letter
        if group is None:
            sheet.write_merge(2, LAB_HEADER_ROWS - 1, c, c, item, HEAD)
            c += 1
            continue
        end = c
        while end + 1 <= last and LAB_COLUMNS[end + 1][1] == group:
            end += 1
        sheet.write_merge(2, 2, c, end, group, HEAD)
        for k in range(c, end + 1):
            _, _, item, symbol, unit, _ = LAB_COLUMNS[k]
            sheet.write(3, k, item, HEAD)
            sheet.write(4, k, symbol, HEAD)
            sheet.write(5, k, unit, HEAD)
        c = end + 1
    for c in range(last + 1):
        sheet.col(c).width = 256 * (12 if c in (1, 3, 16, 22) else 8)
    return sheet


def lab_template(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = lab_heading(book)
    last = len(LAB_COLUMNS) - 1
    sheet.write_merge(LAB_HEADER_ROWS + 201, LAB_HEADER_ROWS + 201, 0, last, LAB_NOTE, NOTE)
    sheet.set_panes_frozen(True)
    sheet.set_horz_split_pos(LAB_HEADER_ROWS)
    book.save(path)


def water_template(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet(WATER_SHEET)
    for c, text in enumerate(WATER_HEADER):
        sheet.write(0, c, text, HEAD)
    for row, item, unit, legend in WATER_ROWS:
        sheet.write(row - 1, 0, item, CELL)
        sheet.write(row - 1, 1, "", CELL)
        sheet.write(row - 1, 2, "", CELL)
        sheet.write(row - 1, 3, unit, CELL)
        sheet.write(row - 1, 4, legend, CELL)
    for c, width in enumerate([26, 12, 10, 10, 44]):
        sheet.col(c).width = 256 * width
    guide = book.add_sheet(WATER_GUIDE_SHEET)
    guide.col(0).width = 256 * 100
    for r, line in enumerate(WATER_GUIDE):
        guide.write(r, 0, line, TITLE if r == 0 else NOTE)
    book.save(path)


TEMPLATES = {
    "EXCEL土工试验成果总表.xls": lab_template,
    "EXCEL水质分析成果.xls": water_template,
}


def templates(folder):
    os.makedirs(folder, exist_ok=True)
    for name, write in TEMPLATES.items():
        write(os.path.join(folder, name))


# ---------------------------------------------------------------------------------------------------------------
# Reader fixtures. KINDS: (row, column, value written by xlwt, formula giving that value or None). The xlwt
# workbook holds the values; the LibreOffice workbook is saved by Calc from a workbook holding the formulas where
# there are any, so its formula cells carry the results Calc computed. Both must read as the same texts.
KINDS = [
    (1, 1, 3, None),
    (1, 2, 1.0, None),
    (1, 3, 0.92, None),
    (1, 4, -12.5, None),
    (1, 5, 1e20, None),
    (2, 1, 0.1 + 0.2, "0.1+0.2"),
    (2, 2, 1.0 / 3.0, "1/3"),
    (2, 3, 6.0, "A1*2"),
    (2, 4, 123456789.123456789, None),
    (2, 5, 1e-7, None),
    (3, 1, "1.0", None),
    (3, 2, "粉质黏土", None),
    (3, 3, "  空格  ", None),
    (3, 5, "粉质黏土", None),
    (4, 2, 1234567890123, None),
    (4, 4, -7.58, "SUM(A1:D1)"),
    (5, 5, "最后", None),
]


def kinds_workbook(path, formulas):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("数据")
    for row, column, value, formula in KINDS:
        if formulas and formula:
            sheet.write(row - 1, column - 1, xlwt.Formula(formula))
        else:
            sheet.write(row - 1, column - 1, value)
    book.save(path)


# FORMULA_RESULTS: (row, column, formula, the result stored with it). xlwt stores every formula's result as an
# empty text and leaves the computing to the spreadsheet program, and LibreOffice Calc stores text results of
# formulas as 0 in .xls files, so this workbook is written by xlwt with the results put into the formula records
# as a spreadsheet program that computed them stores them: a number in the record, a text in a STRING record
# after it, a truth value or an error code in the record.
ERROR_CODES = {"#DIV/0!": 0x07, "#N/A": 0x2A}
FORMULA_RESULTS = [
    (1, 1, "0.1+0.2", 0.1 + 0.2),
    (1, 2, "1/3", 1.0 / 3.0),
    (1, 3, '"粉质"&"黏土"', "粉质黏土"),
    (1, 4, '"ab"&""', ""),
    (2, 1, "1>0", True),
    (2, 2, "1/0", "#DIV/0!"),
    (2, 3, "NA()", "#N/A"),
    (2, 4, 'REPT("长",300)', "长" * 300),
]


def formula_results_workbook(path):
    import struct
    from xlwt import Cell

    results = {(row - 1, column - 1): result for row, column, _, result in FORMULA_RESULTS}
    original = Cell.FormulaCell.get_biff_data

    def with_result(cell):
        result = results[(cell.rowx, cell.colx)]
        follow = b""
        if isinstance(result, bool):
            value = bytes([1, 0, int(result), 0, 0, 0, 0xFF, 0xFF])
        elif isinstance(result, float):
            value = struct.pack("<d", result)
        elif result in ERROR_CODES:
            value = bytes([2, 0, ERROR_CODES[result], 0, 0, 0, 0xFF, 0xFF])
        elif result == "":
            value = bytes([3, 0, 0, 0, 0, 0, 0xFF, 0xFF])
        else:
            value = bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF])
            text = result.encode("utf-16-le")
            # A long text goes on in CONTINUE records, each starting with its own character-size flag.
            head = struct.pack("<HB", len(result), 1)
            first, rest = text[:200], text[200:]
            follow = struct.pack("<2H", 0x0207, len(head) + len(first)) + head + first
            while rest:
                piece, rest = rest[:200], rest[200:]
                follow += struct.pack("<2H", 0x003C, 1 + len(piece)) + b"\x01" + piece
        data = struct.pack("<3H", cell.rowx, cell.colx, cell.xf_idx) + value + struct.pack("<HL", 0, 0)
        data += cell.frmla.rpn()
        return struct.pack("<2H", 0x0006, len(data)) + data + follow

    Cell.FormulaCell.get_biff_data = with_result
    try:
        book = xlwt.Workbook(encoding="utf-8")
        sheet = book.add_sheet("结果")
        for row, column, formula, _ in FORMULA_RESULTS:
            sheet.write(row - 1, column - 1, xlwt.Formula(formula))
        book.save(path)
    finally:
        Cell.FormulaCell.get_biff_data = original


def fixtures():
    os.makedirs(PLATFORM_FIXTURES, exist_ok=True)
    kinds_workbook(os.path.join(PLATFORM_FIXTURES, "kinds-xlwt.xls"), formulas=False)
    formula_results_workbook(os.path.join(PLATFORM_FIXTURES, "formula-results.xls"))

    # The named worksheet is not the first one, and another one is named like it but for a trailing blank.
    book = xlwt.Workbook(encoding="utf-8")
    book.add_sheet("封面").write(0, 0, "第一张工作表")
    book.add_sheet(WATER_SHEET + " ").write(1, 1, "名称多一个空格")
    named = book.add_sheet(WATER_SHEET)
    named.write(1, 1, 7.2)
    named.write(1, 2, 5)
    named.write(12, 1, 150.5)
    named.write(12, 2, 7)
    book.save(os.path.join(PLATFORM_FIXTURES, "named-sheet.xls"))


def libreoffice():
    soffice = shutil.which("soffice")
    if not soffice:
        sys.exit("soffice (LibreOffice) is needed for --libreoffice")
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "source")
        os.makedirs(source)
        kinds_workbook(os.path.join(source, "kinds-libreoffice.xls"), formulas=True)
        # A private profile, so a running LibreOffice of the user is neither used nor disturbed.
        profile = "file://" + os.path.join(work, "profile")
        subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                        "xls:MS Excel 97", "--outdir", work, os.path.join(source, "kinds-libreoffice.xls")],
                       check=True, stdout=subprocess.DEVNULL)
        shutil.move(os.path.join(work, "kinds-libreoffice.xls"),
                    os.path.join(PLATFORM_FIXTURES, "kinds-libreoffice.xls"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", help="write the templates into this folder instead")
    parser.add_argument("--fixtures", action="store_true", help="also write the reader's test workbooks")
    parser.add_argument("--libreoffice", action="store_true", help="also renew the LibreOffice-saved fixture")
    args = parser.parse_args()
    templates(args.out or TEMPLATE_FOLDER)
    if args.fixtures:
        fixtures()
    if args.libreoffice:
        libreoffice()


if __name__ == "__main__":
    main()
