#!/usr/bin/env python3
"""Draws the twelve sheet-style preview pictures of data/Quorvane/mirtcad/ (pmt1bmp.bmp ... zzt6bmp.bmp).

Each picture is a schematic of one sheet layout as the sheet-style dialogs describe it: the section sheets show a
terrain line, boreholes and layer boundaries (style 1 with a dynamic penetration curve beside each borehole, as its
caption "格式一A3  含动探曲线" says), the borehole-log sheets show the log's column layout, with one borehole per
sheet for the single-hole styles 2, 4 and 6 and two side by side otherwise. The pictures are drawn here from
rectangles and lines and written as 8-bit run-length-encoded BMP files.

Run from the repository root: python3 tools/make_sheet_previews.py [--check]
"""

import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generatedfiles import write_or_check  # noqa: E402

OUT = os.path.join("data", "Quorvane", "mirtcad")
W, H = 360, 240

# Palette indexes.
WHITE, BLACK, GREY, BLUE, BROWN, RED, LIGHT, GREEN = range(8)
PALETTE = [(255, 255, 255), (0, 0, 0), (150, 150, 150), (40, 90, 200), (150, 100, 50), (200, 40, 40),
           (235, 235, 235), (60, 150, 60)]


class Canvas:
    def __init__(self):
        self.px = [[WHITE] * W for _ in range(H)]

    def dot(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        x0, y0, x1, y1 = int(round(x0)), int(round(y0)), int(round(x1)), int(round(y1))
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def poly(self, points, c):
        for (a, b) in zip(points, points[1:]):
            self.line(a[0], a[1], b[0], b[1], c)

    def rect(self, x, y, w, h, c):
        self.poly([(x, y), (x + w, y), (x + w, y + h), (x, y + h), (x, y)], c)

    def fill(self, x, y, w, h, c):
        for yy in range(int(y), int(y + h)):
            for xx in range(int(x), int(x + w)):
                self.dot(xx, yy, c)

    def text_bars(self, x, y, w, c=GREY):
        """A line of text shown as a thin bar."""
        self.fill(x, y, w, 2, c)


def sheet(cv, x, y, w, h):
    cv.rect(x, y, w, h, BLACK)
    cv.rect(x + 3, y + 3, w - 6, h - 6, BLACK)


def title_block(cv, x, y, w, h):
    cv.rect(x, y, w, h, BLACK)
    for i in range(1, 3):
        cv.line(x, y + i * h / 3, x + w, y + i * h / 3, BLACK)
    cv.line(x + w / 3, y, x + w / 3, y + h, BLACK)
    for i in range(3):
        cv.text_bars(x + w / 3 + 4, y + i * h / 3 + h / 6 - 1, w / 3)


def section(cv, x, y, w, h, boreholes, curves, smooth, legend, spt=False):
    """A section: terrain, boreholes, layer boundaries, a vertical scale."""
    cv.line(x, y, x, y + h, BLACK)
    for i in range(0, 11):
        cv.line(x - 3, y + i * h / 10, x, y + i * h / 10, BLACK)
    xs = [x + 15 + i * (w - 30) / (boreholes - 1) for i in range(boreholes)]
    tops = [y + 10 + 8 * math.sin(i * 1.3) for i in range(boreholes)]
    depths = [h - 25 - 10 * (i % 2) for i in range(boreholes)]
    layers = [[t + d * f * (0.9 + 0.2 * ((i + k) % 3) / 2) for i, (t, d) in enumerate(zip(tops, depths))]
              for k, f in enumerate((0.25, 0.5, 0.75))]

    def curve(ys, c):
        if smooth:
            pts = []
            for i in range(len(xs) - 1):
                for s in range(11):
                    t = s / 10
                    u = (1 - math.cos(t * math.pi)) / 2
                    pts.append((xs[i] + (xs[i + 1] - xs[i]) * t, ys[i] + (ys[i + 1] - ys[i]) * u))
            cv.poly(pts, c)
        else:
            cv.poly(list(zip(xs, ys)), c)

    curve(tops, GREEN)
    for k, ys in enumerate(layers):
        curve(ys, BROWN)
    cv.poly([(xs[0], y + h * 0.3), (xs[-1], y + h * 0.32)], BLUE)
    for bx, t, d in zip(xs, tops, depths):
        cv.fill(bx - 2, t, 5, d, LIGHT)
        cv.rect(bx - 2, t, 4, d, BLACK)
        cv.text_bars(bx - 8, t - 7, 16, BLACK)
        if curves:
            pts = [(bx + 6 + 10 * abs(math.sin(j * 0.7 + bx)), t + j * d / 14) for j in range(15)]
            cv.poly(pts, RED)
        if spt:
            for j in range(1, 4):
                cv.fill(bx + 4, t + j * d / 4, 6, 3, RED)
    if legend == "right":
        lx = x + w + 8
        for i in range(5):
            cv.rect(lx, y + 10 + i * 16, 14, 10, BLACK)
            cv.fill(lx + 1, y + 11 + i * 16, 13, 9, [LIGHT, BROWN, GREY, GREEN, BLUE][i])
            cv.text_bars(lx + 18, y + 14 + i * 16, 20)
    elif legend == "bottom":
        for i in range(5):
            lx = x + 10 + i * (w - 20) / 5
            cv.rect(lx, y + h + 10, 14, 10, BLACK)
            cv.fill(lx + 1, y + h + 11, 13, 9, [LIGHT, BROWN, GREY, GREEN, BLUE][i])
            cv.text_bars(lx + 18, y + h + 14, 20)


def section_preview(n):
    cv = Canvas()
    sheet(cv, 4, 4, W - 8, H - 8)
    cv.text_bars(W / 2 - 50, 14, 100, BLACK)
    if n == 1:
        section(cv, 30, 30, 280, 160, 5, curves=True, smooth=True, legend="right")
        title_block(cv, W - 130, H - 40, 120, 30)
    elif n == 2:
        section(cv, 30, 30, 300, 160, 6, curves=False, smooth=True, legend=None)
        title_block(cv, W - 130, H - 40, 120, 30)
    elif n == 3:
        section(cv, 30, 30, 250, 150, 5, curves=False, smooth=False, legend="right", spt=True)
        title_block(cv, W - 130, H - 40, 120, 30)
    elif n == 4:
        section(cv, 30, 30, 300, 130, 4, curves=False, smooth=True, legend="bottom")
        title_block(cv, W - 130, H - 40, 120, 30)
    elif n == 5:
        section(cv, 30, 30, 300, 170, 7, curves=False, smooth=False, legend=None, spt=True)
        title_block(cv, 10, H - 40, 120, 30)
    else:
        section(cv, 30, 34, 140, 150, 3, curves=False, smooth=True, legend=None)
        section(cv, 200, 34, 140, 150, 3, curves=False, smooth=True, legend=None)
        title_block(cv, W - 130, H - 40, 120, 30)
    return cv


def log_column(cv, x, y, w, h, columns, curve):
    """One borehole log: a header of collar values, a row of column heads and the columns."""
    cv.rect(x, y, w, 24, BLACK)
    for i in range(1, 3):
        cv.line(x, y + i * 8, x + w, y + i * 8, BLACK)
        cv.text_bars(x + 3, y + i * 8 - 5, w / 3)
    cv.rect(x, y + 24, w, 16, BLACK)
    cv.rect(x, y + 40, w, h - 40, BLACK)
    widths = [1.0] * columns
    widths[columns // 2] = 3.0  # the description column
    if curve:
        widths[-1] = 2.0
    total = sum(widths)
    cx = x
    for i, cw in enumerate(widths):
        cx2 = cx + w * cw / total
        cv.line(cx2, y + 24, cx2, y + h, BLACK)
        cv.text_bars(cx + 2, y + 31, max(3, (cx2 - cx) - 4))
        if i == 1:  # the lithology column
            for j, c in enumerate([LIGHT, BROWN, GREY, GREEN]):
                top = y + 40 + j * (h - 40) / 4
                cv.fill(cx + 1, top + 1, cx2 - cx - 1, (h - 40) / 4 - 1, c)
                cv.line(x, top, cx2, top, BLACK)
        if i == columns // 2:
            for j in range(12):
                cv.text_bars(cx + 3, y + 46 + j * (h - 50) / 12, (cx2 - cx) * (0.5 + 0.4 * ((j * 7) % 5) / 5))
        if curve and i == columns - 1:
            pts = [(cx + 3 + (cx2 - cx - 6) * abs(math.sin(j * 0.5)), y + 42 + j * (h - 44) / 24) for j in range(25)]
            cv.poly(pts, RED)
        cx = cx2


def log_preview(n):
    cv = Canvas()
    sheet(cv, 4, 4, W - 8, H - 8)
    cv.text_bars(W / 2 - 40, 12, 80, BLACK)
    columns = {1: 7, 2: 8, 3: 9, 4: 10, 5: 6, 6: 9}[n]
    curve = n in (3, 4, 6)
    if n in (2, 4, 6):
        log_column(cv, 20, 22, W - 40, H - 62, columns, curve)
    else:
        half = (W - 50) / 2
        log_column(cv, 20, 22, half, H - 62, columns, curve)
        log_column(cv, 30 + half, 22, half, H - 62, columns, curve)
    title_block(cv, W - 140, H - 36, 120, 24)
    return cv


def rle8(rows, width):
    """8-bit run-length encoding of the rows (top row first), as a BMP stores them: bottom-up."""
    out = bytearray()
    for row in reversed(rows):
        x = 0
        while x < width:
            c = row[x]
            run = 1
            while x + run < width and row[x + run] == c and run < 255:
                run += 1
            out += bytes((run, c))
            x += run
        out += b"\x00\x00"
    out[-2:] = b"\x00\x01"
    return bytes(out)


def bmp_bytes(rows, palette):
    """An 8-bit run-length-encoded BMP file of the rows of palette indexes (top row first)."""
    width, height = len(rows[0]), len(rows)
    data = rle8(rows, width)
    colours = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 2835, 2835, len(palette), 0)
    return header + info + colours + data


def bmp(cv):
    return bmp_bytes(cv.px, PALETTE)


def pictures():
    out = {}
    for n in range(1, 7):
        out[f"pmt{n}bmp.bmp"] = bmp(section_preview(n))
        out[f"zzt{n}bmp.bmp"] = bmp(log_preview(n))
    return out


def main():
    return write_or_check(pictures(), OUT)


if __name__ == "__main__":
    sys.exit(main())
