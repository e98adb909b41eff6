#!/usr/bin/env python3
"""Draws the element pictures and the toolbar picture of the schematic editor.

Writes data/symbols/01.pbm .. 34.pbm (41 x 41) and data/symbols/toolbar.pbm (47 x 313) as plain
PBM files in which 1 is a stroke (black on the white canvas), so the files read as drawings.
The program turns the element pictures into white strokes on black when it loads them.

    scripts/make_symbols.py                 # rewrite the pictures in data/symbols
    scripts/make_symbols.py --preview P.ppm # also write an enlarged sheet of all pictures

Only the Python standard library is used.
"""

import argparse
import math
import os
import sys

SIZE = 41          # picture size in pixels; a cell is 40 pixels, neighbours overlap by one
MID = 20           # the middle row/column, where the leads meet the cell edges
LAST = SIZE - 1

TOOL_W = 47        # toolbar picture
TOOL_H = 313       # 13 buttons of 24 pixels and the closing line
BUTTON_H = 24
BUTTONS = 13


class Picture:
    def __init__(self, w=SIZE, h=SIZE):
        self.w, self.h = w, h
        self.px = [[0] * w for _ in range(h)]

    def copy(self):
        p = Picture(self.w, self.h)
        p.px = [row[:] for row in self.px]
        return p

    def set(self, x, y, v=1):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = v

    def get(self, x, y):
        return self.px[y][x]

    def line(self, x1, y1, x2, y2):
        """Bresenham line including both end points."""
        dx, dy = abs(x2 - x1), -abs(y2 - y1)
        sx = 1 if x1 < x2 else -1
        sy = 1 if y1 < y2 else -1
        err = dx + dy
        while True:
            self.set(x1, y1)
            if x1 == x2 and y1 == y2:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x1 += sx
            if e2 <= dx:
                err += dx
                y1 += sy

    def hline(self, x1, x2, y):
        for x in range(min(x1, x2), max(x1, x2) + 1):
            self.set(x, y)

    def vline(self, x, y1, y2):
        for y in range(min(y1, y2), max(y1, y2) + 1):
            self.set(x, y)

    def rect(self, x1, y1, x2, y2):
        """Outline through both corners."""
        self.hline(x1, x2, y1)
        self.hline(x1, x2, y2)
        self.vline(x1, y1, y2)
        self.vline(x2, y1, y2)

    def fill_rect(self, x1, y1, x2, y2):
        for y in range(y1, y2 + 1):
            self.hline(x1, x2, y)

    def polyline(self, pts, closed=False):
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1])
        if closed:
            self.line(pts[-1][0], pts[-1][1], pts[0][0], pts[0][1])

    def fill_polygon(self, pts):
        """Fills the pixels whose centres lie inside the polygon, then strokes its outline."""
        n = len(pts)
        for y in range(self.h):
            yc = y + 0.5
            xs = []
            for i in range(n):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % n]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(self.w):
                    if a <= x + 0.5 <= b:
                        self.set(x, y)
        self.polyline(pts, closed=True)

    def circle(self, cx, cy, r):
        """Midpoint circle."""
        x, y, d = r, 0, 1 - r
        while x >= y:
            for px, py in ((x, y), (y, x), (-y, x), (-x, y), (-x, -y), (-y, -x), (y, -x), (x, -y)):
                self.set(cx + px, cy + py)
            y += 1
            if d < 0:
                d += 2 * y + 1
            else:
                x -= 1
                d += 2 * (y - x) + 1

    def half_ellipse_up(self, cx, cy, rx, ry):
        """Upper half of an ellipse (y <= cy), used for the inductor's half-loops."""
        steps = 200
        for i in range(steps + 1):
            t = math.pi * i / steps
            self.set(cx + round(rx * math.cos(t)), cy - round(ry * math.sin(t)))

    def glyph(self, x0, y0, rows, scale=1):
        """Draws an ASCII drawing ('X' = stroke) with its top-left corner at (x0, y0)."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == 'X':
                    for a in range(scale):
                        for b in range(scale):
                            self.set(x0 + i * scale + a, y0 + j * scale + b)

    def blit(self, src, x0, y0, clip=None):
        """Copies the strokes of src with its top-left corner at (x0, y0), optionally only inside
        clip = (x1, y1, x2, y2)."""
        for y in range(src.h):
            for x in range(src.w):
                if not src.px[y][x]:
                    continue
                tx, ty = x0 + x, y0 + y
                if clip and not (clip[0] <= tx <= clip[2] and clip[1] <= ty <= clip[3]):
                    continue
                self.set(tx, ty)



def upright(p):
    """Turns a horizontal picture a quarter turn clockwise: the left terminal (0, 20) goes to the
    top (20, 0), the right one to the bottom, and what lay above the line lies right of it."""
    q = Picture(p.h, p.w)
    for y in range(q.h):
        for x in range(q.w):
            q.px[y][x] = p.px[LAST - x][y]
    return q


def flip_vertical(p):
    q = Picture(p.w, p.h)
    for y in range(q.h):
        q.px[y] = list(p.px[LAST - y])
    return q


# Small letters for the sources, 5 x 5 and 3 x 5 pixels.
LETTER_V = ["X...X",
            "X...X",
            ".X.X.",
            ".X.X.",
            "..X.."]
LETTER_I = ["XXX",
            ".X.",
            ".X.",
            ".X.",
            "XXX"]
# Box letters of the subcircuit pictures, drawn twice as large.
QUESTION = [".XXX.",
            "X...X",
            "....X",
            "...X.",
            "..X..",
            ".....",
            "..X.."]
LETTER_Z = ["XXXXX",
            "....X",
            "...X.",
            "..X..",
            ".X...",
            "X....",
            "XXXXX"]

SOURCE_R = 9       # circle radius of the sources


def wire():
    p = Picture()
    p.hline(0, LAST, MID)
    return p


def resistor_box():
    p = Picture()
    p.rect(8, 16, 32, 24)              # 25 x 9 pixels
    p.hline(0, 8, MID)
    p.hline(32, LAST, MID)
    return p


def capacitor():
    p = Picture()
    p.fill_rect(16, 14, 18, 25)        # two bars 3 thick, 12 high, 2 apart
    p.fill_rect(21, 14, 23, 25)
    p.hline(0, 16, MID)
    p.hline(23, LAST, MID)
    return p


def inductor():
    p = Picture()
    for i in range(4):                 # four half-loops, 6 wide and 5 high, over columns 8..32
        p.half_ellipse_up(11 + 6 * i, MID, 3, 5)
    p.hline(0, 8, MID)
    p.hline(32, LAST, MID)
    return p


def diode():
    p = Picture()
    p.hline(0, LAST, MID)
    for x in range(14, 26):            # the triangle, symmetric about the line
        h = round((25 - x) * 8 / 11)
        p.vline(x, MID - h, MID + h)
    p.vline(26, 12, 28)
    p.vline(27, 12, 28)
    return p


def source_circle(p, through):
    p.circle(MID, MID, SOURCE_R)
    if through:
        p.hline(0, LAST, MID)
    else:
        p.hline(0, MID - SOURCE_R, MID)
        p.hline(MID + SOURCE_R, LAST, MID)


def current_arrow(p, x1, x2):
    p.hline(x1, x2, MID)
    p.line(x2, MID, x2 - 3, MID - 3)
    p.line(x2, MID, x2 - 3, MID + 3)


def diamond(p, r):
    p.polyline([(MID - r, MID), (MID, MID - r), (MID + r, MID), (MID, MID + r)], closed=True)


def voltage_source():
    p = Picture()
    source_circle(p, through=True)
    p.glyph(2, 25, LETTER_V)
    return p


def current_source():
    p = Picture()
    source_circle(p, through=False)
    current_arrow(p, 14, 26)
    p.glyph(3, 25, LETTER_I)
    return p


def controlled_voltage_source():
    p = voltage_source()
    diamond(p, 6)
    return p


def controlled_current_source():
    p = Picture()
    source_circle(p, through=False)
    diamond(p, 7)
    current_arrow(p, 15, 23)
    p.glyph(3, 25, LETTER_I)
    return p


def ground():
    p = Picture()
    p.hline(0, MID, MID)
    p.vline(MID, MID, 26)
    p.fill_rect(12, 27, 28, 29)        # the thick bar
    return p


def label_link():
    p = Picture()
    p.hline(0, 22, MID)
    p.polyline([(22, 16), (30, 16), (34, MID), (30, 24), (22, 24)], closed=True)
    return p


def resistor_zigzag():
    p = Picture()
    pts = [(8, MID)] + [(10 + 4 * i, 16 if i % 2 == 0 else 24) for i in range(6)] + [(32, MID)]
    p.polyline(pts)
    p.hline(0, 8, MID)
    p.hline(32, LAST, MID)
    return p


def sub_box(letter, corner_leads, side_leads, box):
    p = Picture()
    x1, y1, x2, y2 = box
    p.rect(x1, y1, x2, y2)
    gw, gh = 2 * len(letter[0]), 2 * len(letter)
    p.glyph((x1 + x2 + 1 - gw) // 2, (y1 + y2 + 1 - gh) // 2, letter, scale=2)
    if corner_leads:
        p.line(0, 0, x1, y1)
        p.line(LAST, 0, x2, y1)
        p.line(0, LAST, x1, y2)
        p.line(LAST, LAST, x2, y2)
    if side_leads:
        p.hline(0, x1, MID)
        p.hline(x2, LAST, MID)
    return p


def sub_four():
    return sub_box(QUESTION, True, False, (8, 8, 32, 32))


def element_pictures():
    """The 34 pictures by index (1-based)."""
    pics = {}
    horizontal = [wire, resistor_box, capacitor, inductor, diode, voltage_source, current_source,
                  controlled_voltage_source, controlled_current_source, ground, label_link,
                  resistor_zigzag]
    for i, make in enumerate(horizontal, start=1):
        pics[i] = make()
        pics[i + 12] = upright(pics[i])
    # An upright diode's first pin is its lower end, so it conducts upwards: its triangle points
    # up, the quarter turn the other way.
    pics[17] = flip_vertical(pics[17])
    full = Picture()
    full.fill_rect(0, 0, LAST, LAST)
    pics[25] = full
    for k in range(26, 32):
        pics[k] = sub_four()
    pics[32] = sub_box(LETTER_Z, False, True, (10, 12, 30, 28))
    pics[33] = sub_four()
    pics[34] = sub_box(QUESTION, True, True, (8, 8, 32, 32))
    return pics


# Toolbar icons of the two tools that have no element picture, and the arrow.
ARROW = ["X",
         "XX",
         "XXX",
         "XXXX",
         "XXXXX",
         "XXXXXX",
         "XXXXXXX",
         "XXXXXXXX",
         "XXXXXXXXX",
         "XXXXXXXXXX",
         "XXXXXX",
         "XXX.XXX",
         "XX..XXX",
         "X....XXX",
         ".....XXX",
         "......XXX",
         "......XXX"]


def eraser_icon():
    """An eraser block lying at a slant, its felt end dark."""
    p = Picture(TOOL_W - 2, BUTTON_H - 1)
    top = [(15, 3), (33, 3), (26, 14), (8, 14)]       # the upper face
    p.polyline(top, closed=True)
    p.polyline([(8, 14), (8, 18), (26, 18), (26, 14)])  # the front face
    p.polyline([(26, 18), (33, 7), (33, 3)])          # the right face
    p.fill_polygon([(8, 14), (13, 14), (20, 3), (15, 3)])  # the felt end on top
    p.fill_rect(8, 14, 13, 18)                        # and in front
    return p


def probe_icon():
    """A test probe: needle tip at the lower left, a thick body with a collar, a lead away."""
    p = Picture(TOOL_W - 2, BUTTON_H - 1)
    p.line(5, 20, 11, 14)                             # the needle
    p.line(6, 20, 12, 14)
    body = [(12, 11), (15, 14), (25, 4), (22, 1)]     # the handle, at 45 degrees
    p.fill_polygon(body)
    p.polyline([(9, 14), (12, 17)])                   # the collar across the tip end
    p.polyline([(10, 13), (13, 16)])
    p.line(24, 3, 30, 6)                              # the lead
    p.line(30, 6, 36, 14)
    p.line(36, 14, 42, 16)
    return p


def toolbar(pics):
    """The 13 buttons top to bottom in tool order: arrow, wire, resistor, capacitor, inductor,
    diode, voltage source, current source, controlled voltage source, controlled current source,
    ground, eraser, probe. Element picture k sits at (4, 24 k - 8), its leads through the middle of
    its button; so the resistor's is at (4, 40), where the zigzag preference paints pictures 2 and
    12 over it."""
    t = Picture(TOOL_W, TOOL_H)
    for k in range(BUTTONS + 1):
        t.hline(0, TOOL_W - 1, BUTTON_H * k)
    t.vline(0, 0, TOOL_H - 1)
    t.vline(TOOL_W - 1, 0, TOOL_H - 1)
    for k in range(BUTTONS):
        top = BUTTON_H * k
        clip = (1, top + 1, TOOL_W - 2, top + BUTTON_H - 1)
        if k == 0:
            icon = Picture(TOOL_W - 2, BUTTON_H - 1)
            icon.glyph(18, 3, ARROW)
            t.blit(icon, 1, top + 1, clip)
        elif 1 <= k <= 10:
            # the leads run through the middle of the button, row top + 12
            t.blit(pics[k], 4, top + BUTTON_H // 2 - MID, clip)
        elif k == 11:
            t.blit(eraser_icon(), 1, top + 1, clip)
        else:
            t.blit(probe_icon(), 1, top + 1, clip)
    return t


def write_pbm(path, pic, comment):
    lines = ["P1", "# " + comment, "%d %d" % (pic.w, pic.h)]
    lines += ["".join(str(v) for v in row) for row in pic.px]
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


NAMES = {1: "wire", 2: "resistor", 3: "capacitor", 4: "inductor", 5: "diode",
         6: "voltage source", 7: "current source", 8: "controlled voltage source",
         9: "controlled current source", 10: "ground", 11: "label link",
         12: "resistor, zigzag form", 25: "every pixel set",
         32: "default 2-pin subcircuit symbol", 33: "default 4-pin subcircuit symbol",
         34: "default 6-pin subcircuit symbol"}


def describe(i):
    if 13 <= i <= 24:
        return NAMES[i - 12] + ", upright"
    if 26 <= i <= 31:
        return "subcircuit %d symbol, until the subcircuit is drawn" % (i - 25)
    return NAMES[i]


def sample_circuit(pics, dots):
    """A canvas at one pixel per 15 twips: a node every 40 pixels at x = 20 + 40 p, y = 40 q.
    Horizontal pictures go to (40 col - 20, 40 row - 20), upright ones to (40 col, 40 row);
    pictures are combined by XOR as on the screen."""
    canvas = Picture(280, 150)  # as wide as write_preview's sample_w
    if dots:
        for y in range(40, canvas.h, 40):
            for x in range(20, canvas.w, 40):
                canvas.set(x, y)
    parts = [(18, 'v', 0, 1), (2, 'h', 1, 1), (1, 'h', 2, 1), (4, 'h', 3, 1), (5, 'h', 4, 1),
             (1, 'h', 5, 1), (15, 'v', 5, 1), (1, 'h', 1, 2), (3, 'h', 2, 2), (7, 'h', 3, 2),
             (8, 'h', 4, 2), (1, 'h', 5, 2), (16, 'v', 2, 1), (13, 'v', 0, 2), (10, 'h', 1, 3),
             (11, 'h', 6, 1), (12, 'h', 2, 3), (9, 'h', 3, 3), (23, 'v', 4, 2), (21, 'v', 6, 2)]
    for index, orient, col, row in parts:
        x0, y0 = (40 * col - 20, 40 * row - 20) if orient == 'h' else (40 * col, 40 * row)
        pic = pics[index]
        for y in range(SIZE):
            for x in range(SIZE):
                if pic.px[y][x] and 0 <= x0 + x < canvas.w and 0 <= y0 + y < canvas.h:
                    canvas.px[y0 + y][x0 + x] ^= 1
    return canvas


def write_preview(path, pics, tool, scale=4):
    """An enlarged sheet: the 34 pictures in rows of 12 on a white canvas (grey cell frames), a
    sample circuit with and without node dots below them, the toolbar at the right. PPM."""
    gap = 6
    cols = 12
    rows = 3
    cell = SIZE + gap
    sample_w = 280
    tx = max(cols * cell + gap, 2 * sample_w + 3 * gap)
    sheet_w = tx + TOOL_W + gap
    sheet_h = max(rows * cell + 4 * gap + 150, TOOL_H + 2 * gap)
    white, black, grey = (255, 255, 255), (0, 0, 0), (200, 200, 255)
    img = [[white] * sheet_w for _ in range(sheet_h)]
    for i in range(1, 35):
        r, c = divmod(i - 1, cols)
        x0, y0 = gap + c * cell, gap + r * cell
        for y in range(-1, SIZE + 1):
            for x in range(-1, SIZE + 1):
                if x in (-1, SIZE) or y in (-1, SIZE):
                    img[y0 + y][x0 + x] = grey
                elif pics[i].px[y][x]:
                    img[y0 + y][x0 + x] = black
    # A small circuit drawn as the editor draws it, with and without the node dots.
    cy = gap + rows * cell + 2 * gap
    for n, dots in enumerate((True, False)):
        canvas = sample_circuit(pics, dots)
        cx = gap + n * (canvas.w + gap)
        for y in range(canvas.h):
            for x in range(canvas.w):
                img[cy + y][cx + x] = black if canvas.px[y][x] else white
                if x in (0, canvas.w - 1) or y in (0, canvas.h - 1):
                    img[cy + y][cx + x] = grey
    for y in range(TOOL_H):
        for x in range(TOOL_W):
            if tool.px[y][x]:
                img[gap + y][tx + x] = black
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (sheet_w * scale, sheet_h * scale))
        for row in img:
            line = bytearray()
            for px in row:
                line += bytes(px) * scale
            f.write(bytes(line) * scale)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "data", "symbols"))
    ap.add_argument("--preview", help="also write an enlarged sheet (PPM) to this path")
    args = ap.parse_args()
    pics = element_pictures()
    tool = toolbar(pics)
    os.makedirs(args.out, exist_ok=True)
    for i in range(1, 35):
        write_pbm(os.path.join(args.out, "%02d.pbm" % i), pics[i], describe(i))
    write_pbm(os.path.join(args.out, "toolbar.pbm"), tool, "toolbar, 13 buttons of 24 pixels")
    if args.preview:
        write_preview(args.preview, pics, tool)
    return 0


if __name__ == "__main__":
    sys.exit(main())
