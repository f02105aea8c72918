#!/usr/bin/python3
"""Writes the water analysis workbook of the example project (needs python3-xlwt).

    tools/make_example_wateranalysis.py

examples/example-project—水质分析成果.xls   the companion workbook of examples/example-project.txt, named as MIRT
                                            names it: the project file name without ".txt", then "—水质分析成果.xls".

The workbook is the shipped water analysis template (tools/make_workbooks.py writes both) filled in as a lab
reports one groundwater sample of the site: the value of each item in column B, in the unit of column D, and the
class code the evaluation uses in column C (environment class Ⅱ, weakly permeable ground, water alternately wet
and dry). The values are invented but plausible for a fresh bicarbonate groundwater of an alluvial plain; OH⁻ was
not detected and is recorded as such, so it is left out of the evaluation.

Graded by the limits MIRT uses, no criterion of concrete or of the steel in reinforced concrete reaches a limit
("微", the lowest grade of GB 50021-2001 (2009 edition), as the project overview's 水文地质条件 says: 微腐蚀性), while the sum Cl⁻ + SO4²⁻
(234.5 mg/L at pH 7.35) grades "弱" for steel structures. The report concludes
"地下水对混凝土结构具微腐蚀性，对钢筋混凝土结构中的钢筋具微腐蚀性，对钢结构具弱腐蚀性。"
"""

import os
import sys

import xlwt

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_workbooks  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TARGET = os.path.join(REPO, "examples", "example-project—水质分析成果.xls")

# row: (value, class code); rows not listed stay as the template leaves them (empty).
SAMPLE = {
    2: (7.35, 3),        # pH; weakly permeable ground (not 5)
    3: (12.6, ""),       # free CO2, recorded only
    4: (4.2, 3),         # aggressive CO2
    5: (5.86, ""),       # HCO3⁻ in mmol/L
    6: (96.2, ""),       # Ca²⁺, recorded only
    7: (31.4, 2),        # Mg²⁺
    8: (186.0, 2),       # SO4²⁻
    9: (684.0, 2),       # total mineralisation
    10: (88.5, ""),      # K⁺ + Na⁺, recorded only
    11: ("未检出", 2),   # OH⁻
    12: (0.42, 2),       # NH4⁺
    13: (48.5, 3),       # Cl⁻; alternately wet and dry (not 7)
    14: (0.0, ""),       # CO3²⁻, recorded only
    15: (318.0, ""),     # total hardness, recorded only
    16: (6.8, ""),       # NO3⁻, recorded only
}


def main():
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet(make_workbooks.WATER_SHEET)
    for c, text in enumerate(make_workbooks.WATER_HEADER):
        sheet.write(0, c, text, make_workbooks.HEAD)
    cell = make_workbooks.CELL
    for row, item, unit, legend in make_workbooks.WATER_ROWS:
        value, code = SAMPLE.get(row, ("", ""))
        sheet.write(row - 1, 0, item, cell)
        sheet.write(row - 1, 1, value, cell)
        sheet.write(row - 1, 2, code, cell)
        sheet.write(row - 1, 3, unit, cell)
        sheet.write(row - 1, 4, legend, cell)
    for c, width in enumerate([26, 12, 10, 10, 44]):
        sheet.col(c).width = 256 * width
    book.save(TARGET)


if __name__ == "__main__":
    main()
