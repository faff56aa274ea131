#!/usr/bin/python3
"""Writes tests/data/outline/lm_conversion_outlines.txt: a wider set of Latin
Modern glyphs for the outline conversion tests.

Run once with the system Python (fontTools):
    /usr/bin/python3 tests/outline/make_conversion_fixtures.py

The glyph blocks have the format of make_outline_fixtures.py.  Each block is
preceded by a reference line from fontTools' cu2qu for the same glyph:

    cu2qu <font> <name> <pieces> ...

with one number per cubic segment of the glyph, in point-list order: the
number of quadratic pieces cu2qu needs to follow that segment within 1 unit
(1/1000 em).  It is a magnitude reference for the two-piece conversion, not
an expected result.  A second line gives the glyph's tight bounds (the box
of the curves themselves, from fontTools' BoundsPen):

    tight <font> <name> <xmin> <ymin> <xmax> <ymax>
"""

import os
import string

from fontTools.cu2qu.cu2qu import curve_to_quadratic
from fontTools.misc.psCharStrings import T1OutlineExtractor
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.t1Lib import T1Font

from make_outline_fixtures import LM, contours_of, glyph_block

GLYPHS = [
    ("lmr10", list(string.ascii_letters) + ["zero", "two", "three", "five", "six", "nine",
                                            "ampersand", "at", "question", "section"]),
    ("lmri10", ["a", "f", "g", "s", "Q"]),
]
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "outline",
                   "lm_conversion_outlines.txt")
MAX_ERR = 1.0


def cu2qu_line(fontname, font, name):
    cs = font["CharStrings"][name]
    pen = RecordingPen()
    T1OutlineExtractor(pen, cs.subrs).execute(cs)
    pieces = []
    for c in contours_of(pen.value):
        p0 = c["start"]
        for kind, args in c["segs"]:
            if kind == "curve":
                pieces.append(len(curve_to_quadratic([p0] + list(args), MAX_ERR)) - 2)
            p0 = args[-1]
    return " ".join(["cu2qu", fontname, name] + [str(n) for n in pieces])


def tight_line(fontname, font, name):
    cs = font["CharStrings"][name]
    pen = BoundsPen(None)
    T1OutlineExtractor(pen, cs.subrs).execute(cs)
    return " ".join(["tight", fontname, name] + [format(v, ".6g") for v in pen.bounds])


def main():
    out = ["# Latin Modern outlines for the conversion tests; made by "
           "tests/outline/make_conversion_fixtures.py (see there for the format)."]
    for fontname, names in GLYPHS:
        font = T1Font(os.path.join(LM, fontname + ".pfb"))
        font.parse()
        for name in names:
            out.append(cu2qu_line(fontname, font, name))
            out.append(tight_line(fontname, font, name))
            out += glyph_block(fontname, font, name)
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
