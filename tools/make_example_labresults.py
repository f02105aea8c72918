#!/usr/bin/python3
"""Writes the lab results workbook of the example project (needs python3-xlwt).

    tools/make_example_labresults.py            writes it
    tools/make_example_labresults.py --check    tells whether the committed workbook is what this script writes

examples/example-project—土工试验成果汇总表.xls   the companion workbook of examples/example-project.txt, named as
                                                  MIRT names it: the project file name without ".txt", then
                                                  "—土工试验成果汇总表.xls".

Layout: the six heading rows of the shipped lab results template (tools/make_workbooks.py writes both); from row 7
one row per tested undisturbed sample: A serial number, B the sample's identification as the project records it
(ZK1-1 ...), C the sampling depth, D the soil, and the fifteen indices the statistics read

    E w (%)        F ρ (g/cm3)    G Gs           H e            I Sr (%)       J wL (%)       K ρd (g/cm3)
    M wP (%)       N IP           O αw           P IL           R c (kPa)      S φ (°)        U a1-2 (MPa-1)
    V Es1-2 (MPa)

(L γ, Q the shear test method, T the permeability and W the soil's lab name are not read and stay empty.)

The samples are those of the example project (tools/make_example_projects.py builds both from the same data):
every undisturbed sample of the clay layers 2, 3 and 5. The values are invented but consistent the way a lab
sheet is: ρd = ρ / (1 + w), e = Gs ρw / ρd − 1, Sr = w Gs / e, IP = wL − wP, IL = (w − wP) / IP, αw = w / wL,
Es = (1 + e) / a1-2. A few cells are left empty as a lab leaves them (a test not run). Every row is a sample of the
project: the example is what a new user's first reports and tables are made from, and a row of another job's sample
would have each of them stop on a message about the program's own example.
"""

import io
import os
import random
import sys

import xlwt

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_example_projects as site  # noqa: E402
import make_workbooks  # noqa: E402
from generatedfiles import write_or_check  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = os.path.join(REPO, "examples")
TARGET = "example-project—土工试验成果汇总表.xls"

# Ranges per layer of w, Sr (which with w and Gs fixes e and ρ), Gs, wL, wP, a1-2, c, φ.
SOILS = {
    "2": dict(w=(24.0, 28.5), sr=(88.0, 96.0), gs=(2.72, 2.73), wl=(34.0, 38.0), wp=(19.0, 21.0),
              a=(0.24, 0.34), c=(28.0, 36.0), phi=(12.0, 16.5)),
    "3": dict(w=(38.0, 44.5), sr=(94.0, 99.0), gs=(2.71, 2.72), wl=(35.5, 40.0), wp=(21.0, 23.0),
              a=(0.70, 0.92), c=(9.0, 14.0), phi=(5.0, 8.5)),
    "5": dict(w=(19.5, 23.0), sr=(86.0, 95.0), gs=(2.73, 2.74), wl=(35.0, 38.5), wp=(19.0, 21.0),
              a=(0.11, 0.18), c=(45.0, 56.0), phi=(16.0, 20.5)),
}

# Samples whose lab sheet lacks a value: (sample, column letter).
MISSING = {("ZK3-3", "U"), ("ZK3-3", "V"), ("ZK7-2", "R"), ("ZK7-2", "S"), ("ZK10-4", "G")}

def column(letter):
    return ord(letter) - ord("A")


def samples():
    """(identification, top depth, soil name, layer) of every undisturbed sample of the example project."""
    result = []
    for number, *_rest, layers in site.BOREHOLES:
        record = next(r for r in site.site_records() if r["number"] == number)
        lines = record["lines"]
        block = lines[lines.index("---9") + 1:lines.index("---10")]
        bottoms = [(layer, bottom) for layer, bottom in layers]
        for k in range(0, len(block), 3):
            ident, top, bottom = block[k], float(block[k + 1]), float(block[k + 2])
            mid = (top + bottom) / 2
            layer = next(n for n, b in bottoms if mid <= b)
            soil = site.LAYERS[layer][0].split("：")[0]
            result.append((ident, top, soil, layer))
    return result


def lab_values(rng, layer):
    s = SOILS[layer]
    u = lambda lo_hi: rng.uniform(*lo_hi)  # noqa: E731
    w, sr, gs, wl, wp, a = u(s["w"]), u(s["sr"]), u(s["gs"]), u(s["wl"]), u(s["wp"]), u(s["a"])
    e = w * gs / sr
    rho_d = gs / (1 + e)
    rho = rho_d * (1 + w / 100)
    ip = wl - wp
    il = (w - wp) / ip
    return {
        "E": round(w, 1), "F": round(rho, 2), "G": round(gs, 2), "H": round(e, 3), "I": round(sr, 1),
        "J": round(wl, 1), "K": round(rho_d, 2), "M": round(wp, 1), "N": round(ip, 1), "O": round(w / wl, 2),
        "P": round(il, 2), "R": round(u(s["c"]), 1), "S": round(u(s["phi"]), 1), "U": round(a, 2),
        "V": round((1 + e) / a, 2),
    }


def workbook():
    """The workbook's bytes."""
    book = xlwt.Workbook(encoding="utf-8")
    # The heading of the shipped lab results template, so the example reads as a workbook made from it.
    sheet = make_workbooks.lab_heading(book, site.PROJECT_NAME)
    cell = make_workbooks.CELL

    for k, (ident, top, soil, layer) in enumerate(samples()):
        r = 6 + k
        # Each sample's values come from its own identification, so that a row added or removed changes no other.
        values = lab_values(random.Random("20240311 " + ident), layer)
        sheet.write(r, 0, k + 1, cell)
        sheet.write(r, 1, ident, cell)
        sheet.write(r, 2, "%.2f-%.2f" % (top, top + 0.2), cell)
        sheet.write(r, 3, soil, cell)
        for letter, value in values.items():
            if (ident, letter) not in MISSING:
                sheet.write(r, column(letter), value, cell)
    stream = io.BytesIO()
    book.save(stream)
    return stream.getvalue()


if __name__ == "__main__":
    sys.exit(write_or_check({TARGET: workbook()}, EXAMPLES))
