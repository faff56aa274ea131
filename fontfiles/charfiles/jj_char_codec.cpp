// JJ character records: encoding, decoding and copying.
#include "fontfiles/charfiles/jj_char_codec.h"

#include "fontfiles/charfiles/jj_index.h"
#include "outline/instr_block.h"
#include "outline/point_types.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Translates characters between their in-memory form and the header, contour, point and record
// parts of a JJ file. Decoding reads the file's read parts and encoding fills its write parts,
// which are then saved through the index. Coordinates are divided by a common scale and stored
// relative to the box minimum, with the signs of the two words carrying the point type. Records
// refer to word pairs by index, so these are renumbered when a character moves to a file with
// other pairs.
const uint16_t kNoRef = 65535;

int16_t word16(double v)
{
    return (int16_t)JJRoundHalfAway(v);
}

// Together with negative_y this is the inverse of JJPointTypeOf: start is minus plus, corner minus
// minus, tangent plus minus, and any other type plus plus, which reads back as a curve.
bool negative_x(int16_t type)
{
    return type == kStart || type == kCorner;
}

bool negative_y(int16_t type)
{
    return type == kCorner || type == kTangent;
}

int32_t magnitude(int16_t v)
{
    // The result is 32-bit because the magnitude of -32768 does not fit 16 bits.
    return v < 0 ? -(int32_t)v : v;
}

// Unlike grow, this does not keep the old contents when it allocates; callers fill the data
// afresh. The old block is freed only once the new one exists, so a failure leaves the kind as it
// was.
bool grow_kind(JJRecordKind *k, uint32_t count)
{
    if (k->capacity >= 0 && (uint32_t)k->capacity >= count && (k->data || !count))
        return true;
    if (count > 32767)
        return false;
    uint16_t *d = static_cast<uint16_t *>(
        std::malloc((size_t)count * k->element_size + 1));
    if (!d)
        return false;
    std::free(k->data);
    k->data = d;
    k->capacity = (int16_t)count;
    return true;
}

// A pair reference re-mapped into the target pairs; false drops the element.
bool remap(uint16_t *ref, const JJWordArrays *src, JJWordArrays *dst, bool fixed_lines,
           int32_t *status)
{
    uint16_t r = *ref;
    // These values are not pair indices and pass through unchanged. With fixed_lines that includes
    // 0 to 3.
    if (r == kNoRef || (fixed_lines && r < 4))
        return true;
    if (!src || r >= src->count)
        return false;
    // If source pair 5 holds (100, 7) and the target has the same values at 2, the reference
    // becomes 2. False also covers a memory failure, so the caller must look at status before
    // dropping the element.
    if (JJFindOrAddPair(dst, src->first[r], src->second[r], ref)) {
        *status = JJ_NO_MEMORY;
        return false;
    }
    return true;
}

int32_t encode_records(JJFile *f, const JJRecordKind *table)
{
    // From this format version on the length word counts the 4 bytes of kind and length. A kind
    // with 3 elements of 8 bytes then stores 28, in older files 24, and takes 28 bytes either way.
    const uint32_t head = f->version >= JJ_FORMAT_VERSION ? 4 : 0;
    uint64_t size = 4;
    for (int k = 0; table && k < JJ_RECORD_KINDS; ++k) {
        if (!table[k].count)
            continue;
        uint32_t data = (uint32_t)table[k].count * table[k].element_size;
        // The length word is 16-bit.
        if (data + head > 0xFFFF)
            return JJ_BAD_CHAR_SIZE;
        size += 4 + data;
    }
    JJPart &p = f->write.part[JJ_PART_RECORDS];
    if (JJGrowPart(&p, (uint32_t)size))
        return JJ_NO_MEMORY;
    uint8_t *o = f->put32((uint32_t)size, p.data);
    for (int k = 0; table && k < JJ_RECORD_KINDS; ++k) {
        const JJRecordKind &rk = table[k];
        if (!rk.count)
            continue;
        uint32_t data = (uint32_t)rk.count * rk.element_size;
        o = f->put16((uint16_t)(k + 1), o);
        o = f->put16((uint16_t)(data + head), o);
        for (uint32_t i = 0; i < data / 2; ++i)
            o = f->put16(rk.data[i], o);
    }
    p.length = (uint32_t)size;
    return 0;
}

