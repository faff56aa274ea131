// Type 1 charstring interpreter: points, width and grouped hints of a glyph.
#include "type1/t1_charstring.h"

#include "outline/point_types.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

// Runs a glyph's charstring as a small stack machine and writes points, contour records, width and
// stem hints to arrays the caller owns. t1_decode_charstring resets the outputs, then reads bytes:
// numbers go on the operand stack, div works on it in place, and other operators go to
// t1_interpret_charstring, after which the stack is cleared. The handlers share one Decoder, and
// subroutine calls and accented glyphs redirect the loop by replacing the stream it reads. Point
// and contour counts reach the font at endchar, and a nonzero status ends the decoding. The
// functions after it transform the finished points and copy them out.
enum {
    kHstem = 1, kVstem = 3, kVmoveto = 4, kRlineto = 5, kHlineto = 6, kVlineto = 7,
    kRrcurveto = 8, kClosepath = 9, kCallsubr = 10, kReturn = 11, kEscape = 12, kHsbw = 13,
    kEndchar = 14, kRmoveto = 21, kHmoveto = 22, kVhcurveto = 30, kHvcurveto = 31,
    kSeac = 32 + 6, kDiv = 32 + 12, kCallothersubr = 32 + 16,
};

// Numbers and operators read in one decoding.  Subroutine calls nest 20 deep
// but may fan out, so a hostile font could otherwise keep the decoder busy for
// hours.  Real glyphs read fewer than 1,000 (Latin Modern, cm-super, the AMS
// fonts, Ghostscript's base fonts), so 2^18 leaves a wide margin and ends a
// fan-out glyph within a fraction of a millisecond.
const int64_t kMaxSteps = int64_t(1) << 18;

// One charstring being read: position is 1-based and runs while <= length.
struct t1_stream {
    const unsigned char *data;
    int32_t position;
    int32_t length;
};

// State of a single decoding, built anew for each call so that nothing carries over between
// glyphs. Its pointers are borrowed from the caller or the font, and it frees nothing.
struct Decoder {
    // Arguments.
    int32_t glyph_index;
    t1_work *work;
    t1_font *font;
    int16_t flex;
    int32_t hint_table_mode;
    const ssi *table;
    // Index of the current group, not a count: it starts at 0 and the caller receives the last
    // index used.
    int32_t *group;
    int32_t *hints;
    // The first four arrays are indexed by hint, istart and iend by group. One capacity bounds
    // them all.
    int32_t *hinttype, *hintgroup, *hintabs, *hintrel, *istart, *iend;
    int32_t *os13, *os12;
    int32_t capacity;
    // These run downward: each holds the index of the last value stored, and the next one goes
    // below it.
    int32_t *counter13, *counter12;

    // Interpreter state of one decoding.
    int32_t n = 0;       // point index N
    int16_t x = 0, y = 0; // current point
    int32_t p = 0;       // points of the current contour
    // close_contour compares the last point with this one to decide whether the outline already
    // returns to its start.
    int32_t start = 0;   // index of the current contour's start point
    int32_t k = 0;       // contours
    // Starts as 1 so that the first moveto has no earlier contour to finish.
    int closed = 1;
    // 0 outside a flex, 1 at its reference point, 2 to 7 at its six curve points, and 9 while
    // waiting for the call that ends it.
    int flex_count = 0;
    int in_flex = 0;
    // Streams to resume on return, innermost last.
    t1_stream calls[T1_CALL_DEPTH];
    int depth = 0;
    // Together with accent_pending this gives the phase: both true while the base glyph runs, only
    // in_seac true while the accent runs.
    bool in_seac = false;
    bool accent_pending = false;
    t1_stream seac_resume{};
    const unsigned char *accent_data = nullptr;
    int32_t accent_length = 0;
    int16_t accent_x = 0, accent_y = 0;
};

// Zeroes the first 6 operands: operands missing there read as 0.
void t1_clear_stack(int16_t *helparray, int32_t *raw)
{
    // Six is enough for the operators with fixed operands, since rrcurveto reads the most.
    // Handlers can thus read them without checking the count.
    for (int i = 0; i < 6; ++i) {
        helparray[i] = 0;
        raw[i] = 0;
    }
}

