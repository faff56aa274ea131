#!/usr/bin/python3
"""Seeds of the type1_private target in decrypted form (see t1_encrypt.h): a
byte that chooses the packing, then the font with its eexec part and every
charstring in clear.  Small subsets of Latin Modern keep a few glyphs (one
with flex, one with hint replacement and one accented composite where the
font has them) and the subroutines they reach; the subroutines keep their
numbers.  Beside them, small fonts built here: one with the same features
written as other font tools write them (hint replacement in the glyph, the
tokens -| |- |, other spacing) in the three packings, and a few whose
charstrings sit at the interpreter's limits.

    fuzz/make_type1_seeds.py [output directory]
"""
import glob
import os
import re
import sys

from fontTools.encodings.StandardEncoding import StandardEncoding
from fontTools.misc import eexec

LATIN_MODERN = "/usr/share/texmf/fonts/type1/public/lm"
TRAILER = b"0" * 64 + b"\n"

# (directory, file-name ending, packing of the seed, glyphs always kept)
FONTS = [
    (LATIN_MODERN, "lmr10.pfb", b"B", ["A", "a", "g", "one"]),
    (LATIN_MODERN, "lmbx10.pfb", b"A", ["O", "e", "k", "period"]),
    (LATIN_MODERN, "lmri10.pfb", b"R", ["H", "f", "s"]),
]


def find(directory, ending):
    hits = sorted(p for p in glob.glob(os.path.join(directory, "**", "*"), recursive=True)
                  if p.endswith(ending))
    if not hits:
        sys.exit("no font ending in %s under %s" % (ending, directory))
    return hits[0]


def split_font(data):
    """Clear text (up to eexec), encrypted part and trailer of a PFB or of a
    font with a binary or hexadecimal eexec part."""
    if data[0] == 0x80:
        segments, i = [], 0
        while i + 6 <= len(data) and data[i] == 0x80 and data[i + 1] in (1, 2):
            n = int.from_bytes(data[i + 2:i + 6], "little")
            segments.append(data[i + 6:i + 6 + n])
            i += 6 + n
        return segments[0], segments[1]
    k = data.index(b"eexec") + 5
    clear, rest = data[:k], data[k:].lstrip(b"\r\n")
    end = rest.rindex(b"cleartomark")
    while end > 0 and rest[end - 1:end] in b"0\r\n \t":
        end -= 1
    body = rest[:end]
    if re.fullmatch(rb"[0-9a-fA-F\s]+", body[:64]):
        body = bytes.fromhex(body.decode("ascii"))
    return clear, body


def charstring_decrypt(data, len_iv):
    return data if len_iv < 0 else eexec.decrypt(data, 4330)[0]


def operators(program, len_iv):
    """(operator, operands) of one charstring, the stack emulated so far as
    finding subroutine numbers needs: callothersubr hands its arguments to
    pop, as the hint-replacement and flex calls use them."""
    code = program[max(len_iv, 0):]
    stack, ps, i = [], [], 0
    while i < len(code):
        v = code[i]
        if v >= 32:
            if v <= 246:
                stack.append(v - 139)
                i += 1
            elif v <= 250:
                stack.append((v - 247) * 256 + code[i + 1] + 108)
                i += 2
            elif v <= 254:
                stack.append(-(v - 251) * 256 - code[i + 1] - 108)
                i += 2
            else:
                stack.append(int.from_bytes(code[i + 1:i + 5], "big", signed=True))
                i += 5
            continue
        op = v if v != 12 else 1200 + code[i + 1]
        i += 1 if v != 12 else 2
        yield op, list(stack)
        if op == 1216 and len(stack) >= 2:  # callothersubr
            count = stack[-2]
            ps = stack[-2 - count:-2][::-1] if 0 <= count <= len(stack) - 2 else []
            stack = []
        elif op == 1217:  # pop
            stack.append(ps.pop() if ps else 0)
        elif op == 10 and stack:  # callsubr
            stack.pop()
        elif op != 11:
            stack = []