int32_t decode_records(JJFile *f, JJChar *ch, const JJPart &part)
{
    const uint8_t *b = part.data;
    uint32_t len = part.length;
    for (uint32_t pos = 4; pos + 2 <= len;) {
        uint16_t kind = JJRead16(f, b + pos);
        pos += 2;
        // An unknown kind has no length that could be relied on, so the scan moves on by one word
        // and tries again.
        if (kind == 0 || kind > JJ_RECORD_KINDS)
            continue;
        if (pos + 2 > len)
            break;
        uint32_t data = JJRead16(f, b + pos);
        pos += 2;
        if (f->version >= JJ_FORMAT_VERSION) {
            if (data < 4)
                return JJ_BAD_CHAR_SIZE;
            data -= 4;
        }
        JJRecordKind &rk = ch->records[kind - 1];
        if (data % rk.element_size)
            return JJ_BAD_CHAR_SIZE;
        // A kind cut off by the end of the part ends the decoding without an error; the kinds
        // already read are kept.
        if (data > len - pos)
            break;
        uint32_t count = data / rk.element_size;
        if (!grow_kind(&rk, count))
            return JJ_NO_MEMORY;
        for (uint32_t i = 0; i < data / 2; ++i)
            rk.data[i] = JJRead16(f, b + pos + 2 * i);
        // A kind that occurs twice keeps only the later data.
        rk.count = (uint16_t)count;
        pos += data;
    }
    return 0;
}

int32_t encode_contours(JJFile *f, const JJChar *ch)
{
    int32_t n = ch->contours.count;
    if (n < 0 || n > ch->contours.capacity)
        n = n < 0 ? 0 : ch->contours.capacity;
    uint64_t size = 12 * (uint64_t)n + 4;
    if (size > 0xFFFFFFFFu)
        return JJ_NO_MEMORY;
    JJPart &p = f->write.part[JJ_PART_CONTOURS];
    if (JJGrowPart(&p, (uint32_t)size))
        return JJ_NO_MEMORY;
    uint8_t *o = f->put32((uint32_t)size, p.data);
    // Starts are derived from the previous contour's last point: last points 3 and 9 give starts 0
    // and 4 with counts 4 and 6. The decoder gets 9 back as 4 + 6 - 1.
    int32_t first = 0;
    for (int32_t c = 0; c < n; ++c) {
        int32_t last = ch->contours.last[c];
        o = f->put32((uint32_t)first, o);
        o = f->put16((uint16_t)ch->contours.orientation[c], o);
        o = f->put16((uint16_t)ch->contours.contour_class[c], o);
        o = f->put16((uint16_t)ch->contours.third[c], o);
        o = f->put16((uint16_t)(last - first + 1), o);
        first = last + 1;
    }
    p.length = (uint32_t)size;
    return 0;
}

