// Type 2 charstring interpreter: drives a client's glyph callbacks.
#include <cmath>
#include <cstring>
#include <new>

#include "cff/ck_font.h"
#include "cff/ck_strings.h"

namespace {

const int32_t kMaxStack = 48;
// The charstring itself runs at depth 0 and a call is refused at depth 10, so ten calls can be
// nested.
const int32_t kMaxNesting = 10;
// A multiple of 8, so that a mask over all stems fits the kMaxStems / 8 values that mask passes
// on: 96 stems need 12 bytes.
const int32_t kMaxStems = 96;
const int32_t kTransient = 32;
// Bytes a glyph may execute, subroutines counted each time they run; a
// real glyph needs a few thousand.
const int32_t kBudget = 1 << 20;

// kReturn ends one level of run and the calling level goes on; kEndchar passes up through every
// level to run_glyph, which turns it into CK_OK.
const int32_t kEndchar = 1000, kReturn = 1001;  // beside the kit's statuses

struct stem_rec {
    int32_t flags;
    float e0, e1;
};

// What one glyph's execution shares between its operators, its subroutines and, for a composite,
// its two components. Subroutines work on the same stack and position, so nothing is saved or
// restored around a call.
struct state {
    ck_reader *r;
    ck_glyph_callbacks *cb;
    const ck_fd_data *fd;
    double stack[kMaxStack];
    int32_t n = 0;
    double transient[kTransient];
    // The current point without the component offset; dx and dy are added only when a point goes
    // to the callbacks.
    double x = 0, y = 0;
    double dx = 0, dy = 0;  // offset of a seac component
    // While set, widths, stems and masks are consumed but not reported, and a further composite is
    // refused.
    bool component = false;
    bool width_done = false;
    bool open = false;
    int32_t n_stems = 0;
    stem_rec stems[kMaxStems];
    int32_t mask_bytes = -1;  // known after the first mask
    int32_t budget = kBudget;
    int32_t seac = 0;         // 1 when endchar asked for a composite
    double seac_args[4];
};

float F(double v) { return static_cast<float>(v); }

// A character code or offset of a hostile seac, kept in a range a cast can take.
int32_t code_of(double v) { return (v >= 0 && v <= 255) ? static_cast<int32_t>(v) : -1; }

// The width is an optional extra operand below those of the first stem, mask, moveto or endchar
// operator. These operators pass odd as true when their operand count shows one too many; the
// first call settles the width and later calls do nothing.
void width_from(state &s, bool odd)
{
    if (s.width_done)
        return;
    s.width_done = true;
    double w = s.fd->default_width;
    if (odd) {
        // The operand is a difference from nominal_width: with a nominal width of 600, an operand
        // of -20 gives 580. The remaining operands move down so that the operator finds its own
        // from index 0.
        w = s.fd->nominal_width + s.stack[0];
        std::memmove(s.stack, s.stack + 1, sizeof(double) * (s.n - 1));
        --s.n;
    }
    if (!s.component && s.cb->width != nullptr)
        s.cb->width(s.cb, F(w));
}

void move(state &s, double dx, double dy)
{
    s.x += dx;
    s.y += dy;
    s.open = true;
    if (s.cb->move != nullptr)
        s.cb->move(s.cb, F(s.x + s.dx), F(s.y + s.dy));
}

// A drawing operator before any moveto starts at the current point.
void ensure_open(state &s)
{
    if (!s.open)
        move(s, 0, 0);
}

void line(state &s, double dx, double dy)
{
    ensure_open(s);
    s.x += dx;
    s.y += dy;
    if (s.cb->line != nullptr)
        s.cb->line(s.cb, F(s.x + s.dx), F(s.y + s.dy));
}

void curve(state &s, double dx1, double dy1, double dx2, double dy2, double dx3, double dy3)
{
    ensure_open(s);
    const double x1 = s.x + dx1, y1 = s.y + dy1;
    const double x2 = x1 + dx2, y2 = y1 + dy2;
    s.x = x2 + dx3;
    s.y = y2 + dy3;
    if (s.cb->curve != nullptr)
        s.cb->curve(s.cb, F(x1 + s.dx), F(y1 + s.dy), F(x2 + s.dx), F(y2 + s.dy), F(s.x + s.dx),
                    F(s.y + s.dy));
}

// Twelve relative values, the two curves of a flex.
void flex(state &s, const double d[12], double depth)
{
    ensure_open(s);
    double p[12];
    double x = s.x, y = s.y;
    for (int i = 0; i < 12; i += 2) {
        x += d[i];
        y += d[i + 1];
        p[i] = x + s.dx;
        p[i + 1] = y + s.dy;
    }
    // This path stores the end point itself. The fallback below leaves s.x and s.y alone because
    // curve advances them, and doing both would move the point twice.
    if (s.cb->flex != nullptr) {
        s.x = x;
        s.y = y;
        s.cb->flex(s.cb, F(depth), F(p[0]), F(p[1]), F(p[2]), F(p[3]), F(p[4]), F(p[5]),
                   F(p[6]), F(p[7]), F(p[8]), F(p[9]), F(p[10]), F(p[11]));
        return;
    }
    curve(s, d[0], d[1], d[2], d[3], d[4], d[5]);
    curve(s, d[6], d[7], d[8], d[9], d[10], d[11]);
}

// Operands are pairs of gap and width, each gap measured from the edge before it and the first
// from 0, anew for each operator. 10 20 30 5 gives stems from 10 to 30 and from 60 to 65. An odd
// count means that a width operand comes first.
int32_t stems(state &s, bool vertical)
{
    width_from(s, (s.n & 1) != 0);
    double edge = 0;
    for (int32_t i = 0; i + 1 < s.n; i += 2) {
        if (s.n_stems >= kMaxStems)
            return CK_ERR_CHARSTRING;
        const double e0 = edge + s.stack[i];
        const double e1 = e0 + s.stack[i + 1];
        edge = e1;
        // Recorded for a component too, since the number of stems decides how long its masks are.
        stem_rec &st = s.stems[s.n_stems++];
        st.flags = vertical ? CK_STEM_VERT : 0;
        st.e0 = F(e0);
        st.e1 = F(e1);
        if (!s.component && s.cb->stem != nullptr)
            s.cb->stem(s.cb, st.flags, st.e0, st.e1);
    }
    s.n = 0;
    return CK_OK;
}

// Handles hintmask (19) and cntrmask (20), whose mask bytes follow the operator in the charstring;
// *pos is moved past them so that run does not take them for operators.
int32_t mask(state &s, int32_t op, const uint8_t *p, int32_t *pos, int32_t end)
{
    if (s.mask_bytes < 0) {
        if (s.n > 0) {  // operands before the first mask are vstems
            if (int32_t st = stems(s, true))
                return st;
        }
        width_from(s, false);
        // One bit per stem, rounded up to whole bytes, so 9 stems take 2 bytes.
        s.mask_bytes = (s.n_stems + 7) / 8;
    }
    s.n = 0;
    if (*pos > end - s.mask_bytes)
        return CK_ERR_CHARSTRING;
    const uint8_t *m = p + *pos;
    *pos += s.mask_bytes;
    if (s.component)
        return CK_OK;
    if (s.cb->genop != nullptr) {
        float bytes[kMaxStems / 8];
        for (int32_t i = 0; i < s.mask_bytes; ++i)
            bytes[i] = m[i];
        s.cb->genop(s.cb, s.mask_bytes, bytes, op);
    }
    // Stems declared after the first mask have no bit in it.
    if (op == 20 && s.cb->stem != nullptr)
        for (int32_t i = 0; i < s.n_stems && i < s.mask_bytes * 8; ++i)
            if (m[i / 8] & (0x80 >> (i % 8)))
                s.cb->stem(s.cb, s.stems[i].flags | CK_STEM_CNTR, s.stems[i].e0, s.stems[i].e1);
    return CK_OK;
}

int32_t need(const state &s, int32_t k) { return s.n >= k ? CK_OK : CK_ERR_CHARSTRING; }

// Alternating horizontal and vertical lines, starting horizontal when h.
void alt_lines(state &s, bool h)
{
    for (int32_t i = 0; i < s.n; ++i, h = !h)
        h ? line(s, s.stack[i], 0) : line(s, 0, s.stack[i]);
}

// hvcurveto (h) and vhcurveto: curves alternating their start tangent.
int32_t alt_curves(state &s, bool h)
{
    if (s.n < 4)
        return CK_ERR_CHARSTRING;
    const double *a = s.stack;
    int32_t i = 0;
    for (; i + 4 <= s.n; i += 4, h = !h) {
        // A fifth value left at the final curve is the otherwise zero part of its last delta. With
        // 9 operands the curves start at 0 and 4, and only the second sees 5 remaining.
        const double last = (s.n - i == 5) ? a[i + 4] : 0;
        if (h)
            curve(s, a[i], 0, a[i + 1], a[i + 2], last, a[i + 3]);
        else
            curve(s, 0, a[i], a[i + 1], a[i + 2], a[i + 3], last);
    }
    return (s.n - i == 0 || s.n - i == 1) ? CK_OK : CK_ERR_CHARSTRING;
}

// Subroutine numbers are written less this bias, so that low counts are reached with short
// operands around zero: with 200 subroutines, -107 calls number 0 and 92 calls number 199.
int32_t subr_bias(int32_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

int32_t run(state &s, int32_t start, int32_t len, int32_t depth);

int32_t call(state &s, const ck_index &ix, int32_t depth)
{
    if (s.n < 1 || depth >= kMaxNesting)
        return CK_ERR_CHARSTRING;
    // The number is popped first, so the subroutine finds the operands pushed before it on top of
    // the stack.
    const double v = s.stack[--s.n] + subr_bias(ix.count);
    // The range is tested on the double because casting a value that int32_t cannot hold is
    // undefined; a fraction is cut off by the cast.
    if (!(v >= 0 && v < ix.count))
        return CK_ERR_CHARSTRING;
    int32_t start, len;
    if (ck_index_object(s.r->cff, ix, static_cast<int32_t>(v), &start, &len) != CK_OK)
        return CK_ERR_CHARSTRING;
    return run(s, start, len, depth + 1);
}

int32_t escape(state &s, int32_t op)
{
    double *a = s.stack;
    // The count on entry. The arithmetic operators address slots through it even after lowering
    // s.n, so top(2) remains the same slot and becomes the new top of the stack.
    const int32_t n = s.n;
    switch (op) {
    case 0:  // dotsection: obsolete, no effect
        s.n = 0;
        return CK_OK;
    case 34:  // hflex
        if (need(s, 7) == CK_OK) {
            // Seven operands become twelve deltas: the start, the joining point and the end have
            // horizontal tangents, and -a[2] brings the second curve back to the starting height.
            const double d[12] = {a[0], 0, a[1], a[2], a[3], 0, a[4], 0, a[5], -a[2], a[6], 0};
            flex(s, d, 50);
            s.n = 0;
            return CK_OK;
        }
        return CK_ERR_CHARSTRING;
    case 35:  // flex
        if (need(s, 13) == CK_OK) {
            flex(s, a, a[12]);
            s.n = 0;
            return CK_OK;
        }
        return CK_ERR_CHARSTRING;
    case 36:  // hflex1
        if (need(s, 9) == CK_OK) {
            const double d[12] = {a[0], a[1], a[2], a[3], a[4], 0,
                                  a[5], 0,    a[6], a[7], a[8], -(a[1] + a[3] + a[7])};
            flex(s, d, 50);
            s.n = 0;
            return CK_OK;
        }
        return CK_ERR_CHARSTRING;
    case 37:  // flex1
        if (need(s, 11) == CK_OK) {
            double sx = 0, sy = 0;
            for (int i = 0; i < 10; i += 2) {
                sx += a[i];
                sy += a[i + 1];
            }
            double d[12];
            std::memcpy(d, a, sizeof(double) * 10);
            // The eleventh operand is the last step along the axis with the larger total, and the
            // other axis returns to its start. With sums of 100 and 5 the last delta is a[10], -5;
            // equal sums take the other branch.
            if (std::fabs(sx) > std::fabs(sy)) {
                d[10] = a[10];
                d[11] = -sy;
            } else {
                d[10] = -sx;
                d[11] = a[10];
            }
            flex(s, d, 50);
            s.n = 0;
            return CK_OK;
        }
        return CK_ERR_CHARSTRING;
    default:
        break;
    }
    // Arithmetic and storage operators.
    auto top = [&](int32_t k) -> double & { return a[n - k]; };
    switch (op) {
    case 3: case 4: case 10: case 11: case 12: case 15: case 24:  // two operands
        if (n < 2)
            return CK_ERR_CHARSTRING;
        {
            const double p = top(2), q = top(1);
            double v = 0;
            if (op == 3) v = (p != 0 && q != 0);
            else if (op == 4) v = (p != 0 || q != 0);
            else if (op == 10) v = p + q;
            else if (op == 11) v = p - q;
            else if (op == 12) v = q != 0 ? p / q : 0;
            else if (op == 15) v = p == q;
            else v = p * q;
            // Refuses a result that overflowed, so that infinities and NaN do not get onto the
            // stack.
            if (!std::isfinite(v))
                return CK_ERR_CHARSTRING;
            s.n -= 1;
            top(2) = v;
        }
        return CK_OK;
    case 5: case 9: case 14: case 26:  // one operand
        if (n < 1)
            return CK_ERR_CHARSTRING;
        if (op == 5) top(1) = top(1) == 0;
        else if (op == 9) top(1) = std::fabs(top(1));
        else if (op == 14) top(1) = -top(1);
        else top(1) = top(1) >= 0 ? std::sqrt(top(1)) : 0;
        return CK_OK;
    case 18:  // drop
        if (n < 1)
            return CK_ERR_CHARSTRING;
        --s.n;
        return CK_OK;
    case 20: {  // put: val i
        if (n < 2)
            return CK_ERR_CHARSTRING;
        const double i = top(1);
        if (!(i >= 0 && i < kTransient))
            return CK_ERR_CHARSTRING;
        s.transient[static_cast<int32_t>(i)] = top(2);
        s.n -= 2;
        return CK_OK;
    }
    case 21: {  // get: i
        if (n < 1)
            return CK_ERR_CHARSTRING;
        const double i = top(1);
        if (!(i >= 0 && i < kTransient))
            return CK_ERR_CHARSTRING;
        // A slot that no put has written gives 0, since the state starts zeroed.
        top(1) = s.transient[static_cast<int32_t>(i)];
        return CK_OK;
    }
    case 22:  // ifelse: s1 s2 v1 v2
        if (n < 4)
            return CK_ERR_CHARSTRING;
        top(4) = top(2) <= top(1) ? top(4) : top(3);
        s.n -= 3;
        return CK_OK;
    case 27:  // dup
        if (n < 1 || n >= kMaxStack)
            return CK_ERR_CHARSTRING;
        a[s.n++] = top(1);
        return CK_OK;
    case 28:  // exch
        if (n < 2)
            return CK_ERR_CHARSTRING;
        std::swap(top(1), top(2));
        return CK_OK;
    case 29: {  // index
        if (n < 1)
            return CK_ERR_CHARSTRING;
        // A negative index counts as 0 and copies the value just below it. With 5 6 7 1 on the
        // stack, n is 4 and a[1], which is 6, replaces the 1.
        double i = top(1);
        if (i < 0)
            i = 0;
        if (!(i < n - 1))
            return CK_ERR_CHARSTRING;
        top(1) = a[n - 2 - static_cast<int32_t>(i)];
        return CK_OK;
    }
    case 30: {  // roll: n values, j
        if (n < 2)
            return CK_ERR_CHARSTRING;
        const double cnt = top(2), j = top(1);
        if (!(cnt >= 1 && cnt <= n - 2) || !(std::fabs(j) < 1e6))
            return CK_ERR_CHARSTRING;
        s.n -= 2;
        const int32_t k = static_cast<int32_t>(cnt);
        double *base = a + s.n - k;
        double tmp[kMaxStack];
        // Brings j into 0 to k - 1, also when it is negative, because % keeps the sign. For the
        // values 1 2 3, j = 1 shifts by 1 and leaves 3 1 2, while j = -1 shifts by 2 and leaves 2
        // 3 1.
        const int32_t shift = ((static_cast<int32_t>(j) % k) + k) % k;
        for (int32_t i = 0; i < k; ++i)
            tmp[(i + shift) % k] = base[i];
        std::memcpy(base, tmp, sizeof(double) * k);
        return CK_OK;
    }
    default:
        return CK_ERR_CHARSTRING;  // random and reserved operators
    }
}

int32_t endchar(state &s)
{
    // Endchar itself takes 0 or 4 operands, so 1 or 5 means a width comes first. This call also
    // reports the width of a glyph that draws nothing and has no earlier operator to carry it.
    width_from(s, s.n == 1 || s.n == 5);
    if (s.n == 4) {
        if (s.component)
            return CK_ERR_CHARSTRING;  // a component may not be composite itself
        s.seac = 1;
        std::memcpy(s.seac_args, s.stack, sizeof s.seac_args);
    } else if (s.n != 0) {
        return CK_ERR_CHARSTRING;
    }
    s.n = 0;
    return kEndchar;
}

// Executes one charstring or subroutine body: numbers are pushed until an operator uses them. It
// answers kEndchar, kReturn or an error, never CK_OK, so callers must expect the two extra values.
int32_t run(state &s, int32_t start, int32_t len, int32_t depth)
{
    const uint8_t *p = s.r->cff.p;
    int32_t pos = start;
    const int32_t end = start + len;
    double *a = s.stack;
    while (pos < end) {
        // One unit goes for each number or operator started. The budget is not refilled for
        // subroutines or components, so nested calls that multiply each other still come to an
        // end.
        if (--s.budget < 0)
            return CK_ERR_CHARSTRING;
        const int32_t b0 = p[pos++];
        if (b0 >= 32 || b0 == 28) {
            double v;
            if (b0 <= 246 && b0 != 28) {
                v = b0 - 139;
            } else if (b0 <= 254 && b0 != 28) {
                if (pos >= end)
                    return CK_ERR_CHARSTRING;
                // Bytes 248 5 give 1 * 256 + 5 + 108 = 369, and 252 5 give -369. The 108 makes
                // these ranges follow on from the one-byte numbers, which run from -107 to 107.
                const int32_t w = (b0 <= 250 ? b0 - 247 : b0 - 251) * 256 + p[pos++] + 108;
                v = b0 <= 250 ? w : -w;
            } else if (b0 == 28) {
                if (pos > end - 2)
                    return CK_ERR_CHARSTRING;
                v = static_cast<int16_t>((p[pos] << 8) | p[pos + 1]);
                pos += 2;
            } else {
                if (pos > end - 4)
                    return CK_ERR_CHARSTRING;
                const uint32_t u = (static_cast<uint32_t>(p[pos]) << 24) |
                                   (static_cast<uint32_t>(p[pos + 1]) << 16) |
                                   (static_cast<uint32_t>(p[pos + 2]) << 8) | p[pos + 3];
                // A 16.16 fixed number: the bytes 0 1 128 0 make 98304, which is 1.5.
                v = static_cast<int32_t>(u) / 65536.0;
                pos += 4;
            }
            if (s.n >= kMaxStack)
                return CK_ERR_CHARSTRING;
            a[s.n++] = v;
            continue;
        }
        int32_t st = CK_OK;
        const int32_t n = s.n;
        switch (b0) {
        case 1:   // hstem
        case 18:  // hstemhm
            st = stems(s, false);
            break;
        case 3:   // vstem
        case 23:  // vstemhm
            st = stems(s, true);
            break;
        case 19:  // hintmask
        case 20:  // cntrmask
            st = mask(s, b0, p, &pos, end);
            break;
        case 21:  // rmoveto
            width_from(s, n > 2);
            if ((st = need(s, 2)) == CK_OK)
                move(s, a[0], a[1]);
            s.n = 0;
            break;
        case 22:  // hmoveto
        case 4:   // vmoveto
            width_from(s, n > 1);
            if ((st = need(s, 1)) == CK_OK)
                b0 == 22 ? move(s, a[0], 0) : move(s, 0, a[0]);
            s.n = 0;
            break;
        case 5:  // rlineto
            if ((st = need(s, 2)) == CK_OK)
                for (int32_t i = 0; i + 1 < n; i += 2)
                    line(s, a[i], a[i + 1]);
            s.n = 0;
            break;
        case 6:  // hlineto
        case 7:  // vlineto
            if ((st = need(s, 1)) == CK_OK)
                alt_lines(s, b0 == 6);
            s.n = 0;
            break;
        case 8:  // rrcurveto
            if ((st = need(s, 6)) == CK_OK)
                for (int32_t i = 0; i + 5 < n; i += 6)
                    curve(s, a[i], a[i + 1], a[i + 2], a[i + 3], a[i + 4], a[i + 5]);
            s.n = 0;
            break;
        case 24:  // rcurveline
            if (n < 8)
                st = CK_ERR_CHARSTRING;
            else {
                int32_t i = 0;
                // Stops with two operands left for the line, so 14 operands are two curves and a
                // line.
                for (; i + 6 <= n - 2; i += 6)
                    curve(s, a[i], a[i + 1], a[i + 2], a[i + 3], a[i + 4], a[i + 5]);
                line(s, a[i], a[i + 1]);
            }
            s.n = 0;
            break;
        case 25:  // rlinecurve
            if (n < 8)
                st = CK_ERR_CHARSTRING;
            else {
                int32_t i = 0;
                for (; i + 2 <= n - 6; i += 2)
                    line(s, a[i], a[i + 1]);
                curve(s, a[i], a[i + 1], a[i + 2], a[i + 3], a[i + 4], a[i + 5]);
            }
            s.n = 0;
            break;
        case 26:  // vvcurveto
        case 27:  // hhcurveto
            if (n < 4)
                st = CK_ERR_CHARSTRING;
            else {
                int32_t i = 0;
                double first = 0;
                // An odd operand in front is the cross-axis start of the first curve only, hence
                // the reset to 0 inside the loop.
                if (n & 1)
                    first = a[i++];
                for (; i + 3 < n; i += 4) {
                    if (b0 == 26)
                        curve(s, first, a[i], a[i + 1], a[i + 2], 0, a[i + 3]);
                    else
                        curve(s, a[i], first, a[i + 1], a[i + 2], a[i + 3], 0);
                    first = 0;
                }
            }
            s.n = 0;
            break;
        case 30:  // vhcurveto
        case 31:  // hvcurveto
            st = alt_curves(s, b0 == 31);
            s.n = 0;
            break;
        case 10:  // callsubr
            st = call(s, s.fd->subrs, depth);
            break;
        case 29:  // callgsubr
            st = call(s, s.r->gsubrs, depth);
            break;
        case 11:  // return
            return depth > 0 ? kReturn : CK_ERR_CHARSTRING;
        case 14:  // endchar
            return endchar(s);
        case 12:
            if (pos >= end)
                return CK_ERR_CHARSTRING;
            st = escape(s, p[pos++]);
            break;
        default:
            return CK_ERR_CHARSTRING;  // reserved operators
        }
        // The called subroutine has ended, so this level goes on after its call operator. The
        // stack is left as it is, since a subroutine may leave operands for its caller.
        if (st == kReturn)
            continue;
        // kEndchar leaves here as well, which ends the calling levels along with this one.
        if (st != CK_OK)
            return st;
    }
    // The end of a subroutine is an implied return; a charstring needs endchar.
    return depth > 0 ? kReturn : CK_ERR_CHARSTRING;
}

// Compares ids first and then texts, because a font may carry a standard name among its own
// strings under another id. Gives the first matching glyph index, or -1.
int32_t glyph_by_name_sid(const ck_reader *r, int32_t sid)
{
    char want[256], have[256];
    if (!ck_sid_text(r, sid, want, sizeof want))
        return -1;
    for (int32_t g = 0; g < r->n_glyphs; ++g)
        if (r->charset[g] == sid ||
            (ck_sid_text(r, r->charset[g], have, sizeof have) && std::strcmp(want, have) == 0))
            return g;
    return -1;
}

int32_t run_glyph(state &s, int32_t gid)
{
    int32_t start, len;
    if (ck_index_object(s.r->cff, s.r->charstrings, gid, &start, &len) != CK_OK)
        return CK_ERR_CHARSTRING;
    const int32_t st = run(s, start, len, 0);
    return st == kEndchar ? CK_OK : st;
}

// Base and accent of a composite drawn as the glyph's outline.
int32_t draw_components(state &s)
{
    if (s.r->top.sup.flags & CK_SUP_CID)
        return CK_ERR_CHARSTRING;
    // A code outside 0 to 255 becomes -1 and then id 0, which is refused below like a missing
    // glyph. Codes 65 and 193 give ids 34 and 124, so that pair draws "A" with "grave".
    const int32_t bsid = ck_std_encoding_sid(code_of(s.seac_args[2]));
    const int32_t asid = ck_std_encoding_sid(code_of(s.seac_args[3]));
    const int32_t base = bsid > 0 ? glyph_by_name_sid(s.r, bsid) : -1;
    const int32_t accent = asid > 0 ? glyph_by_name_sid(s.r, asid) : -1;
    if (base < 0 || accent < 0)
        return CK_ERR_CHARSTRING;
    const double offsets[2][2] = {{0, 0}, {s.seac_args[0], s.seac_args[1]}};
    const int32_t parts[2] = {base, accent};
    for (int k = 0; k < 2; ++k) {
        // Each component starts like a fresh charstring, with its own point, stems and mask size.
        // The budget and the transient array carry over from what ran before.
        s.component = true;
        s.n = 0;
        s.x = s.y = 0;
        s.dx = offsets[k][0];
        s.dy = offsets[k][1];
        s.open = false;
        s.n_stems = 0;
        s.mask_bytes = -1;
        s.width_done = false;  // a component's width operand is read off, not reported
        const int32_t st = run_glyph(s, parts[k]);
        if (st != CK_OK)
            return st;
    }
    return CK_OK;
}

}  // namespace

int32_t ck_run_charstring(ck_reader *r, int32_t gid, ck_glyph_callbacks *cb)
{
    if (gid < 0 || gid >= r->n_glyphs)
        return CK_ERR_NO_GLYPH;
    const bool cid = (r->top.sup.flags & CK_SUP_CID) != 0;
    const int32_t fd = cid ? r->fd_select[gid] : 0;
    state *s = static_cast<state *>(ck_alloc(r, sizeof(state)));
    if (s == nullptr)
        return CK_ERR_MEMORY;
    // The parentheses matter: they zero the members without an initial value of their own, such as
    // the stack and the transient array, before the others are set.
    new (s) state();
    s->r = r;
    s->cb = cb;
    s->fd = &r->fd_data[fd];
    int32_t st = run_glyph(*s, gid);
    // A composite is handled only after the glyph's own charstring has ended, so its width has
    // been reported by then. A client with a seac function gets the codes and places the parts
    // itself.
    if (st == CK_OK && s->seac) {
        if (cb->seac != nullptr)
            cb->seac(cb, F(s->seac_args[0]), F(s->seac_args[1]), code_of(s->seac_args[2]),
                     code_of(s->seac_args[3]));
        else
            st = draw_components(*s);
    }
    ck_free(r, s);
    return st;
}
