#!/usr/bin/python3
"""Builds a small CID-keyed OpenType/CFF font with fontTools' FontBuilder.

Usage: make_cid_font.py <out.otf>

Five glyphs (CIDs 0, 1, 2, 5, 300) in two font dictionaries with their own
Private values and local subroutines; glyph outlines use hint masks, counter
masks, a flex, a subroutine and a global subroutine.
"""
import sys

from fontTools.cffLib import (FDArrayIndex, FDSelect, FontDict, GlobalSubrsIndex,
                              PrivateDict, SubrsIndex)
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.psCharStrings import T2CharString

CIDS = [0, 1, 2, 5, 300]
NAMES = [".notdef"] + ["cid%05d" % c for c in CIDS[1:]]
FD_OF = [0, 0, 1, 1, 0]
WIDTHS = [800, 1000, 400, 520, 300]

PROGRAMS = [
    [300, "endchar"],
    [500, 0, 50, 600, 50, "hstemhm", 100, 60, 200, 60, "vstemhm", "hintmask", b"\xc0",
     100, 0, "rmoveto", 60, 700, -60, "hlineto", "hintmask", b"\x30", 200, 0, "rmoveto",
     60, 700, -60, "hlineto", "endchar"],
    [0, 40, "hstem", 50, 50, 100, 50, "vstem", "cntrmask", b"\xe0",
     50, 0, "rmoveto", -107, "callsubr", "endchar"],
    [20, 100, 0, "rmoveto", 100, 100, 100, 100, 100, 0, 100, 0, 100, -100, 100, -100, 50,
     "flex", -500, "hlineto", "endchar"],
    [-107, "callgsubr", "endchar"],
]
LOCAL = [[[100, 100, 300, 0, 0, 100, "rrcurveto", "return"]],
         [[50, 400, -50, "vlineto", "return"]]]
GLOBAL = [[100, 100, "rmoveto", 200, 0, 0, 200, -200, "hlineto", "return"]]


def main(out):
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(NAMES)
    fb.setupCharacterMap({0x41: NAMES[1], 0x42: NAMES[2]})
    # Name-keyed first; then turned into a CID-keyed font below.
    blank = {n: T2CharString(program=[0, "endchar"]) for n in NAMES}
    fb.setupCFF("TestCID-Regular", {"FullName": "Test CID", "version": "1.0"}, blank,
                {"BlueValues": [-10, 0, 500, 510]})
    cff = fb.font["CFF "].cff
    top = cff.topDictIndex[0]
    top.ROS = ("Test", "Identity", 0)
    top.CIDCount = 301
    gsubrs = GlobalSubrsIndex()
    for p in GLOBAL:
        gsubrs.append(T2CharString(program=p))
    cff.GlobalSubrs = gsubrs
    fda = FDArrayIndex()
    privs = []
    for i in range(2):
        fd = FontDict()
        fd.setCFF2(False)
        priv = PrivateDict()
        priv.BlueValues = [-10, 0, 500 + i * 10, 510 + i * 10]
        priv.StdHW = 40 + i
        priv.StdVW = 60 + i
        priv.StemSnapH = [40, 50 + i]
        priv.defaultWidthX = 300 + 100 * i
        priv.nominalWidthX = 500
        subrs = SubrsIndex()
        for p in LOCAL[i]:
            subrs.append(T2CharString(program=p, private=priv))
        priv.Subrs = subrs
        fd.Private = priv
        fd.FontName = "TestCID-Part%d" % i
        fd.FontMatrix = [0.001, 0, 0, 0.001, 0, 0]
        fda.append(fd)
        privs.append(priv)
    top.FDArray = fda
    top.FontMatrix = [1, 0, 0, 1, 0, 0]
    sel = FDSelect()
    sel.format = 3
    sel.gidArray = list(FD_OF)
    top.FDSelect = sel
    cs = top.CharStrings
    cs.fdSelect = sel
    cs.fdArray = fda
    for gid, name in enumerate(NAMES):
        priv = privs[FD_OF[gid]]
        c = T2CharString(program=PROGRAMS[gid], private=priv, globalSubrs=gsubrs)
        cs[name] = c
    top.charset = NAMES
    for attr in ("Private",):
        if hasattr(top, attr):
            delattr(top, attr)
    if "Private" in top.rawDict:
        del top.rawDict["Private"]
    fb.setupHorizontalMetrics({n: (w, 0) for n, w in zip(NAMES, WIDTHS)})
    fb.setupHorizontalHeader()
    fb.setupNameTable({"familyName": "TestCID", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main(sys.argv[1])