int put_point(Decoder &d, int32_t px, int32_t py, int32_t type, bool mark)
{
    // The check comes before any change, so a full array leaves the counts as they were.
    if (!d.font->points || d.n >= d.font->point_capacity)
        return T1_DEC_POINTS_FULL;
    // -1 means that the group has no point yet, so only its first marked point is recorded.
    if (mark && d.istart[*d.group] == -1)
        d.istart[*d.group] = d.n;
    t1_point &pt = d.font->points[d.n];
    pt.x = px;
    pt.y = py;
    pt.type = type;
    ++d.n;
    ++d.p;
    return 0;
}

// Point relative to the current point, which moves there.
int put_relative(Decoder &d, int32_t dx, int32_t dy, int32_t type, bool mark)
{
    // The sum is formed and stored in 32 bits, while the current point keeps 16.
    int32_t px = d.x + dx;
    int32_t py = d.y + dy;
    int rc = put_point(d, px, py, type, mark);
    d.x = static_cast<int16_t>(px);
    d.y = static_cast<int16_t>(py);
    return rc;
}

int close_contour(Decoder &d, bool set_flag)
{
    // Tested before the closing point is added, so a full contour table gains no stray point.
    if (d.k >= T1_MAX_CONTOURS)
        return T1_DEC_CONTOURS_FULL;
    if (d.n > 0) {
        const t1_point &last = d.font->points[d.n - 1];
        const t1_point &first = d.font->points[d.start];
        if (last.x != first.x || last.y != first.y) {
            // Makes the return to the start explicit. A triangle drawn as (0,0), (100,0), (50,80)
            // gets a fourth point (0,0), and its record then counts 4 points. If the last line
            // already came back, nothing is added.
            int rc = put_point(d, first.x, first.y, kCorner, true);
            if (rc)
                return rc;
        }
    }
    int32_t *entry = d.work->contours + d.k * T1_CONTOUR_WORDS;
    entry[2] = 1;
    entry[3] = 0;
    entry[4] = 0;
    entry[5] = d.p;
    // A moveto passes false because it opens the next contour at once.
    if (set_flag)
        d.closed = 1;
    d.p = 0;
    ++d.k;
    return 0;
}

// Type 1 is a horizontal stem and 2 a vertical one. The hint is tied to the group current at this
// moment, so a group change must come before its hints.
int add_hint(Decoder &d, int32_t type, int32_t abs, int32_t rel)
{
    if (*d.hints >= d.capacity)
        return T1_DEC_HINTS_FULL;
    int32_t h = (*d.hints)++;
    d.hinttype[h] = type;
    d.hintgroup[h] = *d.group;
    d.hintabs[h] = abs;
    d.hintrel[h] = rel;
    return 0;
}

int next_group(Decoder &d)
{
    // The end index is inclusive. A group that received no points keeps -1 as its start.
    d.iend[*d.group] = d.n - 1;
    // The group is used as an index, so it must stay below the capacity.
    if (*d.group + 1 >= d.capacity)
        return T1_DEC_GROUPS_FULL;
    ++*d.group;
    return 0;
}

int moveto(Decoder &d, int op, const int16_t *s)
{
    // Inside a flex, movetos carry the curve's points and must not open a contour.
    if (d.flex && d.flex_count != 0) {
        int32_t dx = op == kVmoveto ? 0 : s[0];
        int32_t dy = op == kVmoveto ? s[0] : op == kRmoveto ? s[1] : 0;
        if (d.flex_count == 1) { // the reference point writes nothing
            d.x = static_cast<int16_t>(d.x + dx);
            d.y = static_cast<int16_t>(d.y + dy);
            return 0;
        }
        // The six points form two curves of two control points and an end point each. The end
        // points arrive at counts 4 and 7.
        int type = (d.flex_count == 4 || d.flex_count == 7) ? kTangent : kCurve;
        return put_relative(d, dx, dy, type, true);
    }
    // The unused operand was zeroed by the stack clearing, so a vmoveto of 50 moves by (0, 50),
    // and hmoveto can share the rmoveto case.
    int32_t dx = op == kVmoveto ? s[1] : s[0];
    int32_t dy = op == kVmoveto ? s[0] : s[1];
    if (!d.closed) {
        // A contour this short is not recorded; its last point is taken back instead. After two
        // movetos in a row, the first one's lone start point is thus overwritten by the second.
        if (d.p <= 2) {
            if (d.n > 0)
                --d.n;
            if (d.p > 0)
                --d.p;
        } else {
            // A longer contour that lacks a closepath is finished as if it had one.
            int rc = close_contour(d, false);
            if (rc)
                return rc;
        }
    }
    d.closed = 0;
    // Set before the point is written, while n is still the index that the start point will get.
    d.start = d.n;
    return put_relative(d, dx, dy, kStart, true);
}