// Rounds the points, gathers the box from the stored one and moves the
// outline so that x minimum is 0.
void normalise(JJChar *ch, int32_t n)
{
    float *x = ch->points.x, *y = ch->points.y;
    // Each bound starts at the opposite stored one so that the points can pull it into place: a
    // stored box of 0 to 500 with points from 20 to 480 becomes 20 to 480.
    float xmin = ch->xmax, xmax = ch->xmin, ymin = ch->ymax, ymax = ch->ymin;
    for (int32_t i = 0; i < n; ++i) {
        x[i] = (float)JJRoundHalfAway(x[i]);
        y[i] = (float)JJRoundHalfAway(y[i]);
        if (x[i] < xmin)
            xmin = x[i];
        if (x[i] > xmax)
            xmax = x[i];
        if (y[i] < ymin)
            ymin = y[i];
        if (y[i] > ymax)
            ymax = y[i];
    }
    // Without points the stored box is kept.
    if (n > 0) {
        ch->xmin = xmin;
        ch->xmax = xmax;
        ch->ymin = ymin;
        ch->ymax = ymax;
    }
    // Only x is moved. In the example above, xmax becomes 460. ch->xmin is cleared last because
    // the steps before it still need the old value.
    if (ch->xmin != 0) {
        for (int32_t i = 0; i < n; ++i)
            x[i] -= ch->xmin;
        ch->xmax -= ch->xmin;
        ch->xmin = 0;
    }
}

}  // namespace

int32_t JJRoundHalfAway(double v)
{
    // NaN fails this comparison with itself and counts as 0.
    if (!(v == v))
        return 0;
    // Values outside the 32-bit range are clamped before lround, whose result could not hold them
    // everywhere. Inside it, 2.5 gives 3 and -2.5 gives -3.
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return (int32_t)-2147483647 - 1;
    return (int32_t)std::lround(v);
}

int16_t JJPointWord(double v, bool negative)
{
    int32_t m = JJRoundHalfAway(v);
    // The limits are symmetric so that the value can be negated without leaving 16 bits.
    if (m > 32767)
        m = 32767;
    if (m < -32767)
        m = -32767;
    return (int16_t)(negative ? -m : m);
}

int16_t JJPointTypeOf(int16_t sx, int16_t sy)
{
    if (sx < 0 && sy < 0)
        return kCorner;
    if (sx < 0)
        return kStart;
    return sy < 0 ? kTangent : kCurve;
}

int32_t JJFindOrAddPair(JJWordArrays *w, int16_t first, int16_t second, uint16_t *index)
{
    for (uint16_t i = 0; i < w->count; ++i) {
        if (w->first[i] == first && w->second[i] == second) {
            *index = i;
            return 0;
        }
    }
    if (w->count >= 32767)
        return JJ_NO_MEMORY;
    if (w->count >= w->capacity) {
        // Capacity grows in steps of ten. Near the top, 32760 would ask for 32770, which
        // GrowJJWordArrays would take as negative and ignore, so the request is capped.
        int32_t cap = w->capacity + 10;
        if (GrowJJWordArrays(w, cap > 32767 ? 32767 : cap))
            return JJ_NO_MEMORY;
    }
    w->first[w->count] = first;
    w->second[w->count] = second;
    *index = w->count++;
    return 0;
}

int32_t JJCopyRecords(const JJChar *src, JJRecordKind *target, JJWordArrays *tw)
{
    // Without a source table the target's counts are not reset either.
    if (!src->records)
        return 0;
    const JJWordArrays *sw = src->word_arrays;
    int32_t status = 0;
    for (int k = 0; k < JJ_RECORD_KINDS; ++k) {
        const JJRecordKind &s = src->records[k];
        JJRecordKind &t = target[k];
        t.count = 0;
        if (!s.count)
            continue;
        if (!grow_kind(&t, s.count))
            return JJ_NO_MEMORY;
        int kind = k + 1;
        uint32_t words = s.element_size / 2;
        // Plain kinds are copied as they are. The others need the source pairs and are left empty
        // without them; among these, 18 and 19 match no branch below and are copied unchanged.
        bool plain = kind <= 2 || kind == 6 || kind == 7 || kind == 13 || kind == 20 ||
                     kind == 21 || kind >= 22;
        if (!plain && !sw)
            continue;
        for (uint32_t e = 0; e < s.count; ++e) {
            // References are rewritten in this copy, so the source character keeps its own
            // numbering.
            uint16_t el[4] = {0, 0, 0, 0};
            std::memcpy(el, s.data + e * words, words * 2);
            bool keep = true;
            // Word 1 of these kinds refers to the second pair set, word 2 of the next group to the
            // first set, and kind 15 refers to both.
            if (kind == 3 || kind == 8 || kind == 14)
                keep = remap(&el[1], &sw[1], &tw[1], true, &status);
            else if ((kind >= 4 && kind <= 5) || (kind >= 9 && kind <= 12) || kind == 16 ||
                     kind == 17)
                keep = remap(&el[2], &sw[0], &tw[0], false, &status);
            else if (kind == 15)
                keep = remap(&el[2], &sw[0], &tw[0], false, &status) &&
                       remap(&el[3], &sw[1], &tw[1], true, &status);
            if (status)
                return status;
            if (keep)
                std::memcpy(t.data + (uint32_t)t.count++ * words, el, words * 2);
        }
    }
    return 0;
}

