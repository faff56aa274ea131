"""Cross-checks a comparison report against fontTools, an independent Type 1
reader, section by section:

- the font-level values (FontBBox and the Private dictionary's BlueValues,
  StdHW, StdVW, StemSnapH, StemSnapV): the first bracketed list after each
  keyword in the decrypted font text, which must be what fontTools parses
  wherever that list is a plain literal;
- the character counts, which characters are compared, which are missing in
  the second font and which only the second font has;
- per character the hint lists (and, with a listing, the hint lines), from
  the charstrings fontTools decompiles, run by a small interpreter written
  from the report format's decoding rules (hint replacement, stem subroutines
  and hint groups included);
- per character without flex or seac the width, the extents, the points,
  their ignore flags in every mode (the curve rule of mode 2 too), the match
  counts and the unmatched points, as exact text.

usage: check_report.py [--self-test] REPORT FIRST_FONT SECOND_FONT MODE [LISTING [NAME ...]]
LISTING is 1 when the report lists hints and points; the NAMEs are the
character names the comparison was limited to.  --self-test checks the
checker: the report must pass and copies with one number changed must not.
Exit status 0 when everything checked agrees; mismatches are printed.
"""
import math
import re
import sys

from fontTools import t1Lib
from fontTools.misc import eexec
from fontTools.pens.basePen import BasePen

KEYWORDS = ('FontBBox', 'BlueValues', 'StdHW', 'StdVW', 'StemSnapH', 'StemSnapV')
POINT_NAMES = {12: '<Start >', 13: '<Anchor>', 14: '<Cntrol>', 15: '<Anchor>'}
HINT_NAMES = {1: 'HorizontalStem', 2: 'VerticalStem'}


class Unsupported(Exception):
    """A charstring this checker does not model (seac, a stack underflow ...)."""


class PointPen(BasePen):
    """Point list as the comparison sees it: 12 start, 13 line end, 14 14 15
    for a curve, and a closing corner when a closed contour ends elsewhere."""

    def __init__(self):
        super().__init__(None)
        self.points = []
        self.start = None

    def _moveTo(self, p):
        self.start = len(self.points)
        self.points.append((12, p))

    def _lineTo(self, p):
        self.points.append((13, p))

    def _curveToOne(self, p1, p2, p3):
        self.points += [(14, p1), (14, p2), (15, p3)]

    def _closePath(self):
        if self.points[-1][1] != self.points[self.start][1]:
            self.points.append((13, self.points[self.start][1]))

    def _endPath(self):
        pass


def round_up(v):
    return math.floor(v + 0.5)


def s16(v):
    """Operands are held as 16 bits."""
    return ((int(v) + 0x8000) & 0xFFFF) - 0x8000


def uses(program, subrs, pred, depth=0):
    """True when the program (or a subroutine it calls) matches pred."""
    if depth > 10:
        return False
    for i, tok in enumerate(program):
        if pred(program, i):
            return True
        if tok == 'callsubr' and i > 0 and isinstance(program[i - 1], int):
            n = program[i - 1]
            if 0 <= n < len(subrs):
                sub = subrs[n]
                sub.decompile()
                if uses(sub.program, subrs, pred, depth + 1):
                    return True
    return False


def flex_or_seac(program, i):
    tok = program[i]
    if tok == 'seac':
        return True
    # Flex starts with "1 callsubr" (othersubr 1 through subroutine 1).
    return tok == 'callsubr' and i > 0 and program[i - 1] == 1 and (i < 2 or program[i - 2] != 1)


def stem_pairs(program):
    """Stem pairs of one subroutine for the hint table: a plain scan that
    pairs the last two numbers read before each hstem and vstem."""
    a = b = 0
    h, v = [], []
    for tok in program:
        if isinstance(tok, str):
            if tok == 'hstem':
                h.append((a, b))
            elif tok == 'vstem':
                v.append((a, b))
        else:
            a, b = b, int(tok)
    return h, v


