#!/usr/bin/env python3
"""Writes tests/data/jj/created.hex: the bytes of a freshly created JJ file,
laid out here from the file format alone (little-endian, dates 7.3.2024)."""
import os
import struct

DATE = (7, 3, 124)


def table(tag, offset, length):
    return tag.encode() + struct.pack("<II", offset, length)


layout = [("FDBL", 112, 8), ("FOHD", 120, 132), ("SCAL", 252, 16), ("FINF", 268, 0),
          ("FORT", 268, 0), ("FOGL", 268, 16), ("VQDR", 284, 12), ("VQDT", 296, 0)]
out = b"JJ" + struct.pack("<HIII", 257, 0, 296, 96)
out += b"".join(table(*t) for t in layout)
out += struct.pack("<4H", 259, 4, 2, 28)
out += b" " * 80 + struct.pack("<3H", *DATE) + struct.pack("<3H", *DATE)
out += struct.pack("<Iiii", 15000, 10000, 7000, 3750) + struct.pack("<hh", 0, 0)
out += struct.pack("<iiiiI", 0, 0, 0, 0, 0)
out += struct.pack("<8H", 0, 0, 15000, 15000, 0, 0, 0, 0)
out += struct.pack("<8h", 10000, 0, 7000, 0, 0, 0, -3750, 0)
out += bytes(12)
assert len(out) == 296

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "..", "data", "jj", "created.hex"), "w") as f:
    f.write("# a created JJ file, 296 bytes, dates 7.3.2024\n")
    for i in range(0, len(out), 16):
        f.write(" ".join("%02x" % b for b in out[i:i + 16]) + "\n")
