"""Flat character records of Latin Modern glyphs and two scan characters,
packed here with struct from the layout tables (see make_fixtures.py)."""
import os
import struct

from fontTools.pens.recordingPen import RecordingPen
from fontTools.t1Lib import T1Font

FONT = "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb"
GLYPHS = [("A", 65), ("a", 97), ("o", 111), ("g", 103), ("ampersand", 38), ("space", 32)]
KIND_CUBIC = 2
KIND_SCAN = 5
ORIENT_BITS = {12: 0x1000, 21: 0x2000}
# An instruction block carried by "a": length 14, one instruction (code 4,
# length 10, three operand words).
BLOCK_A = struct.pack("<I5H", 14, 4, 10, 1, 5, 65535)


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def point_list(glyph_set, name):
    pen = RecordingPen()
    glyph_set[name].draw(pen)
    types, xs, ys = [], [], []
    start = None
    for op, args in pen.value:
        if op == "moveTo":
            start = args[0]
            types.append(12)
            xs.append(args[0][0])
            ys.append(args[0][1])
        elif op == "lineTo":
            types.append(13)
            xs.append(args[0][0])
            ys.append(args[0][1])
        elif op == "curveTo":
            for i, p in enumerate(args):
                types.append(14 if i < 2 else 13)
                xs.append(p[0])
                ys.append(p[1])
        elif op in ("closePath", "endPath"):
            if (xs[-1], ys[-1]) != tuple(start):
                types.append(13)
                xs.append(start[0])
                ys.append(start[1])
    return types, [f32(x) for x in xs], [f32(y) for y in ys]


def size_field(v, layout):
    return struct.pack("<I" if layout == 32 else "<Q", v)


def header(n, flags, code, units, width, lsb, vadv, tsb, L, layout):
    return struct.pack("<iIii4d", n, flags, code, units, width, lsb, vadv, tsb) + \
        size_field(L, layout)


def write_hex(path, data, comment):
    with open(path, "w") as f:
        f.write("# " + comment + "\n")
        for i in range(0, len(data), 16):
            f.write(" ".join("%02x" % b for b in data[i:i + 16]) + "\n")


def main(here):
    font = T1Font(FONT)
    font.parse()
    gs = font.getGlyphSet()
    with open(os.path.join(here, "glyphs.txt"), "w") as out:
        out.write("# name code units flags width lsb vadvance tsb points block, "
                  "then one 'type x y' line per point\n")
        for name, code in GLYPHS:
            types, xs, ys = point_list(gs, name)
            n = len(types)
            width = float(gs[name].width)
            lsb = float(min(xs)) if xs else 0.0
            vadv, tsb, units, flags = 1000.0, 0.5, 1000, KIND_CUBIC
            block = BLOCK_A if name == "a" else b""
            out.write("%s %d %d %d %.17g %.17g %.17g %.17g %d %s\n" % (
                name, code, units, flags, width, lsb, vadv, tsb, n,
                block.hex() if block else "-"))
            for t, x, y in zip(types, xs, ys):
                out.write("%d %.9g %.9g\n" % (t, x, y))
            body = struct.pack("<%dh" % n, *types) + struct.pack("<%df" % n, *xs) + \
                struct.pack("<%df" % n, *ys) + block
            for layout in (32, 64):
                rec = header(n, flags, code, units, width, lsb, vadv, tsb, len(block),
                             layout) + body
                write_hex(os.path.join(here, "char_%s_%d.hex" % (name, layout)), rec,
                          "lmr10 %s, %d points, %d-bit layout" % (name, n, layout))

    # Scan characters: (name, orientation, point count, rows, words, ymin)
    scans = [("scan12", 12, 2, [1], [3, 9, 32000], -12.0),
             ("scan21", 21, 5, [1, 4, 6], [2, 7, 32000, 32000, 4, 5, 32000], 3.0)]
    for name, orient, n, rows, words, ymin in scans:
        for layout in (32, 64):
            rec = header(n, KIND_SCAN | ORIENT_BITS[orient], 65, 1000, 600.0, 20.0, 0.0, 0.0,
                         0, layout)
            rec += size_field(len(rows), layout) + size_field(len(words), layout)
            rec += struct.pack("<%di" % len(rows), *rows)
            rec += struct.pack("<%dh" % len(words), *words)
            rec += struct.pack("<f", ymin)
            write_hex(os.path.join(here, "char_%s_%d.hex" % (name, layout)), rec,
                      "scan character, orientation %d, %d rows, %d words, %d-bit layout" %
                      (orient, len(rows), len(words), layout))