class HintRun:
    """Hints, hint groups and points of one glyph as the comparison's
    interpreter records them: hint-table mode on, flex recognition off."""

    def __init__(self, program, subrs, table):
        self.subrs, self.table = subrs, table
        self.hints = []              # (type, group, abs, rel)
        self.group = 0
        self.istart, self.iend = {}, {}
        self.points = []             # [type, x, y]
        self.x = self.y = 0
        self.in_contour = 0          # P
        self.start = 0               # S
        self.closed = True
        self.calls = []
        self.run(program)

    def emit(self, t, x, y):
        if self.istart.get(self.group, -1) == -1:
            self.istart[self.group] = len(self.points)
        self.points.append((t, x, y))
        self.in_contour += 1

    def close(self):
        if not self.points:
            raise Unsupported('closepath without a point')
        s, last = self.points[self.start], self.points[-1]
        if (last[1], last[2]) != (s[1], s[2]):
            self.emit(13, s[1], s[2])
        self.in_contour = 0

    def step(self, dx, dy, t):
        self.x, self.y = s16(self.x + dx), s16(self.y + dy)
        self.emit(t, self.x, self.y)

    def run(self, program):
        prog, pos, stack = program, 0, []
        while pos < len(prog):
            tok = prog[pos]
            pos += 1
            if not isinstance(tok, str):
                if len(stack) >= 256:
                    raise Unsupported('operand stack full')
                stack.append(s16(tok))
                continue
            if tok == 'div':
                # Quotients only ever feed hsbw here; exact, like fontTools.
                if len(stack) < 2 or stack[-1] == 0:
                    raise Unsupported('div')
                stack[-2:] = [stack[-2] / stack[-1]]
                continue
            op = stack + [0] * 6
            stack = []
            if tok in ('hstem', 'vstem'):
                self.hints.append((1 if tok == 'hstem' else 2, self.group, op[0], op[1]))
            elif tok in ('rmoveto', 'hmoveto', 'vmoveto'):
                dx, dy = (op[1], op[0]) if tok == 'vmoveto' else (op[0], op[1])
                if not self.closed:
                    if self.in_contour <= 2:
                        if self.points:
                            self.points.pop()
                        self.in_contour = max(0, self.in_contour - 1)
                    else:
                        self.close()
                self.closed = False
                self.start = len(self.points)
                self.step(dx, dy, 12)
            elif tok in ('rlineto', 'hlineto'):
                self.step(op[0], op[1], 13)
            elif tok == 'vlineto':
                self.step(op[1], op[0], 13)
            elif tok == 'rrcurveto':
                self.step(op[0], op[1], 14)
                self.step(op[2], op[3], 14)
                self.step(op[4], op[5], 15)
            elif tok == 'vhcurveto':
                self.step(0, op[0], 14)
                self.step(op[1], op[2], 14)
                self.step(op[3], 0, 15)
            elif tok == 'hvcurveto':
                self.step(op[0], 0, 14)
                self.step(op[1], op[2], 14)
                self.step(0, op[3], 15)
            elif tok == 'closepath':
                self.close()
                self.closed = True
            elif tok == 'hsbw':
                self.points, self.in_contour, self.calls = [], 0, []
                self.istart[self.group] = 0
                self.x, self.y = op[0], 0
            elif tok == 'endchar':
                self.closed = True
                if self.iend.get(self.group, -1) == -1:
                    self.iend[self.group] = len(self.points) - 1
            elif tok == 'callsubr':
                # The first operand names the subroutine, so "n 4 callsubr"
                # runs hint subroutine n itself.
                if 0 <= op[0] < len(self.subrs):
                    if len(self.calls) >= 20:
                        raise Unsupported('subroutines nested too deeply')
                    self.calls.append((prog, pos))
                    sub = self.subrs[op[0]]
                    sub.decompile()
                    prog, pos = sub.program, 0
            elif tok == 'return':
                if not self.calls:
                    raise Unsupported('return without a call')
                prog, pos = self.calls.pop()
            elif tok == 'callothersubr':
                self.iend[self.group] = len(self.points) - 1
                self.group += 1
                if 0 <= op[0] < len(self.table):
                    h, v = self.table[op[0]]
                    self.hints += [(1, self.group, a, b) for a, b in h]
                    self.hints += [(2, self.group, a, b) for a, b in v]
            elif tok == 'seac':
                raise Unsupported('seac')
            elif tok not in ('dotsection', 'vstem3', 'hstem3', 'sbw', 'pop', 'setcurrentpoint'):
                raise Unsupported(tok)

    def sorted_hints(self):
        return sorted({(t, a, r) for t, _, a, r in self.hints})


