#!/usr/bin/python3
"""Writes tests/data/outline/lm_outlines.txt from Latin Modern Type 1 glyphs.

Run once with the system Python (fontTools):
    /usr/bin/python3 tests/outline/make_outline_fixtures.py

File format (plain text, one token list per line, '#' starts a comment line).
Each glyph is a block:

    glyph <font> <name>
    metrics <advance width> <left side bearing>      (from hsbw)
    bounds <xmin> <ymin> <xmax> <ymax>               (all points, controls too)
    points <n>
    <type> <x> <y>                                   (n lines, the point list)
    contours <c>
    contour <k> <first> <last> <orientation> <depth> <xmin> <ymin> <xmax> <ymax>
    joints <m>
    joint <a> <b> <angle>
    end

The point list is the outline's shared form: 12 first point of a contour,
13 on-curve point, 14 cubic control point (two before each curve end); every
contour is closed by a last point repeating its first position (with the
type of the segment that arrives there).  first/last are 1-based point
indices, closing point included.  orientation is the sign of the contour's
true area (fontTools AreaPen, +1 counter-clockwise with y up); depth is the
number of other contours that contain it (even-odd test on the flattened
curves); the bounds are those of the contour's points.  Each joint gives the
angle in radians (0..pi) between the tangent arriving at point a and the
tangent leaving point b, taken from the curve segments themselves: a = b
for an inner on-curve point, a = the closing point and b = the first point
at a contour's start.
"""

import math
import os

from fontTools.misc.psCharStrings import T1OutlineExtractor
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.t1Lib import T1Font

LM = "/usr/share/texmf/fonts/type1/public/lm"
GLYPHS = [
    ("lmr10", ["o", "B", "g", "percent", "A", "eight", "i", "registered", "Theta"]),
    ("lmb10", ["a", "e"]),
]
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "outline",
                   "lm_outlines.txt")


def num(v):
    v = float(v)
    return str(int(v)) if v == int(v) else format(v, ".6g")


def contours_of(ops):
    """Split recorded pen operations into contours of segments."""
    out, cur = [], None
    for op, args in ops:
        if op == "moveTo":
            cur = {"start": args[0], "segs": []}
        elif op == "lineTo":
            cur["segs"].append(("line", args))
        elif op == "curveTo":
            cur["segs"].append(("curve", args))
        elif op in ("closePath", "endPath"):
            if cur is not None:
                out.append(cur)
            cur = None
    if cur is not None:
        out.append(cur)
    return out


def flatten(c, steps=24):
    pts = [c["start"]]
    p0 = c["start"]
    for kind, args in c["segs"]:
        if kind == "line":
            pts.append(args[0])
        else:
            c1, c2, p3 = args
            for s in range(1, steps + 1):
                t = s / steps
                u = 1 - t
                pts.append(tuple(u**3 * p0[i] + 3 * u * u * t * c1[i] + 3 * u * t * t * c2[i]
                                 + t**3 * p3[i] for i in range(2)))
        p0 = args[-1]
    return pts


def inside(poly, x, y):
    n, hit = len(poly), False
    for i in range(n):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            xc = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if xc > x:
                hit = not hit
    return hit


def tangents(c):
    """Arriving and leaving tangent of each segment, from its geometry."""
    res = []
    p0 = c["start"]
    for kind, args in c["segs"]:
        if kind == "line":
            d = (args[0][0] - p0[0], args[0][1] - p0[1])
            res.append((d, d))
        else:
            c1, c2, p3 = args
            ctrl = [p0, c1, c2, p3]

            def first_nonzero(seq):
                for a, b in seq:
                    d = (b[0] - a[0], b[1] - a[1])
                    if d != (0, 0):
                        return d
                return (0, 0)
            leave = first_nonzero([(ctrl[0], ctrl[1]), (ctrl[0], ctrl[2]), (ctrl[0], ctrl[3])])
            arrive = first_nonzero([(ctrl[2], ctrl[3]), (ctrl[1], ctrl[3]), (ctrl[0], ctrl[3])])
            res.append((leave, arrive))
        p0 = args[-1]
    return res


