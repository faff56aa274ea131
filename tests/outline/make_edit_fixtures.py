#!/usr/bin/python3
"""Writes the fixtures of the point-editing tests.

Run once with the system Python (fontTools):
    /usr/bin/python3 tests/outline/make_edit_fixtures.py

tests/data/outline/dejavu_quadratic_outlines.txt: DejaVu Sans glyphs as
quadratic point lists in the block format of make_outline_fixtures.py (only
the glyph, points and end lines are filled in).  Each contour starts at its
first on-curve point (12), on-curve points are 13, off-curve points 14, and
the contour is closed by a copy of its start (13).  Implied on-curve points
between two off-curve points stay implicit.

tests/data/outline/split_references.txt: one line per split,
    cubic t x0 y0 x1 y1 x2 y2 x3 y3 : ax ay abx aby mx my bcx bcy cx cy
    quad t x0 y0 x1 y1 x2 y2 : c1x c1y mx my c2x c2y
from fontTools' splitCubicAtT and splitQuadraticAtT.
"""

import os
import random

from fontTools.misc.bezierTools import splitCubicAtT, splitQuadraticAtT
from fontTools.ttLib import TTFont

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
NAMES = ["a", "g", "S", "B", "o", "eight", "at", "ampersand", "Q", "R", "e", "s"]
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "outline")


def num(v):
    v = float(v)
    return str(int(v)) if v == int(v) else repr(v)


def quadratic_block(font, name):
    glyf = font["glyf"]
    g = glyf[name]
    coords, ends, flags = g.getCoordinates(glyf)
    pts, start = [], 0
    for end in ends:
        c = [(coords[i], flags[i] & 1) for i in range(start, end + 1)]
        start = end + 1
        k = next((i for i, (_, on) in enumerate(c) if on), None)
        if k is None:
            continue
        c = c[k:] + c[:k]
        pts.append((12, c[0][0]))
        for p, on in c[1:]:
            pts.append((13 if on else 14, p))
        pts.append((13, c[0][0]))
    out = ["glyph DejaVuSans " + name, "points %d" % len(pts)]
    out += ["%d %s %s" % (t, num(p[0]), num(p[1])) for t, p in pts]
    out.append("end")
    return out


def split_lines():
    rnd = random.Random(14)
    out = []
    for _ in range(12):
        pts = [(rnd.uniform(-50, 150), rnd.uniform(-50, 150)) for _ in range(4)]
        t = round(rnd.uniform(0.05, 0.95), 4)
        a, b = splitCubicAtT(*pts, t)
        vals = [a[1], a[2], a[3], b[1], b[2]]
        out.append("cubic %s %s : %s" % (num(t), " ".join(num(v) for p in pts for v in p),
                                         " ".join(repr(v) for p in vals for v in p)))
    for _ in range(12):
        pts = [(rnd.uniform(-50, 150), rnd.uniform(-50, 150)) for _ in range(3)]
        t = round(rnd.uniform(0.05, 0.95), 4)
        a, b = splitQuadraticAtT(*pts, t)
        vals = [a[1], a[2], b[1]]
        out.append("quad %s %s : %s" % (num(t), " ".join(num(v) for p in pts for v in p),
                                        " ".join(repr(v) for p in vals for v in p)))
    return out


def main():
    font = TTFont(DEJAVU)
    out = ["# DejaVu Sans quadratic outlines for the editing tests; made by "
           "tests/outline/make_edit_fixtures.py."]
    for name in NAMES:
        out += quadratic_block(font, name)
    with open(os.path.join(DATA, "dejavu_quadratic_outlines.txt"), "w") as f:
        f.write("\n".join(out) + "\n")
    with open(os.path.join(DATA, "split_references.txt"), "w") as f:
        f.write("# splitCubicAtT / splitQuadraticAtT references; made by "
                "tests/outline/make_edit_fixtures.py.\n")
        f.write("\n".join(split_lines()) + "\n")


if __name__ == "__main__":
    main()