def raw_text(path):
    """The font's clear text followed by its decrypted eexec part."""
    data, _ = t1Lib.read(path)
    out = b''
    for encrypted, chunk in t1Lib.findEncryptedChunks(data):
        out += eexec.decrypt(chunk, 55665)[0][4:] if encrypted else chunk
    return out


NUMBER = re.compile(rb'[ \t\n\v\f\r]*([+-]?[0-9]+)')


def read_values(raw, keyword, capacity=100):
    """The values of /keyword as the report reads them from the font's text,
    or None when it finds none.  From the first /keyword on, only blanks,
    signs, digits and brackets may stand up to the first byte on which an
    opening and a closing bracket have both been seen; the numbers are read
    from the last opening bracket on, up to the closing one.  What follows
    the closing bracket (a def, or code that computes another value) is
    never looked at."""
    i = raw.find(b'/' + keyword.encode())
    if i < 0:
        return None
    opened = closed = None
    digit = False
    for p in range(i + len(keyword) + 1, len(raw)):
        c = raw[p:p + 1]
        if c in b'[{':
            opened = p
        elif c in b']}':
            closed = p
        elif c.isdigit():
            digit = True
        elif c not in b' +-':
            return None
        if opened is not None and closed is not None:
            break
    if not digit or opened is None:
        return None
    values, at = [], opened + 1
    while True:
        m = NUMBER.match(raw, at)
        if not m:
            return values
        if len(values) >= capacity:
            return None
        # A long number saturates, then only its low 32 bits are kept.
        v = max(-2 ** 63, min(2 ** 63 - 1, int(m.group(1))))
        values.append(((v + 2 ** 31) & 0xFFFFFFFF) - 2 ** 31)
        if closed is None or m.end() >= closed:
            return values
        at = m.end()


def plain_value(raw, keyword):
    """Whether /keyword's bracketed value is a plain literal (followed by a
    def), so that fontTools' evaluated value must be the one written."""
    m = re.search(rb'/' + keyword.encode() + rb'\s*[\[{][^\]}]*[\]}]\s*(\S+)', raw)
    return bool(m) and m.group(1) in (b'def', b'readonly', b'ND', b'|-', b'noaccess')


class Font:
    def __init__(self, path):
        self.path = path
        font = t1Lib.T1Font(path)
        font.parse()
        self.charstrings = font['CharStrings']
        self.subrs = font['Private']['Subrs']
        for s in self.subrs:
            s.decompile()
        self.table = [stem_pairs(s.program) for s in self.subrs]
        self.scale = [v * 1000 for v in font['FontMatrix']]
        self.names = [n for n in self.charstrings.keys() if not n.startswith('.')]
        raw = raw_text(path)
        self.values, self.disagreements = {}, []
        for k in KEYWORDS:
            self.values[k] = read_values(raw, k)
            v = font['FontBBox'] if k == 'FontBBox' else font['Private'].get(k)
            if self.values[k] is not None and plain_value(raw, k) and v is not None and \
                    list(v) != self.values[k]:
                self.disagreements.append('%s of %s: the font text reads %s, fontTools %s' % (
                    k, path, self.values[k], list(v)))

    def hints(self, name):
        cs = self.charstrings[name]
        cs.decompile()
        return HintRun(cs.program, self.subrs, self.table)

    def points(self, name):
        """(width, [(type, x, y)]) through fontTools' own drawing, or None
        for a glyph with flex or seac, which the comparison runs literally."""
        cs = self.charstrings[name]
        cs.decompile()
        if uses(cs.program, self.subrs, flex_or_seac):
            return None
        pen = PointPen()
        cs.draw(pen)
        a, b, c, d, e, f = self.scale
        pts = [(t, round_up(a * x + c * y + e), round_up(b * x + d * y + f))
               for t, (x, y) in pen.points]
        return cs.width, pts


# ---------------------------------------------------------------------------
# Ignore rules of the point comparison.

def nextind(first, last, direction, i):
    if first == last:
        return first
    if direction > 0:
        return first + 1 if i in (first, last) else i + 1
    if i in (first, last):
        return last - 1
    return last if i == first + 1 else i - 1


