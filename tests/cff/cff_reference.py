#!/usr/bin/python3
"""Reference reading of OpenType/CFF fonts by fontTools.

For the font given on the command line, prints

    font <name>
    cid <0|1>
    glyphs <count>
    str <key> <text>                (version Notice Copyright FullName FamilyName Weight)
    num <key> <value>...            (top dictionary numbers, FontBBox)
    fd <index> <key> <value>...     (FontMatrix and Private values of each font dictionary)
    glyph <gid> <name> <width> <fd> <hmtx advance>
    path <op> <x y>... ; ...        (RecordingPen: M L C Z, coordinates with 6 decimals)
    bounds <xmin> <ymin> <xmax> <ymax>  (exact bounds; "none" for an empty glyph)
    stems <h|v> <edge0> <edge1> ...  (the stem operators of the charstring and its
                                      subroutines in the order they run, edges summed
                                      as the operators give them)

A CID glyph's name is "cid<number>" as fontTools names it.
"""
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

NUM = ["isFixedPitch", "ItalicAngle", "UnderlinePosition", "UnderlineThickness", "FontBBox"]
STR = ["version", "Notice", "Copyright", "FullName", "FamilyName", "Weight"]
PRIV = ["BlueValues", "OtherBlues", "FamilyBlues", "FamilyOtherBlues", "BlueScale", "BlueShift",
        "BlueFuzz", "StdHW", "StdVW", "StemSnapH", "StemSnapV", "defaultWidthX", "nominalWidthX"]


def fmt(v):
    return "%.6f" % v


def bias(n):
    return 107 if n < 1240 else 1131 if n < 33900 else 32768


def stems_of(cs, gsubrs, lsubrs):
    """Stem edges from the decompiled operators, subroutines followed."""
    out = []
    stack = []
    st = {"masked": False}

    def declare(vertical):
        args = stack[1:] if len(stack) % 2 else stack[:]
        edge = 0
        for k in range(0, len(args) - 1, 2):
            e0 = edge + args[k]
            e1 = e0 + args[k + 1]
            edge = e1
            out.append(("v" if vertical else "h", e0, e1))
        del stack[:]

    def run(prog):
        i = 0
        while i < len(prog):
            t = prog[i]
            i += 1
            if isinstance(t, bytes):
                continue
            if not isinstance(t, str):
                stack.append(t)
                continue
            if t in ("hstem", "hstemhm"):
                declare(False)
            elif t in ("vstem", "vstemhm"):
                declare(True)
            elif t in ("hintmask", "cntrmask"):
                if not st["masked"] and stack:
                    declare(True)
                st["masked"] = True
                del stack[:]
            elif t in ("callsubr", "callgsubr"):
                subrs = lsubrs if t == "callsubr" else gsubrs
                idx = stack.pop() + bias(len(subrs))
                sub = subrs[idx]
                sub.decompile()
                if run(sub.program):
                    return True
            elif t == "return":
                return False
            elif t == "endchar":
                return True
            else:
                del stack[:]
        return False

    cs.decompile()
    run(cs.program)
    return out


def main(path):
    font = TTFont(path)
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    cid = hasattr(top, "ROS")
    print("font", cff.fontNames[0])
    print("cid", 1 if cid else 0)
    order = font.getGlyphOrder()
    print("glyphs", len(order))
    for k in STR:
        v = getattr(top, k, None)
        if v is not None:
            print("str", k, v)
    for k in NUM:
        v = getattr(top, k, None)
        if isinstance(v, list):
            print("num", k, " ".join(fmt(x) for x in v))
        elif v is not None:
            print("num", k, fmt(v))
    fds = list(top.FDArray) if cid else [top]
    for i, fd in enumerate(fds):
        m = fd.FontMatrix if hasattr(fd, "FontMatrix") else top.FontMatrix
        print("fd", i, "FontMatrix", " ".join("%.9g" % x for x in m))
        for k in PRIV:
            v = getattr(fd.Private, k, None)
            if isinstance(v, list):
                print("fd", i, k, " ".join(fmt(x) for x in v))
            elif v is not None:
                print("fd", i, k, fmt(v))
    gs = top.CharStrings
    hmtx = font["hmtx"]
    for gid, name in enumerate(order):
        cs, fdi = gs.getItemAndSelector(name)
        fdi = fdi or 0
        pen = RecordingPen()
        cs.draw(pen)
        bp = BoundsPen(None)
        cs.draw(bp)
        print("glyph", gid, name, fmt(cs.width), fdi, hmtx[name][0])
        parts = []
        for op, pts in pen.value:
            code = {"moveTo": "M", "lineTo": "L", "curveTo": "C", "closePath": "Z",
                    "endPath": "E"}[op]
            parts.append(" ".join([code] + [fmt(c) for p in pts for c in p]))
        print("path", " ; ".join(parts))
        print("bounds", " ".join(fmt(v) for v in bp.bounds) if bp.bounds else "none")
        lsubrs = getattr(cs.private, "Subrs", [])
        st = stems_of(cs, cs.globalSubrs, lsubrs)
        print("stems", " ".join("%s %s %s" % (d, fmt(a), fmt(b)) for d, a, b in st))


if __name__ == "__main__":
    main(sys.argv[1])
