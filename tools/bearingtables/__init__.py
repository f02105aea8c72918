"""The bearing-capacity values MIRT ships, in one readable place.

Every generator of the parameter folder (data/Quorvane/计算参数表/) takes its values from here: the csv tables the
program reads (tools/make_bearing_tables.py) and the parameter workbooks it opens for the user. Import it with
tools/ on the module path:

    sys.path.insert(0, os.path.join(REPO, "tools"))
    import bearingtables

What it holds:
  LAB_TABLES          tables of the characteristic bearing capacity against laboratory indices, in the order of
                      tgczl.csv (the report uses the first three: e × IL, e × w, and w alone)
  SPT_ROWS            capacity against the standard penetration blow count N (bgczl.csv)
  HEAVY_ROWS          capacity against the heavy dynamic penetration blow count N63.5, 重Ⅱ (zeczl.csv)
  LIGHT_ROWS          capacity against the light dynamic penetration blow count N10 (for the workbooks only;
                      no calculation of the program reads them)
  SUPERHEAVY_ROWS     capacity against the super-heavy dynamic penetration blow count N120 (workbooks only)
  MEDIUM_ROWS         capacity against the medium dynamic penetration blow count N28 (workbooks only): empty,
                      since neither standard named here tabulates it; the workbook is laid out for the user's own
                      regional values
  LAB_ASSIGNMENTS, SPT_ASSIGNMENTS, HEAVY_ASSIGNMENTS
                      which soil names of the standard soil-name list use which table or row at install
Each table and row names its source. The values are the tabulated points of the standard; a row of the csv files
holds one capacity per whole blow count, so the generator fills the blow counts between two tabulated points by
straight-line interpolation (rounded to 0.1 kPa) and leaves the blow counts outside the tabulated range empty: the
program holds a blow count outside a row at the row's first or last value.

Only the points the standards tabulate are used. Where a standard leaves a cell of a lab table empty (outside the
range it covers), the table here keeps the largest block without empty cells, since the program's interpolation
would read an empty cell as 0; the program holds an index outside a table at the table's edge.
"""

from dataclasses import dataclass, field

# The standards the values come from (named in data/README.md as well).
FOUNDATION_CODE_1989 = "《建筑地基基础设计规范》GBJ 7-89"
RAILWAY_INSITU_CODE = "《铁路工程地质原位测试规程》TB 10018"


@dataclass
class LabTable:
    """A table of capacity (kPa) against one or two lab indices.

    Two-dimensional: `row_heads` (first index, down the first column) × `column_heads` (second index, along the
    header row); `values[r][c]` the capacity. One-dimensional: `row_heads` is empty and `values` holds one row,
    the capacity at each column head."""
    name: str
    source: str
    corner: str
    column_heads: list
    row_heads: list
    values: list
    row_caption: str = ""

    def csv_lines(self):
        lines = ["**" + self.name + "," + self.source]
        lines.append(",".join([self.corner] + [number_text(h) for h in self.column_heads]))
        if self.row_heads:
            for head, row in zip(self.row_heads, self.values):
                lines.append(",".join([number_text(head)] + [number_text(v) for v in row]))
        else:
            lines.append(",".join([self.row_caption] + [number_text(v) for v in self.values[0]]))
        return lines


@dataclass
class PenetrationRow:
    """Capacity (kPa) at tabulated blow counts: `points` maps a blow count to its capacity."""
    name: str
    source: str
    points: dict = field(default_factory=dict)

    def capacities(self):
        """One entry per whole blow count 1, 2, … up to the last tabulated one: the tabulated value, the
        straight-line value between two tabulated points (rounded to 0.1), None below the first point."""
        counts = sorted(self.points)
        result = [None] * counts[-1]
        for low, high in zip(counts, counts[1:]):
            for n in range(low, high):
                value = self.points[low] + (self.points[high] - self.points[low]) * (n - low) / (high - low)
                result[n - 1] = round(value, 1)
        result[counts[-1] - 1] = self.points[counts[-1]]
        return result


def number_text(value):
    """A number as the csv files and the workbooks write it: no trailing zeros, no decimal point for whole
    numbers."""
    if value is None:
        return ""
    if float(value) == int(value):
        return str(int(value))
    return ("%.6f" % value).rstrip("0").rstrip(".")