uint16_t JJCharScale(const JJChar *ch)
{
    // Points are stored as distances from the minimum plus 1, so the spans are tested with some
    // room added, besides the bounds themselves.
    double vals[] = {ch->advance,
                     std::fabs(ch->lsb),
                     std::fabs(ch->xmin),
                     std::fabs(ch->xmax),
                     std::fabs(ch->ymin),
                     std::fabs(ch->ymax),
                     std::fabs((double)ch->xmax - ch->xmin + 2),
                     std::fabs((double)ch->ymax - ch->ymin + 2)};
    double F = vals[0];
    for (double v : vals)
        if (v > F)
            F = v;
    // A largest value of 32767 gives scale 1, 32768 gives 2 and 70000 gives 3.
    double s = std::floor((F + 0.5) / 32768) + 1;
    // This catches NaN, which fails every comparison.
    if (!(s >= 1))
        return 1;
    return s > 65535 ? 65535 : (uint16_t)s;
}

int32_t JJDecodeChar(JJFile *f, JJChar *ch)
{
    // The pairs are borrowed from the file. JJEncodeChar compares this pointer to tell whether the
    // references already suit the target file.
    ch->word_arrays = f->words;
    const uint32_t w = f->number_width;
    const JJPart *parts = f->read.part;
    const uint8_t *h = parts[JJ_PART_HEADER].data;
    if (!h || parts[JJ_PART_HEADER].length < w + 24)
        return JJ_BAD_CHAR_SIZE;
    // A 16-bit number is sign-extended, so 0xFFFF becomes 0xFFFFFFFF.
    ch->number = w == 2 ? (uint32_t)(int32_t)(int16_t)JJRead16(f, h) : JJRead32(f, h);
    const int32_t S = JJRead16(f, h + w + 22);
    auto hw = [&](uint32_t at) { return (int32_t)(int16_t)JJRead16(f, h + w + at); };
    ch->point_count = JJRead32(f, h + w + 6);
    ch->advance = (float)(hw(10) * S);
    ch->lsb = (float)(hw(12) * S);
    ch->xmin = (float)(hw(14) * S);
    // xmax must be reduced before xmin is cleared; afterwards it equals the width.
    ch->xmax = (float)(hw(16) * S) - ch->xmin;
    ch->xmin = 0;
    ch->width = ch->xmax;
    ch->rsb = ch->advance - ch->lsb - ch->width;
    ch->ymin = (float)(hw(18) * S);
    ch->ymax = (float)(hw(20) * S);
    ch->header_marker = 1;

    const JJPart &cp = parts[JJ_PART_CONTOURS];
    if (!cp.data || cp.length < 4)
        return JJ_BAD_CHAR_SIZE;
    int32_t nc = (int32_t)((cp.length - 4) / 12);
    if (JJGrowContourArrays(&ch->contours, nc))
        return JJ_NO_MEMORY;
    for (int32_t c = 0; c < nc; ++c) {
        const uint8_t *q = cp.data + 4 + 12 * c;
        uint32_t first = JJRead32(f, q);
        ch->contours.orientation[c] = (int16_t)JJRead16(f, q + 4);
        ch->contours.contour_class[c] = (int16_t)JJRead16(f, q + 6);
        ch->contours.third[c] = (int16_t)JJRead16(f, q + 8);
        ch->contours.last[c] = (int32_t)(first + JJRead16(f, q + 10) - 1);
    }
    ch->contours.count = nc;

    const JJPart &pp = parts[JJ_PART_POINTS];
    if (!pp.data || pp.length < 4)
        return JJ_BAD_CHAR_SIZE;
    uint32_t held = (pp.length - 4) / 4;
    // The smaller of the header's count and the points actually held is used, so a header that
    // claims too many cannot cause reads past the part.
    int32_t n = (int32_t)(ch->point_count < held ? ch->point_count : held);
    if (JJGrowPointArrays(&ch->points, n))
        return JJ_NO_MEMORY;
    // The origin is taken from the header again, unscaled, because ch->xmin is already 0.
    const int32_t X0 = hw(14), Y0 = hw(18);
    for (int32_t i = 0; i < n; ++i) {
        int16_t sx = (int16_t)JJRead16(f, pp.data + 4 + 4 * i);
        int16_t sy = (int16_t)JJRead16(f, pp.data + 6 + 4 * i);
        ch->points.types[i] = JJPointTypeOf(sx, sy);
        // With X0 0 and scale 2, a word of -51 gives (51 + 0 - 1) * 2 = 100; its sign has gone
        // into the type.
        ch->points.x[i] = (float)((magnitude(sx) + X0 - 1) * (double)S);
        ch->points.y[i] = (float)((magnitude(sy) + Y0 - 1) * (double)S);
    }
    ch->points.count = n;

    const JJPart &rp = parts[JJ_PART_RECORDS];
    if (rp.length <= 4 && !ch->records)
        return 0;
    if (!ch->records && !(ch->records = NewJJRecordTable()))
        return JJ_NO_MEMORY;
    // A reused character may still hold another character's records; clearing the counts hides
    // them even when this one has none.
    for (int k = 0; k < JJ_RECORD_KINDS; ++k)
        ch->records[k].count = 0;
    return rp.length > 4 && rp.data ? decode_records(f, ch, rp) : 0;
}