// First entry of the table with that number, or null.  Slots that no "dup"
// line filled have no data.
const t1_subr *find_subr(const t1_font *f, int32_t number)
{
    if (!f->subrs)
        return nullptr;
    if (f->subr_first) {
        // The parse's map gives the first index directly; the entry is
        // checked against it in case the caller changed the table.
        if (number < 0 || number >= f->subr_first_count)
            return nullptr;
        // The map stores index + 1, so 0 marks a number without an entry.
        const int32_t at = f->subr_first[number] - 1;
        if (at < 0)
            return nullptr;
        // If the entry does not match, the search falls through to the scan below.
        if (at < f->subr_count && f->subrs[at].data && f->subrs[at].number == number)
            return &f->subrs[at];
    }
    for (int32_t i = 0; i < f->subr_count; ++i) {
        const t1_subr &sub = f->subrs[i];
        if (sub.data && sub.number == number)
            return &sub;
    }
    return nullptr;
}

int callsubr(Decoder &d, const int16_t *s, t1_stream &st)
{
    // The bottom operand is the number in a plain call, which has just one. The call that ends a
    // flex is the exception below.
    int32_t number = s[0];
    if (d.flex) {
        if (s[0] == 1) {
            d.in_flex = 1;
            ++d.flex_count;
        } else if (s[0] == 2) {
            ++d.flex_count;
        }
        // The ending call carries the flex height, x, y and then the subroutine number. For "50
        // 300 0 0 callsubr" the number is therefore s[3] = 0, not 50.
        if (d.flex_count == 9) {
            d.flex_count = 0;
            d.in_flex = 0;
            number = s[3];
        } else if (d.flex_count == 8) {
            // The seventh call of subroutine 2 brings the count to 8. No point follows it, so the
            // count moves on to 9 and the next callsubr is taken as the end.
            d.flex_count = 9;
        }
    }
    // A missing subroutine is no error: the call is skipped and reading goes on after it.
    const t1_subr *sub = find_subr(d.font, number);
    if (!sub)
        return 0;
    if (d.depth >= T1_CALL_DEPTH)
        return T1_DEC_CALL_DEPTH;
    // The stream already stands behind the callsubr byte, so return continues with the next one.
    d.calls[d.depth++] = st;
    st.data = sub->data;
    st.position = 1;
    st.length = sub->length;
    return 0;
}

int callothersubr(Decoder &d, const int16_t *s, int32_t count)
{
    // In this mode hints come from the caller's table, with s[0] as the entry's index. The group
    // changes before the lookup, so a rejected index still starts a new group and decoding
    // continues.
    if (d.hint_table_mode == 1) {
        int rc = next_group(d);
        if (rc)
            return rc;
        const ssi *t = d.table;
        if (!t || !t->entries || s[0] < 0 || s[0] >= t->num_of_subroutines) {
            std::printf("ERROR: helparray[0] > ssi->num_of_subroutines\n");
            return 0;
        }
        const ssi_entry &e = t->entries[s[0]];
        // An entry must carry its own index, which catches a table with gaps or in another order.
        if (e.subroutine_number != s[0]) {
            std::printf("ERROR: pss->subroutine_number != helparray[0]\n");
            return 0;
        }
        // Stems are stored as pairs: stem i has its position at 2 * i and its extent at 2 * i + 1.
        // A null array counts as no stems.
        for (int32_t i = 0; e.hstems && i < e.hstem_count; ++i)
            if ((rc = add_hint(d, 1, e.hstems[2 * i], e.hstems[2 * i + 1])) != 0)
                return rc;
        for (int32_t i = 0; e.vstems && i < e.vstem_count; ++i)
            if ((rc = add_hint(d, 2, e.vstems[2 * i], e.vstems[2 * i + 1])) != 0)
                return rc;
        return 0;
    }
    // "3 1 3 callothersubr" announces hint replacement, so the stems that follow belong to a new
    // group.
    if (s[0] == 3 && s[1] == 1 && s[2] == 3) {
        int rc = next_group(d);
        if (rc)
            return rc;
    }
    // The top operand names the routine and the one below gives its number of arguments. Testing
    // count first keeps both indices in range.
    if (count >= 2 && (s[count - 1] == 12 || s[count - 1] == 13)) {
        int32_t args = s[count - 2];
        bool is13 = s[count - 1] == 13;
        int32_t *array = is13 ? d.os13 : d.os12;
        int32_t *counter = is13 ? d.counter13 : d.counter12;
        // At most count - 2 operands lie below these two. This bound keeps the lowest index read,
        // count - 2 - args, from going negative.
        if (args < 0 || args > count - 2 || !array || !counter)
            return T1_DEC_COUNTER_FULL;
        for (int32_t j = 0; j < args; ++j) {
            int32_t at = *counter - 1;
            if (at < 0 || at >= d.capacity)
                return T1_DEC_COUNTER_FULL;
            *counter = at;
            // Reading from the top while filling downward keeps the written order within a call:
            // for "10 20 2 12", 20 is stored first and 10 just below it.
            array[at] = s[count - 3 - j];
        }
    }
    return 0;
}