LAB_TABLES = [
    # GBJ 7-89, the basic bearing value of cohesive soils: first index the void ratio e, second the liquidity
    # index IL. The code leaves e = 0.5 beyond IL 0.75, e = 1.1 at IL 0, and IL 1.2 beyond e 0.9 empty; the
    # block e 0.6–1.0 × IL 0–1.0 is complete.
    LabTable(
        name="黏性土承载力基本值(e-IL)",
        source=FOUNDATION_CODE_1989,
        corner="e＼IL",
        column_heads=[0, 0.25, 0.5, 0.75, 1.0],
        row_heads=[0.6, 0.7, 0.8, 0.9, 1.0],
        values=[
            [400, 360, 325, 295, 265],
            [325, 295, 265, 240, 210],
            [275, 240, 220, 200, 170],
            [230, 210, 190, 170, 135],
            [200, 180, 160, 135, 115],
        ]),
    # GBJ 7-89, the basic bearing value of silts: first index the void ratio e, second the water content w (%).
    # Complete for e 0.7–1.0 × w 10–30 %.
    LabTable(
        name="粉土承载力基本值(e-w)",
        source=FOUNDATION_CODE_1989,
        corner="e＼w(%)",
        column_heads=[10, 15, 20, 25, 30],
        row_heads=[0.7, 0.8, 0.9, 1.0],
        values=[
            [250, 240, 225, 215, 205],
            [200, 190, 180, 170, 165],
            [160, 150, 145, 140, 130],
            [130, 125, 120, 115, 110],
        ]),
    # GBJ 7-89, the basic bearing value of coastal muds and mucky soils against the water content w (%) alone.
    LabTable(
        name="淤泥和淤泥质土承载力基本值(w)",
        source=FOUNDATION_CODE_1989,
        corner="w(%)",
        column_heads=[36, 40, 45, 50, 55, 65, 75],
        row_heads=[],
        values=[[100, 90, 80, 70, 60, 50, 40]],
        row_caption="f0(kPa)"),
]

SPT_ROWS = [
    # GBJ 7-89, the standard bearing value of cohesive soils against the standard penetration blow count N.
    PenetrationRow("黏性土", FOUNDATION_CODE_1989,
                   {3: 105, 5: 145, 7: 190, 9: 235, 11: 280, 13: 325, 15: 370, 17: 430, 19: 515, 21: 600,
                    23: 680}),
    # GBJ 7-89, the standard bearing value of sands against N.
    PenetrationRow("中、粗砂", FOUNDATION_CODE_1989, {10: 180, 15: 250, 30: 340, 50: 500}),
    PenetrationRow("粉、细砂", FOUNDATION_CODE_1989, {10: 140, 15: 180, 30: 250, 50: 340}),
]

HEAVY_ROWS = [
    # TB 10018: basic bearing capacity of gravelly soils (pebbles, gravels) against N63.5.
    PenetrationRow("碎石土", RAILWAY_INSITU_CODE,
                   {3: 140, 4: 170, 5: 200, 6: 240, 8: 320, 10: 400, 12: 480, 14: 540, 16: 600, 18: 660,
                    20: 720, 22: 780, 24: 830, 26: 870, 28: 900, 30: 930, 35: 970, 40: 1000}),
    # TB 10018: medium, coarse and gravelly sands against N63.5.
    PenetrationRow("中、粗、砾砂", RAILWAY_INSITU_CODE,
                   {3: 120, 4: 150, 5: 200, 6: 240, 7: 280, 8: 320, 9: 360, 10: 400}),
]

LIGHT_ROWS = [
    # GBJ 7-89, the standard bearing value of cohesive soils and plain fill against the light penetration N10.
    PenetrationRow("黏性土", FOUNDATION_CODE_1989, {15: 105, 20: 145, 25: 190, 30: 230}),
    PenetrationRow("素填土", FOUNDATION_CODE_1989, {10: 85, 20: 115, 30: 135, 40: 160}),
]

SUPERHEAVY_ROWS = [
    # TB 10018: basic bearing capacity of gravelly soils (pebbles, gravels) against N120.
    PenetrationRow("碎石土", RAILWAY_INSITU_CODE,
                   {3: 250, 4: 300, 5: 400, 6: 500, 7: 580, 8: 660, 9: 720, 10: 780, 12: 850, 14: 900, 16: 950,
                    18: 1000, 20: 1020}),
]

MEDIUM_ROWS = []

# The soil names of the standard soil-name list (and their older spellings with 粘) that use each table or row
# at install. A user assigns other names, or changes these, in the assignment dialog.
LAB_ASSIGNMENTS = {
    "黏性土承载力基本值(e-IL)": ["粉质黏土", "黏土", "粉质粘土", "粘土"],
    "粉土承载力基本值(e-w)": ["粉土"],
    "淤泥和淤泥质土承载力基本值(w)": ["淤泥", "淤泥质黏土", "淤泥质粉质黏土", "淤泥质粘土", "淤泥质粉质粘土"],
}

SPT_ASSIGNMENTS = {
    "粉质黏土": "黏性土",
    "黏土": "黏性土",
    "粉质粘土": "黏性土",
    "粘土": "黏性土",
    "中砂": "中、粗砂",
    "粗砂": "中、粗砂",
    "粉砂": "粉、细砂",
    "细砂": "粉、细砂",
}

HEAVY_ASSIGNMENTS = {
    "卵石": "碎石土",
    "碎石": "碎石土",
    "圆砾": "碎石土",
    "角砾": "碎石土",
    "中砂": "中、粗、砾砂",
    "粗砂": "中、粗、砾砂",
    "砾砂": "中、粗、砾砂",
}


def row_by_name(rows, name):
    for row in rows:
        if row.name == name:
            return row
    raise KeyError(name)