int32_t JJEncodeChar(JJChar *ch, JJFile *f)
{
    int32_t st;
    // References need no renumbering when the character already uses this file's pairs or has no
    // records.
    if (ch->word_arrays == f->words || !JJCharHasRecords(ch)) {
        st = encode_records(f, ch->records);
    } else {
        if (!f->words && !(f->words = NewJJWordArrays()))
            return JJ_NO_MEMORY;
        // Renumbered records go into a temporary table, so the character keeps references that
        // match its own pairs. The file's pairs may grow on the way.
        JJRecordKind *temp = NewJJRecordTable();
        if (!temp)
            return JJ_NO_MEMORY;
        st = JJCopyRecords(ch, temp, f->words);
        if (!st)
            st = encode_records(f, temp);
        FreeJJRecordTable(temp);
        std::free(temp);
    }
    if (st || (st = encode_contours(f, ch)))
        return st;

    int32_t n = ch->points.count;
    if (n < 0 || n > ch->points.capacity)
        n = n < 0 ? 0 : ch->points.capacity;
    ch->point_count = (uint32_t)n;
    // This rewrites the caller's points and box, and must come before the scale and the header,
    // which are computed from the new box.
    normalise(ch, n);

    const uint32_t w = f->number_width;
    JJPart &hp = f->write.part[JJ_PART_HEADER];
    if (JJGrowPart(&hp, f->header_size))
        return JJ_NO_MEMORY;
    std::memset(hp.data, 0, f->header_size);
    const uint16_t S = JJCharScale(ch);
    // The total includes the record and contour parts, which is why they are encoded before the
    // header. The point part is not built yet, so its length is computed as 4n + 4.
    uint64_t total = (uint64_t)f->write.part[JJ_PART_RECORDS].length +
                     f->write.part[JJ_PART_CONTOURS].length + f->header_size + 4ull * n + 4;
    if (total > 0xFFFFFFFFu)
        return JJ_BAD_CHAR_SIZE;
    uint8_t *o = w == 2 ? f->put16((uint16_t)ch->number, hp.data) : f->put32(ch->number, hp.data);
    o = f->put32((uint32_t)total, o);
    o = f->put16(0, o);
    o = f->put32((uint32_t)n, o);
    const float vals[6] = {ch->advance, ch->lsb, ch->xmin, ch->xmax, ch->ymin, ch->ymax};
    int16_t words[6];
    for (int i = 0; i < 6; ++i) {
        words[i] = word16((double)vals[i] / S);
        o = f->put16((uint16_t)words[i], o);
    }
    f->put16(S, o);
    hp.length = f->header_size;

    JJPart &pp = f->write.part[JJ_PART_POINTS];
    if (JJGrowPart(&pp, 4u * n + 4))
        return JJ_NO_MEMORY;
    o = f->put32(4u * n + 4, pp.data);
    // The origin is the rounded minimum as stored in the header, not the exact one, since the
    // decoder adds back that same word.
    const int32_t X0 = words[2], Y0 = words[4];
    for (int32_t i = 0; i < n; ++i) {
        int16_t t = ch->points.types[i];
        // With scale 2 and X0 0, x = 100 becomes 51, or -51 for a start or corner. Adding 1 keeps
        // a point on the minimum from becoming 0, which could not carry a sign.
        o = f->put16((uint16_t)JJPointWord((double)ch->points.x[i] / S - X0 + 1, negative_x(t)), o);
        o = f->put16((uint16_t)JJPointWord((double)ch->points.y[i] / S - Y0 + 1, negative_y(t)), o);
    }
    pp.length = 4u * n + 4;
    return 0;
}