// Index of the first stored glyph with that StandardEncoding code, or -1.
int32_t find_glyph(const t1_font *f, int16_t code)
{
    if (f->glyph_first) {
        // The parse's map gives the first index directly; the entry is
        // checked against it in case the caller changed the table.
        if (code < -1 || code + 1 >= T1_CODE_SLOTS)
            return -1;
        // Slot code + 1 makes room for code -1 in slot 0. As in the subroutine map, the value is
        // index + 1 and 0 means none.
        const int32_t at = f->glyph_first[code + 1] - 1;
        if (at < 0)
            return -1;
        if (at < f->stored_glyph_count && f->glyphs[at].std_code == code)
            return at;
    }
    for (int32_t i = 0; i < f->stored_glyph_count; ++i)
        if (f->glyphs[i].std_code == code)
            return i;
    return -1;
}

int seac(Decoder &d, const int16_t *s, t1_stream &st)
{
    // One resume stream and one accent are kept, so a component cannot itself be built from
    // components.
    if (d.in_seac)
        return T1_DEC_SEAC_NESTED;
    const t1_font *f = d.font;
    const int32_t base = find_glyph(f, s[3]), accent = find_glyph(f, s[4]);
    if (base < 0 || accent < 0)
        return T1_DEC_SEAC_MISSING;
    // A glyph that names itself as a part would start over from its own beginning.
    if (base == d.glyph_index || accent == d.glyph_index)
        return T1_DEC_SEAC_NESTED;
    // Holds the place after the seac operator, where reading continues once the accent has ended.
    d.seac_resume = st;
    st.data = f->glyphs[base].data;
    st.position = 1;
    st.length = f->glyphs[base].length;
    d.accent_data = f->glyphs[accent].data;
    d.accent_length = f->glyphs[accent].length;
    // The accent's offset is added to the x that hsbw set: a side bearing of 50 and an offset of
    // 120 place it at 170.
    d.accent_x = static_cast<int16_t>(s[1] + d.x);
    d.accent_y = s[2];
    d.in_seac = true;
    d.accent_pending = true;
    return 0;
}

