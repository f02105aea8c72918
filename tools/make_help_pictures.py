#!/usr/bin/env python3
"""Draws the pictures of the Help menu: the six pictures of the introduction slideshow (data/Quorvane/j1.bmp ...
j6.bmp) and the picture of the about window (shell/aboutpicture/about.png, compiled into the program through
shell/aboutpicture.qrc, which is written too).

The pictures show the program and what it works with, and nothing else: its name and version, a drilling rig over
soil layers, a site plan with boreholes, a borehole log, a section, a statistics table and the finished report.
They are drawn here from rectangles, lines and a small pixel font for the name and the version; the version is
the one CMakeLists.txt gives the project, and the about picture carries name and version also as its PNG texts
"Title" and "Version".

Run from the repository root: python3 tools/make_help_pictures.py [--check]
"""

import math
import os
import re
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generatedfiles import write_or_check  # noqa: E402
from make_sheet_previews import bmp_bytes  # noqa: E402

NAME = "MIRT"
SLIDE_W, SLIDE_H = 480, 360
ABOUT_W, ABOUT_H = 420, 280

# Palette indexes.
(WHITE, BLACK, SKY, NAVY, GREY, LIGHT, BROWN, CLAY, SAND, GRAVEL, WATER, RED, GREEN, YELLOW, PAPER, DARK) = range(16)
PALETTE = [(255, 255, 255), (0, 0, 0), (214, 232, 248), (20, 60, 120), (140, 140, 140), (225, 225, 225),
           (150, 100, 50), (176, 128, 80), (232, 206, 140), (160, 150, 130), (60, 140, 220), (200, 40, 40),
           (70, 150, 70), (240, 200, 40), (250, 250, 244), (70, 70, 70)]