def joint_degrees(pts, p, first, last):
    """Turning angle at point p (1-based) between the chord arriving from the
    point before and the chord leaving to the point after, both on p's own
    contour."""
    t = lambda k: pts[k - 1][0] if 1 <= k <= len(pts) else None
    xy = lambda k: (pts[k - 1][1], pts[k - 1][2])
    px, py = xy(p)
    ax, ay = xy(p - 1)
    din = (px - ax, py - ay)
    if din == (0, 0) and t(p - 1) == 14 and t(p - 2) == 14:
        ax, ay = xy(p - 2)
        din = (px - ax, py - ay)
    # At a closing point the contour's second point gives the leaving
    # direction, never the next contour's start.
    n1, n2 = (p + 1, p + 2) if p < last else (first + 1, first + 2)
    bx, by = xy(n1)
    dout = (bx - px, by - py)
    if dout == (0, 0) and t(n1) == 14 and t(n2) == 14:
        bx, by = xy(n2)
        dout = (bx - px, by - py)
    if din == (0, 0) or dout == (0, 0):
        angle = 3.1415925
    else:
        cross = din[0] * dout[1] - dout[0] * din[1]
        dot = din[1] * dout[1] + din[0] * dout[0]
        angle = abs(math.atan2(cross, dot))
    return angle * 180 / 3.1415


def ignore_flags(pts, mode):
    if mode == 1:
        return [1 if t == 14 else 0 for t, _, _ in pts]
    if mode != 2:
        return [0] * len(pts)
    flags = [0] * len(pts)
    starts = [i + 1 for i, (t, _, _) in enumerate(pts) if t == 12]
    if len(pts) == 1:
        starts = [1]
    for k, first in enumerate(starts):
        last = starts[k + 1] - 1 if k + 1 < len(starts) else len(pts)
        for p in range(first, last + 1):
            t, x, y = pts[p - 1]
            if t == 14:
                flags[p - 1] = 1
                continue
            if t not in (13, 15):
                continue
            nx, pv = nextind(first, last, 1, p), nextind(first, last, -1, p)
            if pts[nx - 1][0] != 14 or pts[pv - 1][0] != 14:
                continue
            if (x == pts[pv - 1][1] and x == pts[nx - 1][1]) or \
               (y == pts[pv - 1][2] and y == pts[nx - 1][2]):
                continue
            if joint_degrees(pts, p, first, last) < 10:
                flags[p - 1] = 1
    return flags


def found_flags(a, ia, b, ib):
    keys = {(min(t, 28 - t), x, y) for (t, x, y), i in zip(b, ib) if not i}
    return [1 if not i and (min(t, 28 - t), x, y) in keys else 0 for (t, x, y), i in zip(a, ia)]


# ---------------------------------------------------------------------------
# Expected report text.

def font_values_text(fa, fb, mode):
    s = ''
    for k in KEYWORDS:
        s += 'Comparing %s ......' % k
        va, vb = fa.values[k], fb.values[k]
        if va is None:
            s += 'Cannot find correct values for %s in first font.\n' % k
        elif vb is None:
            s += 'Cannot find correct values for %s in second font.\n' % k
        elif va == vb:
            s += ' identical.\n'
        elif mode == 3:
            s += ' different. \n'
        else:
            s += ' different: \n'
            s += ''.join('%s first font %d\n' % (k, v) for v in va)
            s += ''.join('%s second font %d\n' % (k, v) for v in vb)
    return s


def hint_listing_text(run, which):
    hints = run.sorted_hints()
    return ''.join(' t1 %s: hinttype %d hintabs %d hintrel %d istart %d iend %d\n' % (
        which, t, a, r, run.istart.get(j, -1), run.iend.get(j, -1))
        for j, (t, a, r) in enumerate(hints))