int32_t JJCharRecordOp(int32_t op, JJFile *f, JJChar *ch, uint32_t *number)
{
    JJIndexEntry e;
    int32_t st;
    switch (op) {
    case JJ_REC_READ:
    case JJ_REC_NEXT:
    case JJ_REC_PREVIOUS:
        if (op == JJ_REC_READ)
            st = GetActJJChar(f, *number, &e);
        else if (op == JJ_REC_NEXT)
            st = JJNextChar(f, number, &e);
        else
            st = JJPreviousChar(f, number, &e);
        if (!st)
            st = GetJJChar(f, &e);
        return st ? st : JJDecodeChar(f, ch);
    case JJ_REC_REPLACE:
    case JJ_REC_NEW:
    case JJ_REC_NEXT_FREE:
        // This is tested before encoding, which would change the character and the file's word
        // pairs.
        if (f->open_mode == JJ_MODE_READ_ONLY)
            return JJ_READ_ONLY;
        if ((st = JJEncodeChar(ch, f)))
            return st;
        return SaveJJChar(f, op, number);
    case JJ_REC_DELETE:
        // Deleting does not touch ch, so JJTransferOp can pass null for it.
        return JJDeleteChar(f, *number);
    default:
        return 0;
    }
}

int32_t JJTransferOp(int32_t op, uint32_t *number, JJFile *first, JJFile *second)
{
    switch (op) {
    case JJ_REC_READ:
    case JJ_REC_NEXT:
    case JJ_REC_PREVIOUS:
        // Reading takes from first into second's work character, which then borrows first's word
        // pairs; writing takes first's work character into second, and the encoder renumbers
        // references where the pairs differ.
        return JJCharRecordOp(op, first, &second->work, number);
    case JJ_REC_REPLACE:
    case JJ_REC_NEW:
    case JJ_REC_NEXT_FREE:
        return JJCharRecordOp(op, second, &first->work, number);
    case JJ_REC_DELETE:
        return JJCharRecordOp(op, first, nullptr, number);
    default:
        return 0;
    }
}
