#!/usr/bin/python3
"""Reference values for the TrueType tag and fixed-point helpers, one case a
line: tags packed and unpacked with struct, fixed-point values from
fontTools' floatToFixed/fixedToFloat beside the helpers' own rounding (halves
away from zero; F2Dot14 through Fixed), which the test pins and compares."""
import math
import random
import struct

from fontTools.misc.fixedTools import fixedToFloat, floatToFixed

FIXED_MAX = 32767.99998474121
F2DOT14_MAX = 1.99993896484375


def clamp(x, lo, hi):
    return lo if x < lo else hi if x > hi else x


def away(v):
    return int(math.copysign(math.floor(abs(v) + 0.5), v))


def own_fixed(x):
    return away(clamp(x, -32768.0, FIXED_MAX) * 65536.0)


def own_f2dot14(x):
    return (own_fixed(clamp(x, -2.0, F2DOT14_MAX)) + 2) >> 2


def main():
    rng = random.Random(1705)
    values = [0.0, -0.0, 1.5, -1.25, 1.9999999, -0.00000001, 40000.0, -40000.0, 0.5, 3.0,
              -3.0, F2DOT14_MAX, -2.0, FIXED_MAX, -32768.0, 1e-300, -1e300,
              1.5 / 65536, -1.5 / 65536, -2.5 / 65536, 2.5 / 16384, -2.5 / 16384]
    values += [rng.uniform(-3, 3) for _ in range(3000)]
    values += [rng.uniform(-33000, 33000) for _ in range(3000)]
    # Multiples of 1/65536: F2Dot14 through Fixed is then exact.
    values += [rng.randint(-131072, 131071) / 65536 for _ in range(2000)]
    for x in values:
        c = clamp(x, -32768.0, FIXED_MAX)
        print("fixed", x.hex(), floatToFixed(c, 16), own_fixed(x))
        c = clamp(x, -2.0, F2DOT14_MAX)
        exact = int(c * 65536) == c * 65536
        print("f2dot14", x.hex(), floatToFixed(c, 14), own_f2dot14(x), int(exact))
    for v in [0, 1, -1, 0x10000, -0x10000, 0x7FFFFFFF, -0x80000000] + \
            [rng.randint(-0x80000000, 0x7FFFFFFF) for _ in range(500)]:
        print("fixed2double", v, fixedToFloat(v, 16).hex())
    for v in [0, 0x4000, 0xC000, 0x7FFF, 0x8000, 0xFFFF] + \
            [rng.randint(0, 0xFFFF) for _ in range(500)]:
        signed = struct.unpack(">h", struct.pack(">H", v))[0]
        print("f2dot14todouble", v, fixedToFloat(signed, 14).hex())
    texts = ["EBLC", "cmap", "OS/2", "glyf ", "ab", "a", "", "zzzzz", "\x7f\x80\xff~"]
    texts += ["".join(chr(rng.randint(1, 255)) for _ in range(rng.randint(1, 6)))
              for _ in range(300)]
    for t in texts:
        b = t.encode("latin-1")
        print("tag4", b.hex() or "-", struct.unpack(">I", b[:4].ljust(4, b" "))[0])
        print("tag2", b.hex() or "-", struct.unpack(">H", b[:2].ljust(2, b" "))[0])
    for _ in range(300):
        v = rng.randint(0, 0xFFFFFFFF)
        print("tag4text", v, struct.pack(">I", v).hex())


if __name__ == "__main__":
    main()