def hints_text(ha, hb, name, pa, pb, mode):
    fa = [h in hb for h in ha]
    fb = [h in ha for h in hb]
    s = '    Comparing Hints ......'
    if sum(fa) == len(ha) == len(hb):
        return s + ' identical.\n'
    s += '\n        Differences in hints:\n'
    s += '        found %d of %d hints of char %s from %s in %s\n' % (sum(fa), len(ha), name, pa, pb)
    if mode != 3 and sum(fa) != len(ha):
        s += '        Hints unique in %s from %s\n' % (name, pa)
        s += ''.join('        %d type %s AbsVal %d thickness %d \n' % (l, HINT_NAMES[t], a, r)
                     for l, ((t, a, r), f) in enumerate(zip(ha, fa)) if not f)
    s += '        found %d of %d hints of char %s from %s in %s\n' % (sum(fb), len(hb), name, pb, pa)
    if mode != 3 and sum(fb) != len(hb):
        s += '        Hints unique in %s from %s\n' % (name, pb)
        s += ''.join('        %d type %s AbsVal %d Thickness %d \n' % (l, HINT_NAMES[t], a, r)
                     for l, ((t, a, r), f) in enumerate(zip(hb, fb)) if not f)
    return s


def extents(p):
    # An empty glyph has the extents 0 0 0 0.
    if not p:
        return 0, 0, 0, 0
    return (min(x for _, x, _ in p), max(x for _, x, _ in p),
            min(y for _, _, y in p), max(y for _, _, y in p))


def metrics_text(wa, pa, wb, pb, mode):
    wa, wb = round_up(wa), round_up(wb)
    ea, eb = extents(pa), extents(pb)
    s = '    Comparing Metrics ......'
    if wa == wb and ea == eb:
        return s + ' identical.\n'
    if mode == 3:
        return s + 'different.\n'
    s += '\n'
    if wa != wb:
        s += '        TotalWidth %d / %d\n' % (wa, wb)
    if ea[1] - ea[0] != eb[1] - eb[0]:
        s += '        Width %d / %d\n' % (ea[1] - ea[0], eb[1] - eb[0])
    if ea != eb:
        s += '        Xmin: %d %d Xmax %d %d Ymin %d %d Ymax %d %d\n' % (
            ea[0], eb[0], ea[1], eb[1], ea[2], eb[2], ea[3], eb[3])
    return s


def point_lines(pts, flags=None):
    if flags is None:
        return ''.join('        %5d type %s x %5d y %5d \n' % (j, POINT_NAMES[t], x, y)
                       for j, (t, x, y) in enumerate(pts))
    return ''.join('        %5d type %s x %5d y %5d ignore %d\n' % (j, POINT_NAMES[t], x, y, i)
                   for j, ((t, x, y), i) in enumerate(zip(pts, flags)))


def points_text(pa, pb, name, fa_path, fb_path, mode, listing):
    ia, ib = ignore_flags(pa, mode), ignore_flags(pb, mode)
    s = ''
    if listing:
        s += '    Listing Digitizations first char...... \n' + point_lines(pa)
        s += '    Listing Digitizations second char...... \n' + point_lines(pb)
        s += '    End of Listing Digitizations\n'
    s += '    Comparing Digitizations...... '
    if listing:
        s += '\nListing of Digitizations first char...... \n' + point_lines(pa, ia)
        s += '\nListing of Digitizations second char...... \n' + point_lines(pb, ib)
        s += '    End of Listing remaining Digitizations\n'
    fa, fb = found_flags(pa, ia, pb, ib), found_flags(pb, ib, pa, ia)
    digs_a, digs_b = ia.count(0), ib.count(0)
    if sum(fa) == digs_a == digs_b:
        return s + ' identical.\n'
    s += '\n'
    for pts, ign, fnd, digs, p1, p2 in ((pa, ia, fa, digs_a, fa_path, fb_path),
                                        (pb, ib, fb, digs_b, fb_path, fa_path)):
        s += '        found %d of %d digs to be checked (total: %d) of char %s from %s in %s\n' % (
            sum(fnd), digs, len(pts), name, p1, p2)
        if sum(fnd) != digs and mode != 3:
            s += '        Digs unique in %s from %s\n' % (name, p1)
            s += ''.join('        DigNum %5d type %s x %5d y %5d \n' % (j, POINT_NAMES[t], x, y)
                         for j, ((t, x, y), i, f) in enumerate(zip(pts, ign, fnd)) if not i and not f)
    return s


# ---------------------------------------------------------------------------