def parse_private(text):
    """Head, subroutines {number: entry}, middle, glyphs [(name, entry)], tail."""
    entry = rb"(\d+) (RD|-\|) "
    s = text.index(b"/Subrs")
    head = text[:s]
    pos = text.index(b"\n", s) + 1
    subrs = {}
    while True:
        m = re.compile(rb"dup (\d+) " + entry).match(text, pos)
        if not m:
            break
        start, n = m.end(), int(m.group(2))
        stop = text.index(b"\n", start + n) + 1
        subrs[int(m.group(1))] = (text[pos:start], text[start:start + n], text[start + n:stop])
        pos = stop
    c = text.index(b"/CharStrings", pos)
    middle = text[pos:c]
    pos = text.index(b"begin", c) + 5
    glyphs_line = text[c:pos]
    glyphs = []
    while True:
        m = re.compile(rb"\s*/(\S+) " + entry).match(text, pos)
        if not m:
            break
        start, n = m.end(), int(m.group(2))
        stop = start + n
        while text[stop:stop + 1] != b"\n":
            stop += 1
        glyphs.append((m.group(1).decode("latin-1"), (text[pos:start], text[start:start + n],
                                                       text[start + n:stop])))
        pos = stop
    return head, subrs, middle, glyphs_line, glyphs, text[pos:]


def without_credits(text):
    """A seed names what it is cut from, not who made it: its comments go
    (but the header line the format asks for) and its notice gives way to
    one plain line."""
    text = re.sub(rb"(?m)^%(?!!)[^\n]*\n", b"", text)
    m = re.search(rb"/Notice\s*\(", text)
    if not m:
        return text
    depth, i = 1, m.end()
    while i < len(text) and depth:
        depth += {ord("("): 1, ord(")"): -1}.get(text[i], 0)
        i += 2 if text[i] == ord("\\") else 1
    return text[:m.start()] + b"/Notice(A subset of Latin Modern for tests)" + text[i:]


def subset(path, packing, keep, name):
    clear, encrypted = split_font(open(path, "rb").read())
    plain = eexec.decrypt(encrypted, 55665)[0]
    lead, text = plain[:4], plain[4:]
    text = text[:text.index(b"closefile") + 9] + b"\n"
    m = re.search(rb"/lenIV\s+(-?\d+)", text)
    len_iv = int(m.group(1)) if m else 4
    head, subrs, middle, glyphs_line, glyphs, tail = parse_private(text)
    clear_cs = {k: charstring_decrypt(e[1], len_iv) for k, e in subrs.items()}
    by_name = dict(glyphs)
    programs = {g: charstring_decrypt(e[1], len_iv) for g, e in glyphs}

    def uses(program, test):
        return any(test(op, args) for op, args in operators(program, len_iv))

    kinds = [
        lambda op, a: op == 1216 and a[-1:] == [1],  # flex starts
        lambda op, a: op == 1216 and a[-1:] == [3],  # hint replacement
        lambda op, a: op == 1206,  # seac
    ]
    chosen = [g for g in [".notdef"] + keep if g in by_name]
    for kind in kinds:
        for g in sorted(programs):
            if g not in chosen and (uses(programs[g], kind) or any(
                    uses(clear_cs[s], kind) for s in reached(programs[g], clear_cs, len_iv))):
                chosen.append(g)
                break
    for g in list(chosen):
        for op, args in operators(programs[g], len_iv):
            if op == 1206 and len(args) >= 2:
                for code in args[-2:]:
                    base = StandardEncoding[code] if 0 <= code < 256 else ""
                    if base in by_name and base not in chosen:
                        chosen.append(base)

    needed = {k for k in range(4) if k in subrs}
    for g in chosen:
        needed |= reached(programs[g], clear_cs, len_iv)
    count = max(needed) + 1
    out = head + b"/Subrs %d array\n" % count
    for k in sorted(needed):
        before, _, after = subrs[k]
        out += before + clear_cs[k] + after
    out += middle
    out += re.sub(rb"/CharStrings \d+", b"/CharStrings %d" % len(chosen), glyphs_line)
    for g in [g for g, _ in glyphs if g in chosen]:
        before, _, after = by_name[g]
        out += before + programs[g] + after
    out += tail

    font_name = re.search(rb"/FontName\s*/(\S+)", clear).group(1)
    clear = clear.replace(font_name, name.encode("ascii")).rstrip(b"\r\n") + b"\n"
    # The private part is text up to its subroutines, charstring bytes after.
    cut = out.index(b"/Subrs")
    clear, out = without_credits(clear), without_credits(out[:cut]) + out[cut:]
    # The reader takes no encoding from the font: a vector of its own is
    # only text for the fuzzer to spend its mutations on.
    clear = re.sub(rb"/Encoding 256 array.*?readonly def", b"/Encoding StandardEncoding def",
                   clear, flags=re.S)
    return packing + clear + lead + out + TRAILER * 8 + b"cleartomark\n"


