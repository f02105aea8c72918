#!/usr/bin/env python3
"""Draws the toolbar pictures of the main window as SVG files (16 x 15 units each) into shell/toolbarpictures/,
together with the Qt resource file that compiles them into the program.

main/NN.svg are the pictures of the main toolbar, entry/NN.svg those of the data-entry toolbar; NN is the picture's
number, which the button tables of shell/toolbartable.cpp name. Each picture is composed below from a few shapes
(page, folder, borehole column, layer bands, signs), so that related commands look related.

Run from the repository root: python3 tools/make_toolbar_pictures.py [--check]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generatedfiles import write_or_check  # noqa: E402

OUT = os.path.join("shell", "toolbarpictures")

INK = "#202020"
RED = "#d02020"
GREEN = "#208020"
BLUE = "#2050c0"
SOIL = "#c89a5a"
CLAY = "#9a6a3a"
SAND = "#e8cf8a"
WATER = "#3a8ee0"
GREY = "#909090"
PAPER = "#ffffff"


def svg(*parts):
    body = "\n".join("  " + p for p in parts)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="15" viewBox="0 0 16 15">\n'
            + body + "\n</svg>\n").encode("utf-8")


def rect(x, y, w, h, fill="none", stroke=INK, sw=1):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}"/>'


def line(x1, y1, x2, y2, stroke=INK, sw=1):
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{stroke}" stroke-width="{sw}" '
            'stroke-linecap="round"/>')


def path(d, fill="none", stroke=INK, sw=1):
    return (f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" '
            'stroke-linecap="round"/>')


def circle(cx, cy, r, fill="none", stroke=INK, sw=1):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}"/>'


# --- shapes ---------------------------------------------------------------------------------------------------

def page(x=2.5, y=0.5, w=9, h=13, lines=0):
    parts = [path(f"M{x} {y}h{w - 3}l3 3v{h - 3}h{-w}z", fill=PAPER),
             path(f"M{x + w - 3} {y}v3h3")]
    for i in range(lines):
        parts.append(line(x + 1.5, y + 5 + 2 * i, x + w - 1.5, y + 5 + 2 * i, GREY))
    return parts


def plus(cx, cy, colour=GREEN, r=2.5):
    return [line(cx - r, cy, cx + r, cy, colour, 1.6), line(cx, cy - r, cx, cy + r, colour, 1.6)]


def minus(cx, cy, colour=RED, r=2.5):
    return [line(cx - r, cy, cx + r, cy, colour, 1.6)]


def cross(cx, cy, colour=RED, r=2.2):
    return [line(cx - r, cy - r, cx + r, cy + r, colour, 1.6), line(cx - r, cy + r, cx + r, cy - r, colour, 1.6)]


def column(x=3.5, y=0.5, w=5, h=14, bands=(SAND, SOIL, CLAY)):
    """A borehole column: a tall box with its soil layers."""
    parts = []
    step = h / len(bands)
    for i, colour in enumerate(bands):
        parts.append(rect(x, y + i * step, w, step, fill=colour, stroke="none"))
    parts.append(rect(x, y, w, h))
    for i in range(1, len(bands)):
        parts.append(line(x, y + i * step, x + w, y + i * step))
    return parts


def bands(y=4.5, h=10, x=0.5, w=15):
    """A section: wavy layer bands under the terrain line."""
    return [
        path(f"M{x} {y}q4 -2 8 0t7 0v{h}h{-w}z", fill=SAND, stroke="none"),
        path(f"M{x} {y + 3.5}q4 -2 8 0t7 0v{h - 3.5}h{-w}z", fill=SOIL, stroke="none"),
        path(f"M{x} {y + 7}q4 -2 8 0t7 0v{h - 7}h{-w}z", fill=CLAY, stroke="none"),
        path(f"M{x} {y}q4 -2 8 0t7 0"),
        path(f"M{x} {y + 3.5}q4 -2 8 0t7 0", stroke=INK, sw=0.6),
        path(f"M{x} {y + 7}q4 -2 8 0t7 0", stroke=INK, sw=0.6),
    ]


def cone(x=6, y=1, h=10):
    """A penetration rod with its cone."""
    return [line(x, y, x, y + h, INK, 1.4), path(f"M{x - 2} {y + h}h4l-2 3z", fill=GREY)]


def blowticks(x=10, y=1, n=5):
    return [line(x, y + 2 * i + 1, x + 4, y + 2 * i + 1, BLUE) for i in range(n)]


def listbox(x=0.5, y=0.5, w=10, h=14, rows=5):
    parts = [rect(x, y, w, h, fill=PAPER)]
    for i in range(rows):
        yy = y + 2 + 2.5 * i
        parts.append(rect(x + 1.5, yy - 0.5, 1, 1, fill=INK, stroke="none"))
        parts.append(line(x + 4, yy, x + w - 1.5, yy, GREY))
    return parts


def arrow_up(x, y1, y2, colour=BLUE):
    return [line(x, y1, x, y2, colour, 1.6), path(f"M{x - 2.5} {y2 + 2.5}l2.5 -2.5l2.5 2.5", stroke=colour, sw=1.6)]


def arrow_down(x, y1, y2, colour=BLUE):
    return [line(x, y1, x, y2, colour, 1.6), path(f"M{x - 2.5} {y2 - 2.5}l2.5 2.5l2.5 -2.5", stroke=colour, sw=1.6)]


def scissors(dx=0, dy=0):
    return [circle(4 + dx, 11 + dy, 2), circle(10 + dx, 11 + dy, 2),
            line(5.3 + dx, 9.5 + dy, 11 + dx, 1 + dy, INK, 1.2), line(8.7 + dx, 9.5 + dy, 3 + dx, 1 + dy, INK, 1.2)]


def clipboard(x=1.5, y=1.5, w=10, h=13):
    return [rect(x, y, w, h, fill=SOIL), rect(x + 3, y - 1, w - 6, 2.5, fill=GREY)]


def frame():
    """A drawing sheet: a page in landscape with its title block."""
    return [rect(0.5, 1.5, 15, 12, fill=PAPER), rect(10, 10.5, 5.5, 3, fill="none", stroke=INK, sw=0.6)]


def numbered(cx, cy, r=3.2, colour=RED):
    """A layer number: a circled 1."""
    return [circle(cx, cy, r, fill=PAPER, stroke=colour), line(cx, cy - 1.8, cx, cy + 1.8, colour, 1.2),
            line(cx - 0.9, cy - 1, cx, cy - 1.8, colour, 1.2)]


def eraser():
    return [path("M7 13l-3 -3l6 -6l4 4l-5 5z", fill="#f0a0b0"), line(4, 13, 13, 13)]


# --- the pictures -----------------------------------------------------------------------------------------------

def main_pictures():
    p = {}
    p[1] = svg(*page(), path("M12 1.5l0.9 1.8l2 0.3l-1.45 1.4l0.35 2l-1.8 -0.95l-1.8 0.95l0.35 -2l-1.45 -1.4l2 -0.3z",
                             fill="#f0c020", stroke="#a08000", sw=0.6))
    p[2] = svg(path("M0.5 3.5h5l1 1.5h6v2", fill="#f0d060"), path("M0.5 3.5v10h12l3 -7h-12l-3 7", fill="#f8e090"))
    p[3] = svg(path("M1.5 1.5h11l2 2v10h-13z", fill=BLUE), rect(4, 1.5, 7, 4.5, fill=PAPER),
               rect(8.5, 2.5, 1.5, 2.5, fill=INK, stroke="none"), rect(3.5, 8.5, 9, 5, fill="#e0e0e0"))
    p[4] = svg(*scissors())
    p[5] = svg(*page(0.5, 0.5, 8, 10, 2), *page(6.5, 4, 8, 10.5, 2))
    p[6] = svg(*clipboard(), *page(6, 4.5, 9, 10, 2))
    p[7] = svg(rect(3.5, 0.5, 9, 5, fill=PAPER), path("M1.5 5.5h13v6h-13z", fill="#d0d0d0"),
               rect(3.5, 9.5, 9, 5, fill=PAPER), line(5, 11.5, 11, 11.5, GREY), circle(12.5, 7.5, 0.6, fill=GREEN,
                                                                                        stroke="none"))
    p[8] = svg(*frame(), circle(7, 7, 3.5, fill="#e8f0ff", stroke=INK, sw=1.2), line(9.5, 9.5, 13, 13, INK, 2))
    p[9] = svg(path("M12.5 12.5a5 5 0 0 0 -5 -8h-4", stroke=BLUE, sw=1.6), path("M6 1.5l-3 3l3 3", stroke=BLUE, sw=1.6))
    p[10] = svg(path("M3.5 12.5a5 5 0 0 1 5 -8h4", stroke=BLUE, sw=1.6), path("M10 1.5l3 3l-3 3", stroke=BLUE, sw=1.6))
    p[11] = svg(circle(8, 7.5, 6.5, fill="#fff4c0", stroke=BLUE, sw=1.2),
                path("M5.8 5.5a2.2 2.2 0 1 1 3.2 2c-0.8 0.5 -1 1 -1 2", stroke=BLUE, sw=1.6),
                circle(8, 11.5, 0.6, fill=BLUE, stroke=BLUE))
    # The overview: a report page with a title bar.
    p[12] = svg(*page(lines=4), rect(4, 2, 4, 1.5, fill=RED, stroke="none"))
    # The sections: layer bands cut by two boreholes.
    p[13] = svg(*bands(), line(4, 2, 4, 14.5, INK, 1.2), line(11.5, 2, 11.5, 14.5, INK, 1.2))
    # Borehole header: a column with its label.
    p[14] = svg(*column(0.5, 4.5, 5, 10), rect(7.5, 0.5, 8, 7, fill=PAPER), line(9, 2.5, 14, 2.5, RED),
                line(9, 4.5, 14, 4.5, GREY), line(9, 6, 13, 6, GREY), line(5.5, 4.5, 7.5, 4.5))
    # A new borehole: an empty column to be filled.
    p[15] = svg(rect(2.5, 0.5, 5, 14, fill=PAPER), line(2.5, 5, 7.5, 5, GREY), line(2.5, 9.5, 7.5, 9.5, GREY),
                *plus(12, 4, r=3))
    # Layer depths: a column with its depth marks and the depth arrow.
    p[16] = svg(*column(1.5), *arrow_down(12, 1, 13.5), line(6.5, 5.2, 9.5, 5.2, RED), line(6.5, 9.8, 9.5, 9.8, RED))
    # Lithology: a layer with its description lines.
    p[17] = svg(*column(0.5, 0.5, 4, 14), line(6.5, 3, 15, 3, INK), line(6.5, 6, 15, 6, GREY),
                line(6.5, 9, 15, 9, GREY), line(6.5, 12, 12, 12, GREY))
    # State and density: grains dense below, loose above.
    dots = [circle(x, y, 0.7, fill=CLAY, stroke="none") for x, y in
            [(3, 3), (9, 2.5), (13, 4), (6, 5)] + [(x, y) for y in (9, 11.5, 14) for x in (2, 4.5, 7, 9.5, 12, 14.5)]]
    p[18] = svg(rect(0.5, 0.5, 15, 14, fill=PAPER), *dots)
    # Water content: a drop.
    p[19] = svg(path("M8 0.8c2.5 3.8 5 6.3 5 8.7a5 5 0 0 1 -10 0c0 -2.4 2.5 -4.9 5 -8.7z", fill=WATER, stroke=BLUE))
    # Allowable bearing capacity: a load pressing on a footing.
    p[20] = svg(rect(0.5, 10.5, 15, 4, fill=SOIL), rect(4.5, 7.5, 7, 3, fill=GREY), *arrow_down(8, 0.5, 6.5, RED))
    # Ultimate skin friction: a pile with friction arrows along its shaft.
    p[21] = svg(rect(0.5, 3.5, 15, 11, fill=SOIL, stroke="none"), rect(6.5, 0.5, 3, 14, fill=GREY),
                *arrow_up(3.5, 12.5, 5, RED), *arrow_up(12.5, 12.5, 5, RED))
    # Layer number.
    p[22] = svg(*column(0.5, 0.5, 5, 14), *numbered(11, 7.5, 4))
    # Genesis symbol: a Q with its index.
    p[23] = svg(circle(6, 7, 4.5, stroke=INK, sw=1.6), line(8, 9.5, 10.5, 13, INK, 1.6),
                line(12, 10, 15, 10, BLUE, 1.2), line(13.5, 8.5, 13.5, 13, BLUE, 1.2))
    # Undisturbed sample: a sealed sampling tube.
    p[24] = svg(rect(4.5, 1.5, 7, 12, fill=SOIL), rect(4.5, 1.5, 7, 2, fill=GREY), rect(4.5, 11.5, 7, 2, fill=GREY))
    # Disturbed sample: a tied sample bag.
    p[25] = svg(path("M5 3.5h6l3 10h-12z", fill=SAND), path("M5 3.5l1.5 -2h3l1.5 2", fill="none"),
                circle(6, 9, 0.7, fill=CLAY, stroke="none"), circle(9.5, 11, 0.7, fill=CLAY, stroke="none"),
                circle(10, 7.5, 0.7, fill=CLAY, stroke="none"))
    # Standard penetration test: the hammer, the rod and the split spoon.
    p[26] = svg(rect(3.5, 0.5, 5, 3, fill=GREY), line(6, 3.5, 6, 10.5, INK, 1.4), rect(4.5, 10.5, 3, 4, fill=SOIL),
                path("M11 5v8M11 5h2.5v8M11 5l2.5 8", stroke=BLUE, sw=1.2))
    # Heavy dynamic penetration (N63.5): the heavy hammer over the cone, II beside it.
    p[27] = svg(rect(2.5, 0.5, 7, 3.5, fill=INK), *cone(6, 4, 7.5), line(11.5, 5, 11.5, 12, BLUE, 1.4),
                line(14, 5, 14, 12, BLUE, 1.4), line(10.5, 5, 15, 5, BLUE, 1), line(10.5, 12, 15, 12, BLUE, 1))
    # Whole-borehole copy: a column and its copy.
    p[33] = svg(*column(0.5, 0.5, 4, 14), *column(11.5, 0.5, 4, 14), path("M5.5 7.5h5M8.5 5.5l2 2l-2 2", stroke=GREEN,
                                                                             sw=1.4))
    # Rock sample: a broken block of rock.
    p[37] = svg(path("M1.5 10.5l2 -6l5 -3l5 2l1 6l-4 4h-6z", fill="#a0a0a8"),
                path("M3.5 4.5l4 3l6 -4M7.5 7.5l1 6", stroke="#505058", sw=0.8))
    # Continuous dynamic penetration: the cone and the blows read in series.
    p[38] = svg(*cone(4, 0.5, 11), *blowticks(8.5, 0.5, 6), line(13.5, 1.5, 13.5, 11.5, BLUE, 0.6))
    return p


def entry_pictures():
    p = {}
    layered = column(0.5, 0.5, 6, 14, (SAND, SOIL, SOIL, CLAY))
    p[4] = svg(*layered, *plus(12, 7.5))
    p[5] = svg(*layered, *minus(12, 7.5))
    p[6] = svg(*column(0.5, 0.5, 5, 14), *scissors(4, 0))
    p[7] = svg(*column(0.5, 0.5, 5, 14), *column(8.5, 0.5, 5, 14), rect(8.5, 5.2, 5, 4.6, fill="none", stroke=GREEN))
    p[8] = svg(*clipboard(0.5, 1.5, 12, 13), *column(4.5, 4, 5, 10.5))
    p[9] = svg(*listbox(), *arrow_down(13.5, 2, 13.5))
    p[10] = svg(*listbox(), *arrow_up(13.5, 13, 1.5))
    p[12] = svg(*listbox(0.5, 0.5, 15, 14, 5))
    p[13] = svg(*listbox(), *cross(13, 7.5))
    p[14] = svg(*bands(6.5, 8), *plus(8, 3, r=2.5))
    p[15] = svg(*bands(6.5, 8), *cross(8, 3, r=2.2))
    p[16] = svg(*cone(4, 0.5, 11), *blowticks(8, 0.5, 3), *minus(12, 11))
    p[17] = svg(*cone(4, 0.5, 11), *blowticks(8, 0.5, 3), *plus(12, 11))
    p[18] = svg(*cone(4, 0.5, 11), *blowticks(8.5, 0.5, 6), *cross(11, 7))
    p[19] = svg(rect(0.5, 0.5, 11, 9, fill=PAPER), line(2, 3, 10, 3, GREY), line(2, 5, 10, 5, GREY),
                line(2, 7, 8, 7, GREY), *eraser())
    p[20] = svg(path("M0.5 4.5l3 -3h8v6h-8z", fill=SAND), circle(3, 4.5, 0.8), line(5, 4.5, 10, 4.5, INK), *eraser())
    p[21] = svg(rect(0.5, 0.5, 15, 14, fill=PAPER), line(2, 3, 9, 3, GREY), line(2, 6, 9, 6, GREY),
                line(2, 9, 9, 9, GREY), line(2, 12, 7, 12, GREY), circle(12.5, 10.5, 2.5, fill=RED, stroke=RED))
    # Combined drawing options: a sheet with ticked options.
    p[22] = svg(rect(0.5, 0.5, 15, 14, fill=PAPER),
                *[rect(2, 2 + 4 * i, 3, 3, fill=PAPER) for i in range(3)],
                *[path(f"M2.5 {3.5 + 4 * i}l1 1l2 -3", stroke=GREEN, sw=1.2) for i in (0, 2)],
                *[line(7, 3.5 + 4 * i, 14, 3.5 + 4 * i, GREY) for i in range(3)])
    # Section title style: the title over the section.
    p[23] = svg(*bands(7.5, 7), line(3, 1.5, 13, 1.5, RED, 1.6), line(8, 1.5, 8, 5.5, RED, 1.6))
    # Section layer-number style.
    p[24] = svg(*bands(5.5, 9), *numbered(8, 9.5, 3))
    # Log sheet style: a column on its sheet.
    p[25] = svg(*frame(), *column(3, 3, 3, 9), line(7.5, 4, 9.5, 4, GREY), line(7.5, 6, 9.5, 6, GREY))
    # Section sheet style: a section on its sheet.
    p[26] = svg(*frame(), path("M2 6q3 -1.5 6 0t6 0v3q-3 1.5 -6 0t-6 0z", fill=SOIL, stroke=INK, sw=0.6),
                line(5, 4, 5, 10, INK, 0.8), line(11, 4, 11, 10, INK, 0.8))
    # Hatch-pattern editor: a hatched patch and a pencil.
    hatch = [line(1 + 2.5 * i, 14, 1 + 2.5 * i + 5, 9, CLAY, 0.8) for i in range(4)]
    p[27] = svg(rect(0.5, 8.5, 11, 6, fill=SAND), *hatch, rect(0.5, 8.5, 11, 6),
                path("M9 8l5.5 -5.5l1.5 1.5l-5.5 5.5l-2 0.5z", fill="#f0c020", stroke=INK, sw=0.8))
    # The symbol palette, hidden and shown: a small keypad of symbols, grey or lit.
    def palette(lit):
        face = "#fff4c0" if lit else "#e8e8e8"
        ink = BLUE if lit else GREY
        return svg(rect(0.5, 0.5, 15, 14, fill=face, stroke=ink),
                   line(8, 0.5, 8, 14.5, ink, 0.6), line(0.5, 7.5, 15.5, 7.5, ink, 0.6),
                   line(2.5, 3.5, 6, 3.5, ink, 1.2), line(4.25, 1.8, 4.25, 5.2, ink, 1.2), line(2.5, 6, 6, 6, ink, 1.2),
                   line(11, 1.8, 11, 6, ink, 1.2), line(13, 1.8, 13, 6, ink, 1.2),
                   circle(4.25, 11, 2.2, stroke=ink, sw=1.1), path("M10 13l2 -4.5l2 4.5", stroke=ink, sw=1.1))
    p[29] = palette(False)
    p[30] = palette(True)
    return p


def qrc(names):
    entries = "\n".join(f"    <file>{n}</file>" for n in names)
    return ('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/">\n'
            + entries + "\n  </qresource>\n</RCC>\n").encode("utf-8")


def files():
    out = {}
    for folder, pictures in (("main", main_pictures()), ("entry", entry_pictures())):
        for number, data in pictures.items():
            out[f"{folder}/{number:02d}.svg"] = data
    out["../toolbarpictures.qrc"] = qrc(["toolbarpictures/" + n for n in sorted(out)])
    return out


def main():
    return write_or_check(files(), OUT)


if __name__ == "__main__":
    sys.exit(main())