def check(text, fa, fb, mode, listing, names):
    errors = fa.disagreements + [d for d in fb.disagreements if d not in fa.disagreements]
    counts = {'glyphs': 0, 'points': 0}

    def expect(what, want, got):
        if want == got:
            return
        if isinstance(want, str):
            # Name the first differing line; the whole text would drown it.
            wl, gl = want.split('\n'), got.split('\n')
            k = next((i for i, (x, y) in enumerate(zip(wl, gl)) if x != y), min(len(wl), len(gl)))
            what, want, got = '%s, line %d' % (what, k + 1), wl[k] if k < len(wl) else None, \
                gl[k] if k < len(gl) else None
        errors.append('%s:\n  expected %r\n  report   %r' % (what, want, got))

    for which, path in (('first', fa.path), ('second', fb.path)):
        if '%s ("%s" font) \n' % (path, which) not in text:
            errors.append('header lacks the %s font %s' % (which, path))
    rule = '\n' + '-' * 54 + '\n\n'
    start = text.find(rule, text.find('Comparing:'))
    chars = text.find('\nChecking characters ......\n', start)
    if start < 0 or chars < 0:
        return ['report has no font-level section or no character section'], counts
    head = font_values_text(fa, fb, mode)
    head += '\nNumber of characters: \n%d chars in first font \n%d chars in second font\n' % (
        len(fa.names), len(fb.names))
    expect('font-level values and character counts', head, text[start + len(rule):chars])

    end = '\nEnd of report. \n'
    if not text.endswith(end):
        errors.append('report does not end with the end line')
    body = text[chars + len('\nChecking characters ......\n'):len(text) - len(end)]
    blocks = body.split('\n\nProcessing character ')
    trailer_at = blocks[-1].find('Character only in second font')
    trailer = blocks[-1][trailer_at:] if trailer_at >= 0 else ''
    if trailer_at >= 0:
        blocks[-1] = blocks[-1][:trailer_at]
    expect('text before the first character', '', blocks[0])
    blocks = blocks[1:]

    wanted = [(c, n) for c, n in enumerate(fa.names) if not names or n in names]
    got = [re.match(r'(-?\d+),  CharacterName "(.*)"\n', b) for b in blocks]
    got = [(int(m.group(1)), m.group(2)) if m else None for m in got]
    expect('compared characters', wanted, got)
    second = set(fb.names)
    only = '' if names else ''.join(
        'Character only in second font, not compared : %s\n' % n for n in fb.names if n not in set(fa.names))
    expect('characters only in the second font', only, trailer)

    for (c, name), block in zip(wanted, blocks):
        line = '%d,  CharacterName "%s"\n' % (c, name)
        if name not in second:
            expect(name, line + 'Could not find char "%s" in second font.\n' % name, block)
            continue
        try:
            ra, rb = fa.hints(name), fb.hints(name)
        except Unsupported as e:
            errors.append('%s: not checked (%s)' % (name, e))
            continue
        ha, hb = ra.sorted_hints(), rb.sorted_hints()
        hint_list = hint_listing_text(ra, 'first') + hint_listing_text(rb, 'second') if listing else ''
        hints = hints_text(ha, hb, name, fa.path, fb.path, mode)
        ga, gb = fa.points(name), fb.points(name)
        counts['glyphs'] += 1
        if ga is None or gb is None:
            # Flex, which the comparison runs literally: the hint sections
            # only (group bounds aside).
            if listing:
                strip = lambda s: re.findall(r' t1 \w+: hinttype -?\d+ hintabs -?\d+ hintrel -?\d+', s)
                expect(name + ' hint listing', strip(hint_list), strip(block))
            expect(name + ' hints', hints, block[block.find('    Comparing Hints ......'):])
            continue
        (wa, pa), (wb, pb) = ga, gb
        for run, pts, which in ((ra, pa, 'first'), (rb, pb, 'second')):
            if [tuple(p) for p in run.points] != pts and fa.scale == fb.scale == [1, 0, 0, 1, 0, 0]:
                errors.append('%s: the hint run and fontTools draw different %s outlines' % (name, which))
        counts['points'] += 1
        want = (line + hint_list + metrics_text(wa, pa, wb, pb, mode) +
                points_text(pa, pb, name, fa.path, fb.path, mode, listing) + hints)
        expect(name, want, block)
    return errors, counts