# A 5 x 7 pixel font for the few characters the pictures write.
FONT = {
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    "/": ["....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def project_version():
    """The version CMakeLists.txt gives the project."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        match = re.search(r"project\(\s*MIRT\s+VERSION\s+([0-9.]+)", f.read())
    if not match:
        raise SystemExit("CMakeLists.txt: no project version")
    return match.group(1)


class Canvas:
    def __init__(self, w, h, background=WHITE):
        self.w, self.h = w, h
        self.px = [[background] * w for _ in range(h)]

    def dot(self, x, y, c):
        x, y = int(x), int(y)
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def fill(self, x, y, w, h, c):
        for yy in range(int(round(y)), int(round(y + h))):
            for xx in range(int(round(x)), int(round(x + w))):
                self.dot(xx, yy, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            self.fill(round(x - (width - 1) / 2), round(y - (width - 1) / 2), width, width, c)

    def poly(self, points, c, width=1):
        for a, b in zip(points, points[1:]):
            self.line(a[0], a[1], b[0], b[1], c, width)

    def rect(self, x, y, w, h, c):
        self.poly([(x, y), (x + w, y), (x + w, y + h), (x, y + h), (x, y)], c)

    def circle(self, cx, cy, r, c, filled=False):
        for yy in range(int(cy - r), int(cy + r) + 1):
            for xx in range(int(cx - r), int(cx + r) + 1):
                d = math.hypot(xx - cx, yy - cy)
                if (filled and d <= r) or (not filled and abs(d - r) < 0.6):
                    self.dot(xx, yy, c)

    def text(self, x, y, s, c, scale=1):
        """Writes `s` in the pixel font, each font pixel a square of `scale`; returns the width written."""
        for i, ch in enumerate(s):
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == "#":
                        self.fill(x + (i * 6 + col) * scale, y + row * scale, scale, scale, c)
        return text_width(s, scale)

    def hatch(self, x, y, w, h, kind):
        """A soil band: clay with short dashes, sand with dots, gravel with small circles."""
        colour = {"clay": CLAY, "sand": SAND, "gravel": GRAVEL, "fill": BROWN}[kind]
        self.fill(x, y, w, h, colour)
        for yy in range(int(y) + 3, int(y + h) - 1, 6):
            for xx in range(int(x) + 2 + (yy // 6 % 2) * 4, int(x + w) - 3, 8):
                if kind == "clay":
                    self.line(xx, yy, xx + 4, yy, DARK)
                elif kind == "sand":
                    self.dot(xx + 1, yy, DARK)
                elif kind == "gravel":
                    self.circle(xx + 2, yy, 1.6, DARK)
                else:
                    self.line(xx, yy + 2, xx + 3, yy - 1, DARK)


def text_width(s, scale=1):
    return (len(s) * 6 - 1) * scale


# --- motifs ---------------------------------------------------------------------------------------------------

LAYERS = [("fill", 0.10), ("clay", 0.30), ("sand", 0.25), ("gravel", 0.35)]


def ground(cv, x, y, w, h):
    """Soil layers from the surface at y down to y + h, with a gently varying boundary."""
    top = y
    for k, (kind, share) in enumerate(LAYERS):
        bottom = top + share * h
        cv.hatch(x, top, w, bottom - top + 1, kind)
        top = bottom
    for k in range(1, len(LAYERS)):
        depth = y + sum(s for _, s in LAYERS[:k]) * h
        cv.poly([(x + i, depth + 3 * math.sin(i / 37.0 + k)) for i in range(0, int(w), 4)], DARK)
    cv.line(x, y, x + w - 1, y, GREEN, 2)


def drilling_rig(cv, x, ground_y, height):
    """A drilling rig standing on the ground: a truck body, a mast and the drill string going into the ground."""
    cv.fill(x - 40, ground_y - 22, 80, 14, NAVY)
    cv.fill(x + 20, ground_y - 34, 22, 14, NAVY)
    cv.fill(x + 25, ground_y - 31, 12, 7, SKY)
    for wx in (x - 26, x + 4, x + 30):
        cv.circle(wx, ground_y - 6, 6, BLACK, filled=True)
        cv.circle(wx, ground_y - 6, 2, GREY, filled=True)
    top = ground_y - 22 - height
    cv.line(x - 12, ground_y - 22, x - 4, top, RED, 3)
    cv.line(x + 4, ground_y - 22, x - 4, top, RED, 3)
    for k in range(1, 6):
        yy = ground_y - 22 - k * height / 6
        cv.line(x - 12 + 8 * k / 6, yy, x + 4 - 8 * k / 6, yy, RED)
    cv.fill(x - 8, top - 4, 8, 5, DARK)
    cv.line(x - 4, top, x - 4, ground_y + 60, DARK, 2)


def borehole_marker(cv, x, y):
    cv.circle(x, y, 5, NAVY)
    cv.line(x - 5, y, x + 5, y, NAVY)
    cv.line(x, y - 5, x, y + 5, NAVY)


def footer(cv, version, number):
    """The band at the foot of a slide: name and version on the left, the picture's number on the right."""
    cv.fill(0, cv.h - 26, cv.w, 26, NAVY)
    cv.text(12, cv.h - 20, NAME + " V" + version, WHITE, 2)
    label = "%d/6" % number
    cv.text(cv.w - 12 - text_width(label, 2), cv.h - 20, label, WHITE, 2)


def title_slide(version):
    cv = Canvas(SLIDE_W, SLIDE_H, SKY)
    ground(cv, 0, 230, SLIDE_W, SLIDE_H - 26 - 230)
    drilling_rig(cv, 110, 230, 120)
    cv.text(220, 70, NAME, NAVY, 10)
    cv.text(224, 150, "V" + version, NAVY, 5)
    footer(cv, version, 1)
    return cv


def site_plan_slide(version):
    cv = Canvas(SLIDE_W, SLIDE_H, PAPER)
    cv.rect(20, 20, SLIDE_W - 40, SLIDE_H - 70, DARK)
    for x in range(40, SLIDE_W - 20, 40):
        cv.line(x, 21, x, SLIDE_H - 51, LIGHT)
    for y in range(40, SLIDE_H - 50, 40):
        cv.line(21, y, SLIDE_W - 21, y, LIGHT)
    cv.fill(150, 90, 140, 90, LIGHT)
    cv.rect(150, 90, 140, 90, GREY)
    holes = [(70, 70), (190, 60), (330, 75), (420, 90), (80, 200), (200, 220), (320, 200), (410, 230)]
    cv.poly([holes[0], holes[1], holes[2], holes[3]], RED, 2)
    cv.poly([holes[4], holes[5], holes[6], holes[7]], RED, 2)
    for x, y in holes:
        borehole_marker(cv, x, y)
    # A north arrow.
    cv.line(440, 40, 440, 64, DARK, 2)
    cv.poly([(434, 48), (440, 36), (446, 48)], DARK, 2)
    footer(cv, version, 2)
    return cv


def log_slide(version):
    cv = Canvas(SLIDE_W, SLIDE_H, PAPER)
    x0, y0, h = 60, 30, SLIDE_H - 90
    cv.rect(40, 20, SLIDE_W - 80, SLIDE_H - 66, DARK)
    top = y0
    for kind, share in LAYERS:
        bottom = top + share * h
        cv.hatch(x0 + 60, top, 70, bottom - top, kind)
        cv.line(x0 + 60, bottom, SLIDE_W - 60, bottom, DARK)
        # The layer's description shown as lines of text.
        for k in range(3):
            if top + 10 + k * 10 < bottom - 4:
                cv.fill(x0 + 150, top + 8 + k * 10, 180 - 40 * (k == 2), 3, GREY)
        top = bottom
    cv.rect(x0 + 60, y0, 70, h, DARK)
    for k in range(11):
        yy = y0 + k * h / 10
        cv.line(x0 + 40, yy, x0 + 60, yy, DARK)
    # Blow counts as red marks and samples as black squares beside the column.
    for k, yy in enumerate(range(y0 + 40, y0 + int(h) - 10, 45)):
        cv.fill(x0 + 340, yy, 8 + 6 * (k % 3), 5, RED)
        cv.fill(x0 + 140, yy + 15, 6, 6, BLACK)
    cv.line(x0 + 60, y0 + 0.55 * h, x0 + 130, y0 + 0.55 * h, WATER, 2)
    footer(cv, version, 3)
    return cv


def section_slide(version):
    cv = Canvas(SLIDE_W, SLIDE_H, PAPER)
    left, right, top, bottom = 40, SLIDE_W - 40, 40, SLIDE_H - 60
    xs = [left + i * (right - left) / 4 for i in range(5)]
    surface = [top + 20 + 12 * math.sin(i * 1.2) for i in range(5)]
    bounds = [[s + f * (bottom - s) * (0.9 + 0.15 * math.cos(i + k)) for i, s in enumerate(surface)]
              for k, f in enumerate((0.15, 0.45, 0.7))]
    kinds = ["fill", "clay", "sand", "gravel"]
    for column in range(int(left), int(right)):
        t = (column - left) / (right - left) * 4
        i = min(int(t), 3)
        u = t - i

        def at(ys):
            return ys[i] + (ys[i + 1] - ys[i]) * u
        levels = [at(surface)] + [at(b) for b in bounds] + [bottom]
        for k in range(4):
            colour = {"fill": BROWN, "clay": CLAY, "sand": SAND, "gravel": GRAVEL}[kinds[k]]
            for yy in range(int(levels[k]), int(levels[k + 1])):
                cv.dot(column, yy, colour)
    cv.poly(list(zip(xs, surface)), GREEN, 2)
    for b in bounds:
        cv.poly(list(zip(xs, b)), DARK)
    water = top + 0.4 * (bottom - top)
    cv.line(left, water, right, water + 6, WATER, 2)
    for x, s in zip(xs, surface):
        cv.fill(x - 3, s, 6, bottom - 10 - s, WHITE)
        cv.rect(x - 3, s, 6, bottom - 10 - s, BLACK)
        cv.line(x, s - 14, x, s - 2, BLACK)
    cv.rect(left, top - 20, right - left, bottom - top + 20, DARK)
    footer(cv, version, 4)
    return cv


def statistics_slide(version):
    cv = Canvas(SLIDE_W, SLIDE_H, PAPER)
    x0, y0, cols, rows, cw, rh = 40, 30, 8, 9, 50, 28
    cv.fill(x0, y0, cols * cw, rh, LIGHT)
    for r in range(rows + 1):
        cv.line(x0, y0 + r * rh, x0 + cols * cw, y0 + r * rh, DARK)
    for c in range(cols + 1):
        cv.line(x0 + c * cw, y0, x0 + c * cw, y0 + rows * rh, DARK)
    for r in range(1, rows):
        for c in range(1, cols):
            width = 12 + (r * 7 + c * 11) % 26
            cv.fill(x0 + c * cw + 6, y0 + r * rh + 12, width, 4, GREY)
        cv.fill(x0 + 6, y0 + r * rh + 10, 30, 8, [BROWN, CLAY, SAND, GRAVEL][r % 4])
    # The mean and the standard value of a column marked as figures on a small chart.
    for c in range(1, cols):
        height = 10 + (c * 13) % 40
        cv.fill(x0 + c * cw + 14, y0 + rows * rh + 52 - height, 20, height, WATER)
    cv.line(x0, y0 + rows * rh + 52, x0 + cols * cw, y0 + rows * rh + 52, DARK)
    footer(cv, version, 5)
    return cv


def report_slide(version):
    cv = Canvas(SLIDE_W, SLIDE_H, SKY)
    for k, (x, y) in enumerate([(70, 40), (180, 30), (290, 40)]):
        cv.fill(x + 6, y + 6, 120, 240, GREY)
        cv.fill(x, y, 120, 240, PAPER)
        cv.rect(x, y, 120, 240, DARK)
        if k == 0:
            cv.text(x + 60 - text_width(NAME, 3) // 2, y + 60, NAME, NAVY, 3)
            for j in range(3):
                cv.fill(x + 25, y + 120 + j * 14, 70, 4, GREY)
        elif k == 1:
            for j in range(14):
                cv.fill(x + 12 + (10 if j % 5 == 0 else 0), y + 16 + j * 15, 96 - (30 if j % 5 == 4 else 0), 3,
                        DARK if j % 5 == 0 else GREY)
        else:
            for j in range(5):
                cv.line(x + 10, y + 30 + j * 20, x + 110, y + 30 + j * 20, DARK)
            for c in range(4):
                cv.line(x + 10 + c * 33, y + 30, x + 10 + c * 33, y + 110, DARK)
            for j in range(6):
                cv.fill(x + 12, y + 130 + j * 15, 96, 3, GREY)
    footer(cv, version, 6)
    return cv


def about_picture(version):
    cv = Canvas(ABOUT_W, ABOUT_H, SKY)
    ground(cv, 0, 190, ABOUT_W, ABOUT_H - 190)
    drilling_rig(cv, 90, 190, 100)
    cv.text(190, 50, NAME, NAVY, 8)
    cv.text(194, 130, "V" + version, NAVY, 4)
    return cv


# --- files ----------------------------------------------------------------------------------------------------

def png_bytes(rows, palette, texts):
    """An 8-bit palette PNG of the rows of palette indexes, with the texts as tEXt chunks."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    width, height = len(rows[0]), len(rows)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
    out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    for key, value in texts:
        out += chunk(b"tEXt", key.encode("latin-1") + b"\x00" + value.encode("latin-1"))
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    out += chunk(b"IEND", b"")
    return out


QRC = """<!DOCTYPE RCC>
<RCC version="1.0">
  <qresource prefix="/">
    <file>aboutpicture/about.png</file>
  </qresource>
</RCC>
"""


def files():
    version = project_version()
    slides = [title_slide, site_plan_slide, log_slide, section_slide, statistics_slide, report_slide]
    out = {}
    for n, slide in enumerate(slides, 1):
        out[os.path.join("data", "Quorvane", "j%d.bmp" % n)] = bmp_bytes(slide(version).px, PALETTE)
    out[os.path.join("shell", "aboutpicture", "about.png")] = png_bytes(
        about_picture(version).px, PALETTE, [("Title", NAME), ("Version", version)])
    out[os.path.join("shell", "aboutpicture.qrc")] = QRC.encode("ascii")
    return out


def main():
    return write_or_check(files())


if __name__ == "__main__":
    sys.exit(main())