// Runs one operator on the operand stack and the stream position.
int t1_interpret_charstring(Decoder &d, int op, int32_t count, const int16_t *s, t1_stream &st)
{
    int rc = 0;
    switch (op) {
    case kHstem:
        return add_hint(d, 1, s[0], s[1]);
    case kVstem:
        return add_hint(d, 2, s[0], s[1]);
    case kVmoveto:
    case kRmoveto:
    case kHmoveto:
        return moveto(d, op, s);
    case kRlineto:
    case kHlineto:
        // hlineto has one operand and s[1] is then 0, so it can share the rlineto case.
        return put_relative(d, s[0], s[1], kCorner, true);
    case kVlineto:
        // A vertical line has its length in s[0], so the operands swap places.
        return put_relative(d, s[1], s[0], kCorner, true);
    case kRrcurveto:
        // Each pair is relative to the point before it, so the order of these calls matters. Only
        // the first point is marked, because it already settles the group's start.
        if ((rc = put_relative(d, s[0], s[1], kCurve, true)) != 0 ||
            (rc = put_relative(d, s[2], s[3], kCurve, false)) != 0)
            return rc;
        return put_relative(d, s[4], s[5], kTangent, false);
    case kVhcurveto:
        // This curve leaves vertically and arrives horizontally, so the first dx and the last dy
        // are 0 and four operands suffice.
        if ((rc = put_relative(d, 0, s[0], kCurve, true)) != 0 ||
            (rc = put_relative(d, s[1], s[2], kCurve, false)) != 0)
            return rc;
        return put_relative(d, s[3], 0, kTangent, false);
    case kHvcurveto:
        // The mirror case: it leaves horizontally and arrives vertically.
        if ((rc = put_relative(d, s[0], 0, kCurve, true)) != 0 ||
            (rc = put_relative(d, s[1], s[2], kCurve, false)) != 0)
            return rc;
        return put_relative(d, 0, s[3], kTangent, false);
    case kClosepath:
        return close_contour(d, true);
    case kCallsubr:
        return callsubr(d, s, st);
    case kReturn:
        // Refuses a return without a matching call, which would read below the stack.
        if (d.depth <= 0)
            return T1_DEC_RETURN_EMPTY;
        st = d.calls[--d.depth];
        return 0;
    case kHsbw:
        if (!d.in_seac) {
            // The call stack stays: a subroutine that runs hsbw and calls
            // itself must still reach the depth limit.
            d.n = d.p = d.k = 0;
            d.x = d.y = 0;
            // The first group starts at point 0 even if no marked point follows.
            d.istart[*d.group] = 0;
            d.work->header[T1_H_WIDTH] = d.work->header[T1_H_WIDTH_COPY] = s[1];
            d.x = s[0];
        } else if (d.accent_pending) {
            // The base glyph sets the width but does not reset the points, as the outline being
            // built must continue.
            d.work->header[T1_H_WIDTH] = d.work->header[T1_H_WIDTH_COPY] = s[1];
            d.x = s[0];
        } else {
            // The accent starts at the offset saved by seac. Its own side bearing and width are
            // ignored, so the base's width stays.
            d.x = d.accent_x;
            d.y = d.accent_y;
        }
        return 0;
    case kEndchar:
        if (!d.in_seac) {
            // Publishes the counts. The loop itself is not stopped here; it ends when the current
            // stream has no bytes left.
            d.font->point_count = d.n;
            d.font->contour_count = static_cast<int16_t>(d.k);
            d.closed = 1;
        } else if (d.accent_pending) {
            // The base is done, so its stream is replaced by the accent's, and clearing the flag
            // tells the next hsbw and endchar which part is running.
            st.data = d.accent_data;
            st.position = 1;
            st.length = d.accent_length;
            d.accent_pending = false;
        } else {
            // Both parts are done. The counts cover base and accent together, and reading resumes
            // behind the seac operator.
            st = d.seac_resume;
            d.in_seac = false;
            d.font->point_count = d.n;
            d.font->contour_count = static_cast<int16_t>(d.k);
        }
        // Closes the last group, unless an earlier endchar has already set its end.
        if (d.iend[*d.group] == -1)
            d.iend[*d.group] = d.n - 1;
        return 0;
    case kSeac:
        return seac(d, s, st);
    case kCallothersubr:
        return callothersubr(d, s, count);
    default:
        // Escaped operators are numbered from 32, so 65 is setcurrentpoint, the highest one
        // accepted.
        if ((op >= 50 && op <= 64) || op > 65)
            return T1_DEC_BAD_OPERATOR;
        return 0; // dotsection, vstem3, hstem3, sbw, pop, setcurrentpoint, unassigned
    }
}

// Quotient rounded to the nearest integer, halves upward: floor((2a + b) / 2b).
int32_t rounded_quotient(int32_t a, int32_t b)
{
    // 64 bits are needed because 2a + b can leave the 32-bit range. 7 / 2 gives 16 / 4 = 4, and -7
    // / 2 gives -12 / 4 = -3. The divisor must not be 0, which the caller checks.
    int64_t num = 2 * int64_t(a) + b;
    int64_t den = 2 * int64_t(b);
    // With a positive denominator the sign of num alone decides the correction below.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    int64_t q = num / den;
    // Division truncates toward zero, so a negative inexact result needs one step down to be a
    // floor: -5 / 3 gives -7 / 6, which truncates to -1 and becomes -2.
    if (num % den != 0 && num < 0)
        --q;
    // INT32_MIN / -1 is 2^31, one more than fits.
    if (q > INT32_MAX)
        q = INT32_MAX;
    if (q < INT32_MIN)
        q = INT32_MIN;
    return static_cast<int32_t>(q);
}

} // namespace

