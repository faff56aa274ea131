"""Cross-checks a comparison report against fontTools, an independent Type 1
decoder: for every compared glyph that uses neither flex nor seac, the width,
the extents and the point-matching counts of modes 0, 1 and 3 must agree.

usage: check_report.py REPORT FIRST_FONT SECOND_FONT MODE
Exit status 0 when everything checked agrees; mismatches are printed.
"""
import math
import re
import sys

from fontTools.pens.basePen import BasePen
from fontTools.t1Lib import T1Font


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


class Glyphs:
    def __init__(self, path):
        font = T1Font(path)
        font.parse()
        self.charstrings = font['CharStrings']
        self.subrs = font['Private']['Subrs']
        m = font['FontMatrix']
        self.scale = [v * 1000 for v in m]

    def get(self, name):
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


def matched(a, b, ignore):
    keys = set()
    for t, x, y in b:
        if not ignore(t):
            keys.add((min(t, 28 - t), x, y))
    found = sum(1 for t, x, y in a if not ignore(t) and (min(t, 28 - t), x, y) in keys)
    digs = sum(1 for t, _, _ in a if not ignore(t))
    return found, digs


def main():
    report, first, second, mode = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    ignore = (lambda t: t == 14) if mode == 1 else (lambda t: False)
    fa, fb = Glyphs(first), Glyphs(second)
    text = open(report, encoding='latin-1').read()
    blocks = text.split('\n\nProcessing character ')[1:]
    errors, checked = [], 0
    found_re = re.compile(r'found (-?\d+) of (-?\d+) digs to be checked \(total: (-?\d+)\) of char')
    for block in blocks:
        name = re.match(r'\d+,  CharacterName "(.*)"\n', block).group(1)
        if 'Could not find char' in block or '+++' in block:
            continue
        ga, gb = fa.get(name), fb.get(name)
        if ga is None or gb is None:
            continue
        checked += 1
        (wa, pa), (wb, pb) = ga, gb
        # An empty glyph has the extents 0 0 0 0.
        ext = lambda p: (min(x for _, x, _ in p), max(x for _, x, _ in p),
                         min(y for _, _, y in p), max(y for _, _, y in p)) if p else (0, 0, 0, 0)
        ea, eb = ext(pa), ext(pb)
        same_metrics = round_up(wa) == round_up(wb) and ea == eb
        metrics_line = block.split('\n')[1]
        if same_metrics != metrics_line.endswith(' identical.'):
            errors.append(f'{name}: metrics identical? fontTools {same_metrics}, report {metrics_line!r}')
        if mode != 3 and not same_metrics:
            if round_up(wa) != round_up(wb):
                want = 'TotalWidth %d / %d' % (round_up(wa), round_up(wb))
                if want not in block:
                    errors.append(f'{name}: width, expected {want!r}')
            if ea[1] - ea[0] != eb[1] - eb[0]:
                want = 'Width %d / %d' % (ea[1] - ea[0], eb[1] - eb[0])
                if want not in block:
                    errors.append(f'{name}: extent width, expected {want!r}')
            if ea != eb:
                want = 'Xmin: %d %d Xmax %d %d Ymin %d %d Ymax %d %d' % (
                    ea[0], eb[0], ea[1], eb[1], ea[2], eb[2], ea[3], eb[3])
                if want not in block:
                    errors.append(f'{name}: extents, expected {want!r}')
        f1, d1 = matched(pa, pb, ignore)
        f2, d2 = matched(pb, pa, ignore)
        lines = found_re.findall(block)
        if f1 == d1 and d1 == d2:
            if lines:
                errors.append(f'{name}: fontTools finds identical points, report {lines}')
        else:
            want = [(str(f1), str(d1), str(len(pa))), (str(f2), str(d2), str(len(pb)))]
            if lines != want:
                errors.append(f'{name}: found lines {lines}, fontTools {want}')
    for e in errors[:40]:
        print(e)
    print(f'checked {checked} glyphs, {len(errors)} mismatches')
    return 1 if errors or checked == 0 else 0


if __name__ == '__main__':
    sys.exit(main())