def angle(din, dout):
    if din == (0, 0) or dout == (0, 0):
        return math.pi
    cross = din[0] * dout[1] - dout[0] * din[1]
    dot = din[1] * dout[1] + din[0] * dout[0]
    return abs(math.atan2(cross, dot))


def glyph_block(fontname, font, name):
    cs = font["CharStrings"][name]
    pen = RecordingPen()
    ext = T1OutlineExtractor(pen, cs.subrs)
    ext.execute(cs)
    width, lsb = ext.width, ext.sbx
    raw = contours_of(pen.value)
    types, xs, ys, info, joints = [], [], [], [], []
    polys = [flatten(c) for c in raw]
    for k, c in enumerate(raw):
        first = len(types) + 1
        types.append(12)
        xs.append(c["start"][0])
        ys.append(c["start"][1])
        onc = []  # indices of on-curve points (1-based), closing point excluded
        onc.append(first)
        for kind, args in c["segs"]:
            if kind == "curve":
                for p in args[:2]:
                    types.append(14)
                    xs.append(p[0])
                    ys.append(p[1])
            types.append(13)
            xs.append(args[-1][0])
            ys.append(args[-1][1])
            onc.append(len(types))
        segs = list(c["segs"])
        tg = tangents(c)
        if (xs[-1], ys[-1]) != tuple(c["start"]):
            # closepath draws the line back to the start
            d = (c["start"][0] - xs[-1], c["start"][1] - ys[-1])
            tg.append((d, d))
            types.append(13)
            xs.append(c["start"][0])
            ys.append(c["start"][1])
            onc.append(len(types))
        last = len(types)
        onc = onc[:-1]  # the closing point is the start
        # joints: at point onc[j] the arriving tangent is tg[j-1]'s end, the
        # leaving one tg[j]'s start; at the start the arriving one is the
        # last segment's.
        for j, b in enumerate(onc):
            a = last if j == 0 else b
            din = tg[j - 1][1] if j > 0 else tg[-1][1]
            joints.append((a, b, angle(din, tg[j][0])))
        ap = AreaPen()
        ap.moveTo(c["start"])
        for kind, args in segs:
            (ap.lineTo if kind == "line" else ap.curveTo)(*args)
        ap.closePath()
        orient = 1 if ap.value > 0 else -1
        px = xs[first - 1:last]
        py = ys[first - 1:last]
        samples = [polys[k][i * len(polys[k]) // 3] for i in range(3)]
        depth = 0
        for d, poly in enumerate(polys):
            if d != k and sum(inside(poly, sx, sy) for sx, sy in samples) >= 2:
                depth += 1
        info.append((first, last, orient, depth, min(px), min(py), max(px), max(py)))
    lines = ["glyph %s %s" % (fontname, name),
             "metrics %s %s" % (num(width), num(lsb)),
             "bounds %s %s %s %s" % (num(min(xs)), num(min(ys)), num(max(xs)), num(max(ys))),
             "points %d" % len(types)]
    lines += ["%d %s %s" % (t, num(x), num(y)) for t, x, y in zip(types, xs, ys)]
    lines.append("contours %d" % len(info))
    for k, (f, l, o, d, x0, y0, x1, y1) in enumerate(info, 1):
        lines.append("contour %d %d %d %d %d %s %s %s %s" % (k, f, l, o, d, num(x0), num(y0),
                                                             num(x1), num(y1)))
    lines.append("joints %d" % len(joints))
    lines += ["joint %d %d %.6f" % j for j in joints]
    lines.append("end")
    return lines


def main():
    out = ["# Latin Modern outlines for the outline tests; made by "
           "tests/outline/make_outline_fixtures.py (see there for the format)."]
    for fontname, names in GLYPHS:
        font = T1Font(os.path.join(LM, fontname + ".pfb"))
        font.parse()
        for name in names:
            out += glyph_block(fontname, font, name)
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