// Run before each decoding: the decoder writes only the width words of the header, so a glyph
// without hsbw would otherwise show the previous width. A null work or header is accepted and
// ignored.
int t1_init_state(t1_work *work)
{
    if (!work || !work->header)
        return 0;
    for (int i = 0; i < T1_HEADER_SIZE; ++i)
        work->header[i] = 0;
    work->header[T1_H_SLOT2] = 3;
    work->header[T1_H_SLOT5] = 12;
    work->header[T1_H_SLOT16] = 1;
    return 0;
}

int t1_decode_charstring(int32_t glyph_index, t1_work *work, t1_font *font, int16_t flex,
                         int32_t hint_table_mode, const ssi *table, int32_t *group_count,
                         int32_t *hint_count, int32_t *hinttype, int32_t *hintgroup,
                         int32_t *hintabs, int32_t *hintrel, int32_t *istart, int32_t *iend,
                         int32_t *othersubr13, int32_t *othersubr12, int32_t *spare,
                         int32_t capacity, int32_t *counter13, int32_t *counter12)
{
    // table, othersubr13, othersubr12 and spare may be null. Without its array, a call of
    // OtherSubr 12 or 13 ends the decoding with T1_DEC_COUNTER_FULL.
    if (!work || !work->header || !work->contours || !font || !group_count || !hint_count ||
        !hinttype || !hintgroup || !hintabs || !hintrel || !istart || !iend || !counter13 ||
        !counter12)
        return T1_DEC_BAD_GLYPH;
    // Group 0 always exists, so the arrays need at least one entry.
    if (capacity < 1)
        return T1_DEC_GROUPS_FULL;
    // One array at a time, in this order, so each clears as a block.
    for (int32_t *a : {hinttype, hintgroup, hintabs, hintrel})
        std::fill_n(a, capacity, 0);
    // -1 means not set, which put_point and endchar test for; 0 would be a valid point index.
    std::fill_n(istart, capacity, -1);
    std::fill_n(iend, capacity, -1);
    for (int32_t *a : {othersubr13, othersubr12, spare})
        if (a)
            std::fill_n(a, capacity, 0);
    *group_count = 0;
    *hint_count = 0;
    *counter13 = *counter12 = T1_COUNTER_START;
    // A glyph without endchar must not keep the previous glyph's counts.
    font->point_count = 0;
    font->contour_count = 0;
    // Checked after the outputs are reset, so a bad index leaves empty results and not those of
    // the glyph before.
    if (!font->glyphs || glyph_index < 0 || glyph_index >= font->stored_glyph_count ||
        glyph_index >= font->glyph_count)
        return T1_DEC_BAD_GLYPH;

    Decoder d;
    d.glyph_index = glyph_index;
    d.work = work;
    d.font = font;
    d.flex = flex;
    d.hint_table_mode = hint_table_mode;
    d.table = table;
    d.group = group_count;
    d.hints = hint_count;
    d.hinttype = hinttype;
    d.hintgroup = hintgroup;
    d.hintabs = hintabs;
    d.hintrel = hintrel;
    d.istart = istart;
    d.iend = iend;
    d.os13 = othersubr13;
    d.os12 = othersubr12;
    d.capacity = capacity;
    d.counter13 = counter13;
    d.counter12 = counter12;
    const t1_glyph &g = font->glyphs[glyph_index];
    t1_stream st{g.data, 1, g.length};
    // The 16-bit copies serve the operators. In "100000 200 div" the quotient is 500, but the
    // 16-bit copy of 100000 is -31072, hence the second array.
    int16_t helparray[T1_STACK_SIZE] = {};
    int32_t raw[T1_STACK_SIZE] = {}; // operands as read, for div
    int32_t count = 0;
    int64_t steps = 0;

    while (st.data && st.position <= st.length) {
        // Counts across subroutines and components, so repeated calls cannot start the budget
        // afresh.
        if (++steps > kMaxSteps)
            return T1_DEC_TOO_LONG;
        int v = st.data[st.position - 1];
        ++st.position;
        if (v >= 32) {
            int32_t value;
            if (v <= 246) {
                value = v - 139;
            } else if (v <= 254) {
                // The lead byte has been consumed, so position must still lie within the stream
                // for the second byte.
                if (st.position > st.length)
                    return T1_DEC_TRUNCATED;
                int w = st.data[st.position - 1];
                ++st.position;
                // 247, 0 is 108 and 251, 0 is -108, which continue the one-byte range of -107 to
                // 107 without overlap.
                value = v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108;
            } else {
                // Four bytes are needed, and with 1-based positions the last of them is at
                // position + 3.
                if (st.position + 3 > st.length)
                    return T1_DEC_TRUNCATED;
                const unsigned char *q = st.data + st.position - 1;
                // Assembling in unsigned arithmetic avoids shifting into the sign bit.
                value = static_cast<int32_t>(uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 |
                                             uint32_t(q[2]) << 8 | uint32_t(q[3]));
                st.position += 4;
            }
            if (count >= T1_STACK_SIZE)
                return T1_DEC_STACK_FULL;
            helparray[count] = static_cast<int16_t>(value);
            raw[count] = value;
            ++count;
            continue;
        }
        int op = v;
        if (v == kEscape) {
            if (st.position > st.length)
                return T1_DEC_TRUNCATED;
            // Adding 32 keeps escaped codes apart from the one-byte operators 0 to 31.
            op = 32 + st.data[st.position - 1];
            ++st.position;
        }
        // Handled here because it needs the 32-bit operands and, unlike the other operators, must
        // not clear the stack.
        if (op == kDiv) {
            // Fractions such as widths are written "a b div"; the quotient
            // stays on the stack for the next operator.
            if (count < 2 || raw[count - 1] == 0)
                return T1_DEC_DIV_ZERO;
            int32_t q = rounded_quotient(raw[count - 2], raw[count - 1]);
            --count;
            raw[count - 1] = q;
            helparray[count - 1] = static_cast<int16_t>(q);
            // Zeroing the freed slot keeps the rule that missing operands read as 0.
            raw[count] = 0;
            helparray[count] = 0;
            continue;
        }
        int rc = t1_interpret_charstring(d, op, count, helparray, st);
        if (rc)
            return rc;
        t1_clear_stack(helparray, raw);
        count = 0;
    }
    // Running out of bytes without an endchar also returns 0; the font's counts are then still 0.
    return 0;
}

