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
fontTools' reading is not comparable: "sbw", "seac" (components), "implicit" (a path continued after closepath
without a moveto, which fontTools starts with an extra moveTo), "open" (a
contour ended without closepath).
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
        pass


class Extractor(T1OutlineExtractor):
    def reset(self):
        super().reset()
        self.reasons = set()
        self.hints = []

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

    def op_sbw(self, index):
        self.reasons.add("sbw")
        super().op_sbw(index)

    def op_seac(self, index):
        self.reasons.add("seac")
        super().op_seac(index)

    def op_callothersubr(self, index):
        stack = self.operandStack
        if len(stack) >= 2 and stack[-1] == 1 and stack[-2] == 0:
            self.reasons.add("flex")
        super().op_callothersubr(index)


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
        cls = sorted(reasons)[0] if reasons else "ok"
        pts = " ".join("%d %d %d" % p for p in pen.points)
        hints = " ".join("%d %d %d" % h for h in ext.hints)
        out.append("glyph %s %s %d %d %s %d %s" % (name, cls, rnd(ext.width), len(pen.points),
                                                   pts, len(ext.hints), hints))
    return out


def main():
    for path in sys.argv[1:]:
        sys.stdout.write("\n".join(dump(path)) + "\n")


if __name__ == "__main__":
    main()
