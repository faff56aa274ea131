#!/usr/bin/python3
"""Reference outlines of Type 1 fonts, drawn by fontTools.

For every font given on the command line, prints

    font <path>
    glyph <name> <class> <width> <n> <type x y> * n <m> <hinttype abs rel> * m

one glyph per line in CharStrings order.  Points follow the point-list
convention: moveTo 12, lineTo 13, curveTo 14 14 15, and closePath adds a
corner (13) at the contour start when the last point lies elsewhere.
Coordinates and widths are rounded to the nearest integer, halves upward.
Hints are the hstem (1) and vstem (2) operand pairs in the order they run,
subroutines included; hstem3 and vstem3 are not listed.

<class> is "ok" for glyphs the decoder must reproduce exactly, "flex" for
glyphs it must reproduce with flex recognised, otherwise the reason why
fontTools' reading is not comparable: "sbw", "seac" (a composite whose
accent side bearing differs from the seac's; standard composites are drawn
as base then accent, with both glyphs' stems, and count as "ok"),
"implicit" (a path continued after closepath without a moveto, which
fontTools starts with an extra moveTo), "open" (a contour ended without
closepath), "fractions" (two or more fractional div results: the decoder
rounds each one, fontTools adds them exactly).
"""
import math
import sys

from fontTools.misc.psCharStrings import T1OutlineExtractor
from fontTools.pens.basePen import AbstractPen
from fontTools.t1Lib import T1Font


def rnd(v):
    return int(math.floor(v + 0.5))


class PointPen(AbstractPen):
    def __init__(self):
        self.points = []
        self.start = None
        self.ended_open = False
        self.components = []

    def _add(self, t, pt):
        self.points.append((t, rnd(pt[0]), rnd(pt[1])))

    def moveTo(self, pt):
        self._add(12, pt)
        self.start = self.points[-1]

    def lineTo(self, pt):
        self._add(13, pt)

    def curveTo(self, *pts):
        assert len(pts) == 3
        self._add(14, pts[0])
        self._add(14, pts[1])
        self._add(15, pts[2])

    def qCurveTo(self, *pts):
        raise ValueError("quadratic curve in a Type 1 font")

    def closePath(self):
        last = self.points[-1]
        if self.start is not None and (last[1], last[2]) != (self.start[1], self.start[2]):
            self.points.append((13, self.start[1], self.start[2]))

    def endPath(self):
        self.ended_open = True

    def addComponent(self, name, transform):
        self.components.append((name, transform))


class Extractor(T1OutlineExtractor):
    def reset(self):
        super().reset()
        self.reasons = set()
        self.hints = []
        self.fractions = 0

    def _stem(self, kind):
        args = self.popall()
        for i in range(0, len(args) - 1, 2):
            self.hints.append((kind, rnd(args[i]), rnd(args[i + 1])))

    def op_hstem(self, index):
        self._stem(1)

    def op_vstem(self, index):
        self._stem(2)

    def rLineTo(self, point):
        if not self.sawMoveTo:
            self.reasons.add("implicit")
        super().rLineTo(point)

    def rCurveTo(self, pt1, pt2, pt3):
        if not self.sawMoveTo:
            self.reasons.add("implicit")
        super().rCurveTo(pt1, pt2, pt3)

    def op_div(self, index):
        super().op_div(index)
        if self.operandStack[-1] != int(self.operandStack[-1]):
            self.fractions += 1
            if self.fractions > 1:
                self.reasons.add("fractions")

    def op_sbw(self, index):
        self.reasons.add("sbw")
        super().op_sbw(index)

    def op_seac(self, index):
        self.reasons.add("seac")
        self.seac_asb = self.operandStack[0] if self.operandStack else 0
        super().op_seac(index)

    def op_callothersubr(self, index):
        stack = self.operandStack
        if len(stack) >= 2 and stack[-1] == 1 and stack[-2] == 0:
            self.reasons.add("flex")
        super().op_callothersubr(index)


def draw(glyphs, name):
    cs = glyphs[name]
    pen = PointPen()
    ext = Extractor(pen, cs.subrs)
    ext.execute(cs)
    return pen, ext


def seac_points(glyphs, pen, ext):
    """Base then accent, as a seac composite draws them, or None when the
    composite is not in the standard form (accent side bearing equal to asb,
    no further reasons)."""
    if len(pen.components) != 2:
        return None
    (base, _), (accent, (_, _, _, _, dx, dy)) = pen.components
    bpen, bext = draw(glyphs, base)
    apen, aext = draw(glyphs, accent)
    if bext.reasons or aext.reasons or aext.sbx != ext.seac_asb:
        return None
    pts = list(bpen.points)
    pts += [(t, x + rnd(dx), y + rnd(dy)) for (t, x, y) in apen.points]
    return pts, bext.hints + aext.hints


def dump(path):
    font = T1Font(path)
    font.parse()
    glyphs = font["CharStrings"]
    out = ["font %s" % path]
    for name in glyphs.keys():
        cs = glyphs[name]
        pen = PointPen()
        ext = Extractor(pen, cs.subrs)
        ext.execute(cs)
        reasons = set(ext.reasons)
        if pen.ended_open:
            reasons.add("open")
        points, hints = pen.points, ext.hints
        if reasons == {"seac"}:
            decomposed = seac_points(glyphs, pen, ext)
            if decomposed is not None:
                points, hints = decomposed
                reasons = set()
        cls = sorted(reasons)[0] if reasons else "ok"
        pts = " ".join("%d %d %d" % p for p in points)
        out.append("glyph %s %s %d %d %s %d %s" % (name, cls, rnd(ext.width), len(points),
                                                   pts, len(hints),
                                                   " ".join("%d %d %d" % h for h in hints)))
    return out


def main():
    for path in sys.argv[1:]:
        sys.stdout.write("\n".join(dump(path)) + "\n")


if __name__ == "__main__":
    main()