int t1_apply_matrix(t1_point *points, double a, double b, double c, double d, double e,
                    double f, int32_t count)
{
    // Rounds halves upward, so 2.5 becomes 3 and -2.5 becomes -2. The limits are tested first
    // because converting a double outside the int32_t range is undefined.
    auto round_up = [](double v) -> int32_t {
        if (std::isnan(v))
            return 0;
        double r = std::floor(v + 0.5);
        if (r >= 2147483647.0)
            return INT32_MAX;
        if (r <= -2147483648.0)
            return INT32_MIN;
        return static_cast<int32_t>(r);
    };
    // The usual matrix of 1/1000 units maps every point to itself.
    if (a == 1.0 && b == 0.0 && c == 0.0 && d == 1.0 && e == 0.0 && f == 0.0)
        return 0;
    for (int32_t i = 0; points && i < count; ++i) {
        // Both coordinates are read before either is written, since the new y also depends on the
        // old x.
        double x = points[i].x;
        double y = points[i].y;
        points[i].x = round_up(a * x + c * y + e);
        points[i].y = round_up(b * x + d * y + f);
    }
    return 0;
}

int t1_copy_points(const t1_point *points, const t1_font *font, const t1_work *work,
                   int32_t capacity, int32_t *count, int16_t *types, float *x, float *y,
                   float *width, int32_t *overflow)
{
    *overflow = 0;
    *width = work && work->header ? static_cast<float>(work->header[T1_H_WIDTH]) : 0.0f;
    int32_t n = font ? font->point_count : 0;
    if (n < 0)
        n = 0;
    // All or nothing: when the points do not fit, none are copied. The function still returns 0,
    // so callers must look at *overflow. The second test keeps reads inside the font's own array.
    if (n > capacity || (font && n > font->point_capacity)) {
        *overflow = 1;
        *count = 0;
        return 0;
    }
    *count = n;
    // With null points the count is still reported, but the output arrays stay untouched.
    for (int32_t i = 0; points && i < n; ++i) {
        types[i] = static_cast<int16_t>(points[i].type);
        x[i] = static_cast<float>(points[i].x);
        y[i] = static_cast<float>(points[i].y);
    }
    return 0;
}

double t1_ceil(double v)
{
    return std::ceil(v);
}

double t1_floor(double v)
{
    return std::floor(v);
}