def reached(program, subrs, len_iv, seen=None):
    """Numbers of the subroutines a charstring reaches, directly or not."""
    seen = set() if seen is None else seen
    for op, args in operators(program, len_iv):
        if op == 10 and args and args[-1] in subrs and args[-1] not in seen:
            seen.add(args[-1])
            reached(subrs[args[-1]], subrs, len_iv, seen)
    return seen


# Operators of the built seeds by name; numbers stand for themselves.
OPERATORS = {"hstem": [1], "vstem": [3], "rlineto": [5], "rrcurveto": [8], "closepath": [9],
             "callsubr": [10], "return": [11], "hsbw": [13], "endchar": [14], "rmoveto": [21],
             "vhcurveto": [30], "hvcurveto": [31], "seac": [12, 6],
             "callothersubr": [12, 16], "pop": [12, 17], "div": [12, 12],
             "setcurrentpoint": [12, 33]}


def program(*items):
    """Charstring in clear, its four lead bytes first."""
    out = bytearray(4)
    for item in items:
        if isinstance(item, str):
            out += bytes(OPERATORS[item])
        elif -107 <= item <= 107:
            out.append(item + 139)
        elif 108 <= item <= 1131:
            out += bytes([247 + (item - 108) // 256, (item - 108) % 256])
        elif -1131 <= item <= -108:
            out += bytes([251 + (-item - 108) // 256, (-item - 108) % 256])
        else:
            out += b"\xff" + item.to_bytes(4, "big", signed=True)
    return bytes(out)


# Names of the reading, definition and storing procedures, the text between
# a charstring and the name that ends it, and the blank around a procedure.
PLAIN_TOKENS = (b"RD", b"ND", b"NP", b" ", b"")
OTHER_TOKENS = (b"-|", b"|-", b"|", b"", b" ")


def built_font(name, subrs, glyphs, packing=b"R", tokens=PLAIN_TOKENS, private=b""):
    """A font of the given packing from charstring programs in clear."""
    rd, nd, np, gap, blank = tokens
    clear = (b"%!FontType1-1.0: " + name + b" 001.000\n12 dict begin\n/FontName /" + name +
             b" def\n/FontType 1 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
             b"/FontBBox {0 -250 1000 750} readonly def\n/Encoding StandardEncoding def\n"
             b"currentdict end\ncurrentfile eexec\n")
    text = (b"\0\0\0\0dup /Private 8 dict dup begin\n"
            b"/%s%s{string currentfile exch readstring pop}%sexecuteonly def\n"
            b"/%s%s{noaccess def}%sexecuteonly def\n/%s%s{noaccess put}%sexecuteonly def\n"
            % (rd, blank, blank, nd, blank, blank, np, blank, blank) + private)
    text += b"/Subrs %d array\n" % len(subrs)
    for k, cs in enumerate(subrs):
        text += b"dup %d %d %s " % (k, len(cs), rd) + cs + gap + np + b"\n"
    text += nd + b"\n2 index /CharStrings %d dict dup begin\n" % len(glyphs)
    for glyph, cs in glyphs:
        text += b"/" + glyph.encode("ascii") + b" %d %s " % (len(cs), rd) + cs + gap + nd + b"\n"
    text += (b"end\nend\nreadonly put\nnoaccess put\ndup/FontName get exch definefont pop\n"
             b"mark currentfile closefile\n")
    return packing + clear + text + TRAILER * 8 + b"cleartomark\n"


SQUARE = (0, 0, "rmoveto", 100, 0, "rlineto", 0, 100, "rlineto", "closepath", "endchar")
# Subroutines 0-3 as fonts have them (flex and hint replacement).
STANDARD_SUBRS = [program(3, 0, "callothersubr", "pop", "pop", "setcurrentpoint", "return"),
                  program(0, 1, "callothersubr", "return"),
                  program(0, 2, "callothersubr", "return"),
                  program(3, 1, 3, "callothersubr", "pop", "callsubr", "return")]


def composite_seeds():
    """One small font in the three packings: a glyph with a hole, one with
    curves whose hints are replaced in the glyph itself, one with flex, an
    accent and the seac composite of the two.  Each packing puts the glyphs
    in another order, so that each meets the target's four ways of decoding
    (flex on or off, with or without the hint table, by glyph index)."""
    subrs = STANDARD_SUBRS + [program(0, 30, "hstem", 670, 30, "hstem", "return"),
                              program(40, 80, "vstem", 380, 80, "vstem", "return"),
                              program(20, 40, "hstem", 460, 40, "hstem", "return")]
    glyphs = {
        "A": program(20, 640, "hsbw", 0, 50, "hstem", 20, 60, "vstem", 0, 0, "rmoveto",
                     300, 700, "rlineto", 300, -700, "rlineto", -100, 0, "rlineto",
                     -50, 150, "rlineto", -300, 0, "rlineto", -50, -150, "rlineto",
                     "closepath", 200, 250, "rmoveto", 200, 0, "rlineto", -100, 300, "rlineto",
                     "closepath", "endchar"),
        "acute": program(50, 300, "hsbw", 6, 1, 3, "callothersubr", "pop", "callsubr",
                         0, 560, "rmoveto", 100, 120, "rlineto",
                         40, 0, "rlineto", -100, -120, "rlineto", "closepath", "endchar"),
        "Aacute": program(20, 640, "hsbw", 0, 170, 140, 65, 194, "seac"),
        "o": program(30, 560, "hsbw", 4, 1, 3, "callothersubr", "pop", "callsubr",
                     250, 0, "rmoveto", 138, 0, 112, 112, 0, 138, "rrcurveto",
                     0, 138, -112, 112, -138, 0, "rrcurveto", -138, 0, -112, -112, "hvcurveto",
                     "closepath", 5, 1, 3, "callothersubr", "pop", "callsubr",
                     0, 60, "rmoveto", -80, 0, -60, 80, 0, 110, "rrcurveto",
                     0, 110, 60, 80, 80, 0, "rrcurveto", 80, 60, -80, -110, "vhcurveto",
                     "closepath", "endchar"),
        "r": program(30, 400, "hsbw", 0, 0, "rmoveto", 100, 0, "rlineto", 0, 300, "rlineto",
                     1, "callsubr", 40, 60, "rmoveto", 2, "callsubr", 20, 30, "rmoveto",
                     2, "callsubr", 40, 10, "rmoveto", 2, "callsubr", 40, 0, "rmoveto",
                     2, "callsubr", 40, -10, "rmoveto", 2, "callsubr", 20, -30, "rmoveto",
                     2, "callsubr", 40, -60, "rmoveto", 2, "callsubr", 50, 300, 300, 0,
                     "callsubr", 0, -300, "rlineto", "closepath", "endchar"),
        "space": program(0, 250, "hsbw", "endchar"),
    }
    names = list(glyphs)
    seeds = {}
    for turn, (packing, ending, tokens) in enumerate(
            [(b"B", "pfb", PLAIN_TOKENS), (b"A", "pfa", OTHER_TOKENS), (b"R", "raw", OTHER_TOKENS)]):
        order = names[2 * turn:] + names[:2 * turn]
        seeds["composite." + ending] = built_font(
            b"GlintComposite", subrs, [(g, glyphs[g]) for g in order], packing, tokens,
            b"/BlueValues [-20 0 460 480 700 720] def\n/StdHW [30] def\n/StdVW [80] def\n")
    return seeds


def boundary_seeds():
    """Fonts whose charstrings sit at a limit of the interpreter, so that one
    mutated byte crosses it: a full operand stack, the counter-control
    othersubrs 12 and 13 with as many arguments as the stack holds below
    their count, and one stem more than the fuzz target's hint arrays hold.
    The glyphs of the counter-control font that use them are decoded without
    the hint table (the target's glyphs 0, 1, 4, 5; the reader stores no
    .notdef)."""
    full = list(range(1, 256)) + [1]
    counters = STANDARD_SUBRS + [program(9, 8, 2, 12, "callothersubr", "return")]
    # Odd argument counts: their byte is even, so one flipped bit adds one.
    odd = [7, 1, 12, "callothersubr", 4, 5, 6, 3, 13, "callothersubr",
           1, 2, 3, 4, 5, 5, 12, "callothersubr"] * 8
    counter_glyphs = [
        ("a", program(0, 500, "hsbw", *odd, 5, 6, 2, 13, "callothersubr", *SQUARE)),
        ("b", program(0, 500, "hsbw", 4, "callsubr", *odd, 5, 1, 13, "callothersubr",
                      *SQUARE)),
        ("c", program(0, 500, "hsbw", 4, 1, 3, "callothersubr", "pop", "callsubr", *SQUARE)),
        ("d", program(0, 500, "hsbw", *SQUARE)),
        ("e", program(0, 500, "hsbw", *range(1, 255), 254, 13, "callothersubr", 4, "callsubr",
                      *SQUARE)),
        ("f", program(0, 500, "hsbw", *range(1, 254), 253, 12, "callothersubr", *SQUARE)),
    ]
    stems = [v for i in range(1001) for v in (i, 10, "hstem")]
    return {
        "operand_stack_full.raw": built_font(
            b"GlintStack", STANDARD_SUBRS,
            [("a", program(0, 500, "hsbw", *full, "endchar")),
             ("b", program(0, 500, "hsbw", *full[:-1], 4, "div", 0, "rmoveto", "endchar"))]),
        "counter_control_arguments.raw": built_font(b"GlintCounters", counters, counter_glyphs),
        "stems_past_capacity.raw": built_font(
            b"GlintStems", STANDARD_SUBRS,
            [("a", program(0, 500, "hsbw", *stems, *SQUARE))]),
    }


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "corpus", "type1_private")
    os.makedirs(out, exist_ok=True)
    for name, seed in {**composite_seeds(), **boundary_seeds()}.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(seed)
        print(name, len(seed))
    for i, (directory, ending, packing, keep) in enumerate(FONTS):
        path = find(directory, ending)
        stem = os.path.splitext(ending)[0].lower().lstrip("-")
        seed = subset(path, packing, keep, "GlintSeed%d" % (i + 1))
        name = "%s.%s" % (stem, {b"B": "pfb", b"A": "pfa"}.get(packing, "raw"))
        with open(os.path.join(out, name), "wb") as f:
            f.write(seed)
        print(name, len(seed))


if __name__ == "__main__":
    main()