# Faults the check must catch.  A number fault changes the first number that
# the pattern's group matches (the curve rule flips an ignore flag); a text
# fault replaces the pattern's first match.  They need a mode-2 report with a
# listing of characters that have horizontal and vertical stems, differing
# font values and differing metrics.
TAMPERS = (
    ('font bounding box', r'FontBBox second font (-?\d+)'),
    ('blue value', r'BlueValues first font (-?\d+)'),
    ('stem snap value', r'StemSnapV second font (-?\d+)'),
    ('character count', r'(\d+) chars in second font'),
    ('character index', r'Processing character (\d+)'),
    ('hint position', r'VerticalStem AbsVal (-?\d+) thickness'),
    ('hint thickness', r'HorizontalStem AbsVal -?\d+ Thickness (-?\d+)'),
    ('hint number', r'\n        (\d+) type VerticalStem'),
    ('hints found', r'found (\d+) of \d+ hints'),
    ('hint count', r'found \d+ of (\d+) hints'),
    ('listed hint', r'hinttype 2 hintabs (-?\d+)'),
    ('hint group end', r'istart 0 iend (\d+)'),
    ('curve rule', r'type <Anchor> x +-?\d+ y +-?\d+ ignore (1)'),
    ('points checked', r'found \d+ of (\d+) digs'),
    ('width', r'Width -?\d+ / (-?\d+)'),
    ('extent', r'Ymax -?\d+ (-?\d+)'),
    ('listed point', r'Listing Digitizations second char\.+ \n +\d+ type <Start > x +(-?\d+)'),
    ('unmatched point', r'DigNum +\d+ type <\w+ ?> x +-?\d+ y +(-?\d+)'),
)
TEXT_TAMPERS = (
    # A list cut short, and a list taken for unreadable: what a reader that
    # looked past the closing bracket (into the code that follows it in some
    # fonts) would write.
    ('value list cut short', r'StemSnapH first font -?\d+\n(?=StemSnapH second)', ''),
    ('value list unreadable', r'Comparing StemSnapH \.+ different: \n(StemSnapH .*\n)*',
     'Comparing StemSnapH ......Cannot find correct values for StemSnapH in first font.\n'),
    ('glyph left out', r'\n\nProcessing character [^\n]*\n(?:(?!\n\nProcessing)[\s\S])*', ''),
)


def self_test(text, fa, fb, mode, listing, names):
    """Errors unless the report passes and every tampered copy fails."""
    errors, _ = check(text, fa, fb, mode, listing, names)
    if errors:
        return ['the untouched report fails'] + errors
    for what, pattern in TAMPERS:
        m = re.search(pattern, text)
        if not m:
            errors.append('%s: nothing to tamper with in this report' % what)
            continue
        v = int(m.group(1))
        bad = text[:m.start(1)] + str(1 - v if what == 'curve rule' else v + 1) + text[m.end(1):]
        if not check(bad, fa, fb, mode, listing, names)[0]:
            errors.append('%s: a tampered line passes: %r' % (what, m.group(0)))
    for what, pattern, replacement in TEXT_TAMPERS:
        m = re.search(pattern, text)
        if not m or m.group(0) == replacement:
            errors.append('%s: nothing to tamper with in this report' % what)
            continue
        bad = text[:m.start()] + replacement + text[m.end():]
        if not check(bad, fa, fb, mode, listing, names)[0]:
            errors.append('%s: a tampered section passes: %r' % (what, m.group(0)[:80]))
    return errors


def main(argv):
    test = len(argv) > 1 and argv[1] == '--self-test'
    if test:
        argv = argv[1:]
    if len(argv) < 5:
        print(__doc__)
        return 2
    report, first, second, mode = argv[1], argv[2], argv[3], int(argv[4])
    listing = len(argv) > 5 and argv[5] == '1'
    names = set(argv[6:])
    if mode not in (1, 2, 3):
        mode = 0
    text = open(report, encoding='latin-1').read()
    fa, fb = Font(first), Font(second)
    if test:
        errors = self_test(text, fa, fb, mode, listing, names)
        for e in errors[:40]:
            print(e)
        print('%d tampered copies, %d not caught' % (len(TAMPERS) + len(TEXT_TAMPERS), len(errors)))
        return 1 if errors else 0
    errors, counts = check(text, fa, fb, mode, listing, names)
    for e in errors[:40]:
        print(e)
    print('checked %d characters (%d with their points), %d mismatches' % (
        counts['glyphs'], counts['points'], len(errors)))
    return 1 if errors or counts['glyphs'] == 0 else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
