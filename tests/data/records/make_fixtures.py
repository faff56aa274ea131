#!/usr/bin/python3
"""Writes the expected flat forms used by tests/outline, independently of the
C++ code: dynamic-array flat forms for count widths 4 and 8, and flat
character records of Latin Modern glyphs for the 32-bit and 64-bit layouts.

Hex files: whitespace-separated bytes, "??" where raw pointer bytes stand
(they mean nothing to a reader), "#" starts a comment line.

Run with /usr/bin/python3 (fontTools); rerun after changing the glyph list.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PAIR_SIZE = 16  # a count slot padded to 8 bytes and a pointer, on this host
PTR = 8


def hexfile(name, chunks, comment):
    """chunks: list of bytes or int (that many unknown bytes)."""
    toks = []
    for c in chunks:
        if isinstance(c, int):
            toks += ["??"] * c
        else:
            toks += ["%02x" % b for b in c]
    with open(os.path.join(HERE, name), "w") as f:
        f.write("# " + comment + "\n")
        for i in range(0, len(toks), 16):
            f.write(" ".join(toks[i:i + 16]) + "\n")


def count(value, width):
    return struct.pack("<I" if width == 4 else "<Q", value)


def dyna_fixtures():
    # Array of three int16 pairs: (1, -2, 3), (), (32767,)
    lists = [(1, -2, 3), (), (32767,)]
    for w in (4, 8):
        chunks = [PAIR_SIZE * len(lists)]
        for l in lists:
            chunks.append(count(len(l), w))
            chunks.append(struct.pack("<%dh" % len(l), *l))
        hexfile("dyna_i16_pairs_w%d.hex" % w, chunks,
                "three int16 pairs (1,-2,3) () (32767), count width %d" % w)
    # Array of two string lists: ("ab", "xyz"), ()
    lists = [(b"ab", b"xyz"), ()]
    for w in (4, 8):
        chunks = [PAIR_SIZE * len(lists)]
        for l in lists:
            chunks.append(count(len(l), w))
            chunks.append(PTR * len(l))
            for s in l:
                chunks.append(count(len(s) + 1, w))
                chunks.append(s + b"\0")
        hexfile("dyna_strings_w%d.hex" % w, chunks,
                "two string lists (ab, xyz) (), count width %d" % w)


if __name__ == "__main__":
    dyna_fixtures()
    if len(sys.argv) < 2 or sys.argv[1] != "--dyna-only":
        import char_fixtures
        char_fixtures.main(HERE)
