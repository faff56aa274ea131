/*
 * Packs a rounded outline into a little-endian byte stream of flagged coordinate deltas and turns
 * such a stream back into hint records. The encoder first folds each contour's closing point into
 * its start, then rounds the coordinates, then writes the points without those closing points, and
 * fills in the length last. The decoder steps from flag byte to flag byte, puts the closing points
 * back at the contour starts and carries its position between calls in the caller's state. Both
 * sides must agree on the width of attribute values. Small byte, rounding, sorting and formatting
 * helpers complete the set.
 */
#include "stems/stem_bytes.h"

#include "outline/point_types.h"
#include "outline/zyvmalloc.h"
#include "stems/stem_geometry.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Half away from zero after narrowing to single precision, clamped so that
// the conversion is always defined.
double narrow_round(double v)
{
    // Narrowing comes first and can decide a tie: 0.49999999 becomes 0.5 in single precision and
    // so rounds to 1.
    double f = (double)(float)v;
    // A NaN would pass through clamp unchanged, since both its comparisons fail, and the later
    // integer cast would be undefined.
    if (std::isnan(f))
        return 0.0;
    return f >= 0.0 ? std::trunc(f + 0.5) : std::trunc(f - 0.5);
}

double clamp(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

bool is_start(uint16_t flag)
{
    return (flag & (EXTBS_CURVE | EXTBS_ON_CURVE)) == 0;
}

// The closing point's attribute bits and value go to its contour's start.
int16_t merge_into_start(uint16_t *flags, int32_t *attributes, int32_t s, int32_t close)
{
    flags[s] |= flags[close] & 0x3fff;
    // A positive value on either point survives: 5 with 0 gives 5, 0 with 7 gives 7, but 5 with 7
    // is a clash.
    if (attributes[s] <= 0)
        attributes[s] = attributes[close];
    else if (attributes[close] > 0 && attributes[close] != attributes[s])
        return EXTBS_ATTR_CLASH;
    return 0;
}

// Reads outside the buffer give 0, so a truncated stream decodes as zeros instead of reading past
// its end.
uint8_t at(const uint8_t *stream, int32_t size, int32_t pos)
{
    return pos >= 0 && pos < size ? stream[pos] : 0;
}

// Bits of one delta (turned into its magnitude): zero, negative, wide.
uint16_t delta_bits(int32_t *d, uint16_t zero, uint16_t negative, uint16_t wide)
{
    uint16_t f = *d == 0 ? zero : 0;
    if (*d < 0) {
        f |= negative;
        *d = -*d;
    }
    return *d >= 256 ? (uint16_t)(f | wide) : f;
}

} // namespace

int32_t extbs_capacity(int32_t n)
{
    // A point takes at most nine bytes: escape, flag, two for each delta, attribute byte and two
    // for its value. The other four cover the length word and the padding byte.
    return n < 0 ? 4 : 9 * n + 4;
}

uint16_t extbs_point_flags(uint16_t flag_word, int32_t *dx, int32_t *dy)
{
    // The high byte marks a contour start and makes extbs_put_point write 0xFF first. The low byte
    // itself can never be 0xFF, because a zero delta excludes the negative and wide bits, so the
    // decoder can tell an escape from a flag.
    uint16_t f = (flag_word & EXTBS_CURVE) ? 0x80 : (flag_word & EXTBS_ON_CURVE) ? 0 : 0xFF00;
    f |= delta_bits(dx, 0x01, 0x10, 0x04);
    f |= delta_bits(dy, 0x02, 0x20, 0x08);
    if (flag_word & 0xff)
        f |= 0x40;
    return f;
}

// Expects the magnitudes and flags that extbs_point_flags produced; a zero delta takes no bytes at
// all. Returns the position after the last byte written and checks no bounds, so the caller must
// have ensured room.
uint8_t *extbs_put_point(uint16_t flag_value, uint16_t flag_word, int32_t dx, int32_t dy,
                         int32_t attribute, int32_t wide, uint8_t *out, int32_t limit,
                         int16_t *status)
{
    if (flag_value > 0xFEFF)
        *out++ = 0xFF;
    *out++ = (uint8_t)flag_value;
    if (!(flag_value & 0x01)) {
        if (flag_value & 0x04)
            out = put_u16((uint16_t)dx, out);
        else
            *out++ = (uint8_t)dx;
    }
    if (!(flag_value & 0x02)) {
        if (flag_value & 0x08)
            out = put_u16((uint16_t)dy, out);
        else
            *out++ = (uint8_t)dy;
    }
    uint8_t low = (uint8_t)flag_word;
    if (low) {
        *out++ = low;
        if (low & EXTBS_HAS_VALUE) {
            if ((attribute & 0xffff) == 0)
                *status = EXTBS_ZERO_ATTR;
            // Values below the limit are stored one lower, which the decoder undoes when its n
            // equals this limit: with 40, value 5 is stored as 4 and read back as 5, while 40
            // stays 40.
            int32_t v = attribute < limit ? attribute - 1 : attribute;
            if (wide)
                out = put_u16((uint16_t)v, out);
            else
                *out++ = (uint8_t)v;
        }
    }
    return out;
}

// Flags and attributes are changed in place by the merging and stay changed even when a later step
// fails. Both scratch arrays need n entries. The first nonzero status stops the work, and the
// length word is then not written.
int16_t intbs2extbs(const float *xs, const float *ys, uint16_t *flags, int32_t *attributes,
                    int32_t n, uint8_t *stream, int32_t capacity, int32_t limit, int32_t wide,
                    int16_t *scratch_x, int16_t *scratch_y)
{
    int16_t status = 0;
    if (capacity < 4)
        status = EXTBS_NO_ROOM;
    else if (n <= 0) {
        // The length counts its own two bytes, so an empty outline has length 2.
        put_u16(2, stream);
        return 0;
    }
    if (!status) {
        int32_t s = 0;
        // Point 0 counts as a start whatever its flags say; each later start closes the contour
        // before it, and the last contour is closed after the loop.
        for (int32_t i = 1; i < n && !status; ++i) {
            if (flags[i] & EXTBS_RESERVED)
                status = EXTBS_BAD_FLAGS;
            else if (is_start(flags[i])) {
                status = merge_into_start(flags, attributes, s, i - 1);
                s = i;
            }
        }
        if (!status)
            status = merge_into_start(flags, attributes, s, n - 1);
    }
    if (!status) {
        int16_t min_x = 32765;
        for (int32_t i = 0; i < n; ++i) {
            scratch_x[i] = round_to_i16(xs[i]);
            scratch_y[i] = round_to_i16(ys[i]);
            if (scratch_x[i] < min_x)
                min_x = scratch_x[i];
        }
        // Only x is shifted, so that the leftmost point lands on 0: 100, 150, 130 become 0, 50,
        // 30. A span too wide for 16 bits is clamped.
        for (int32_t i = 0; i < n; ++i)
            scratch_x[i] = (int16_t)clamp((double)scratch_x[i] - min_x, -32768, 32767);
    }
    uint8_t *out = stream + 2;
    const uint8_t *end = stream + capacity;
    // The last point closes the last contour and is left out here, just as the point before each
    // later start is skipped below.
    for (int32_t j = 0; j < n - 1 && !status; ++j) {
        if (flags[j] & EXTBS_RESERVED) {
            status = EXTBS_BAD_FLAGS;
            break;
        }
        if (j > 0 && is_start(flags[j + 1]))
            continue;
        // Nine bytes for the largest point and one for the padding that an odd length needs.
        if (end - out < 10) {
            status = EXTBS_NO_ROOM;
            break;
        }
        // After a skipped closing point the delta still starts from that point, while the decoder
        // adds it to the previous contour's start. The two agree only if a contour's closing point
        // rounds to the same position as its start.
        int32_t dx = j ? scratch_x[j] - scratch_x[j - 1] : scratch_x[0];
        int32_t dy = j ? scratch_y[j] - scratch_y[j - 1] : scratch_y[0];
        uint16_t fv = extbs_point_flags(flags[j], &dx, &dy);
        out = extbs_put_point(fv, flags[j], dx, dy, attributes[j], wide, out, limit, &status);
    }
    // A single point is still written (as point 0).
    if (!status && n == 1) {
        int32_t dx = scratch_x[0], dy = scratch_y[0];
        uint16_t fv = extbs_point_flags(flags[0], &dx, &dy);
        out = extbs_put_point(fv, flags[0], dx, dy, attributes[0], wide, out, limit, &status);
    }
    if (!status) {
        int32_t length = (int32_t)(out - stream);
        if (length > 0xFFFF)
            status = EXTBS_NO_ROOM;
        else {
            // The padding byte after an odd length is not counted in the length.
            put_u16((uint16_t)length, stream);
            if (length & 1)
                *out = 0;
        }
    }
    if (status)
        std::printf("intbs2extbs: returning bad status %d\n", status);
    return status;
}

// read_pos stands on the last byte consumed, so the value begins one past it. With the x bits,
// flag 0x14 followed by 0x2C 0x01 gives -300 and moves read_pos by two.
void extbs_get_delta(const uint8_t *stream, int32_t size, uint8_t zero_bit, uint8_t wide_bit,
                     uint8_t sign_bit, int32_t flag_pos, int32_t *read_pos, int32_t *value)
{
    uint8_t f = at(stream, size, flag_pos);
    int32_t v = 0;
    if (f & zero_bit)
        v = 0;
    else if (f & wide_bit) {
        v = at(stream, size, *read_pos + 1) | (at(stream, size, *read_pos + 2) << 8);
        *read_pos += 2;
    } else {
        v = at(stream, size, *read_pos + 1);
        *read_pos += 1;
    }
    *value = (f & sign_bit) ? -v : v;
}

namespace {

// Reading side and output array of one decoding call. size bounds the single reads, while length
// tells where the points end.
struct Decoder {
    const uint8_t *s;
    int32_t size;
    int32_t length;
    HintPoint *records;
    int32_t capacity;
    int32_t count;
    int32_t n;
    bool wide;
    int32_t px = 0, py = 0; // position of the record written last

    bool put(int32_t x, int32_t y, int16_t kind)
    {
        if (count >= capacity)
            return false;
        HintPoint &r = records[count++];
        std::memset(&r, 0, sizeof r);
        r.dx = (int16_t)(x - px);
        r.dy = (int16_t)(y - py);
        r.x = (int16_t)x;
        r.y = (int16_t)y;
        r.kind = kind;
        px = x;
        py = y;
        return true;
    }

    // Attribute byte (and value) of the point whose flag byte is at fp.
    void attribute(int32_t fp, int32_t *rp, HintPoint *r)
    {
        if (!(at(s, size, fp) & 0x40))
            return;
        uint8_t t = at(s, size, ++*rp);
        if (t & EXTBS_EXTREMUM)
            r->extremum = (t & 0x04) ? 2 : 1;
        // With the top bit set a further byte follows, and that byte, not the first, says whether
        // a value is present and kept.
        if (t & 0x80)
            ++*rp;
        uint8_t c = at(s, size, *rp);
        if (!(c & EXTBS_HAS_VALUE))
            return;
        int32_t v = at(s, size, *rp + 1);
        if (wide)
            v |= at(s, size, *rp + 2) << 8;
        *rp += wide ? 2 : 1;
        if (c & EXTBS_KEEP_LINK)
            r->link = (uint16_t)(v < n ? v + 1 : v);
    }

    // Flag byte at fp: deltas and attribute; returns the next flag position.
    int32_t point(int32_t fp, int32_t *dx, int32_t *dy, HintPoint *scratch)
    {
        int32_t rp = fp;
        extbs_get_delta(s, size, 0x01, 0x04, 0x10, fp, &rp, dx);
        extbs_get_delta(s, size, 0x02, 0x08, 0x20, fp, &rp, dy);
        std::memset(scratch, 0, sizeof *scratch);
        attribute(fp, &rp, scratch);
        return rp + 1;
    }
};

} // namespace

// flag_pos must stand on the flag byte of a contour start, past any 0xFF: offset 3 in a stream
// that opens with the length word and an escape. Each contour yields a start record, its points
// and an end record of kind -1 at the start position. When the records run out, count still tells
// how many were stored.
int16_t extbs_decode(const uint8_t *stream, int32_t size, HintPoint *records, int32_t capacity,
                     int32_t *count, ExtbsState *state, int32_t n, int32_t extra, int32_t length)
{
    Decoder d{stream, size, length < size ? length : size, records, capacity, 0, n,
              n + extra >= 256};
    d.px = state->x;
    d.py = state->y;
    int32_t fp = state->flag_pos;
    int16_t status = 0;
    bool done = fp >= d.length;
    while (!done && !status) {
        HintPoint a;
        int32_t dx, dy;
        fp = d.point(fp, &dx, &dy, &a);
        // The first start is absolute; later ones are relative to the previous contour's start,
        // not to the last point decoded.
        int32_t sx = state->first_contour ? dx : state->last_x + dx;
        int32_t sy = state->first_contour ? dy : state->last_y + dy;
        state->first_contour = 0;
        state->last_x = sx;
        state->last_y = sy;
        if (!d.put(sx, sy, kStart)) {
            status = EXTBS_NO_ROOM;
            break;
        }
        records[d.count - 1].link = a.link;
        records[d.count - 1].extremum = a.extremum;
        bool closed = false;
        while (!closed && !status) {
            bool end = fp >= d.length;
            bool escape = !end && at(stream, size, fp) == 0xFF;
            if (end || escape) {
                // A curve that closed the contour has written its end record.
                if (!d.put(sx, sy, -1))
                    status = EXTBS_NO_ROOM;
                closed = true;
                // Only the end of the stream finishes the decoding; after an escape the outer loop
                // goes on with the next contour's start flag.
                done = end;
                fp += escape ? 1 : 0;
                break;
            }
            // The first flag's top bit decides for a whole curve: two handles and an end point are
            // then read together.
            int32_t points = (at(stream, size, fp) & 0x80) ? 3 : 1;
            for (int32_t k = 0; k < points; ++k) {
                end = fp >= d.length;
                escape = !end && at(stream, size, fp) == 0xFF;
                int32_t x, y;
                // A curve that closes its contour has only its handles in the stream, as the
                // encoder dropped the end point. It is rebuilt at the start with kind -1 and
                // doubles as the end record.
                if (end || escape) {
                    x = sx;
                    y = sy;
                    // Cleared so that the previous point's link and extremum are not repeated on
                    // the rebuilt one.
                    a = HintPoint{};
                } else {
                    fp = d.point(fp, &dx, &dy, &a);
                    x = d.px + dx;
                    y = d.py + dy;
                }
                int16_t kind = points == 1 ? kCorner : kCurve;
                if (points == 3 && k == 2)
                    kind = (end || escape) ? -1 : kCorner;
                if (!d.put(x, y, kind)) {
                    status = EXTBS_NO_ROOM;
                    break;
                }
                records[d.count - 1].link = a.link;
                records[d.count - 1].extremum = a.extremum;
            }
            if (points == 3 && records[d.count - 1].kind == -1) {
                closed = true;
                done = end;
                fp += escape ? 1 : 0;
            }
        }
    }
    state->flag_pos = fp;
    state->read_pos = fp;
    state->x = d.px;
    state->y = d.py;
    *count = d.count;
    return status;
}

uint16_t get_u16(const uint8_t *p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

uint8_t *put_u16(uint16_t value, uint8_t *p)
{
    p[0] = (uint8_t)value;
    p[1] = (uint8_t)(value >> 8);
    return p + 2;
}

uint32_t get_u32(const uint8_t *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

uint8_t *put_u32(uint32_t value, uint8_t *p)
{
    put_u16((uint16_t)value, p);
    return put_u16((uint16_t)(value >> 16), p + 2);
}

const uint8_t *get_u16_adv(uint16_t *value, const uint8_t *p)
{
    *value = get_u16(p);
    return p + 2;
}

const uint8_t *get_u32_adv(uint32_t *value, const uint8_t *p)
{
    *value = get_u32(p);
    return p + 4;
}

uint8_t *put_float(double value, uint8_t *p)
{
    float f = (float)value;
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return put_u32(bits, p);
}

// The stored value is read as unsigned but the result is limited to the signed range: 40000 times
// 0.5 gives 20000, while 40000 times 1 gives 32767.
uint8_t *rescale_u16(const uint8_t *p, double factor, uint8_t *out)
{
    return put_u16((uint16_t)round_to_i16(get_u16(p) * factor), out);
}

// Keeps the low byte and folds the word's sign into bit 7: 0x8001 becomes 0x81.
uint8_t flag_byte(int16_t word)
{
    return (uint8_t)((word & 0xff) | (word < 0 ? 0x80 : 0));
}

// Returns 0 when the bytes are equal, as memcmp does, and also when n is zero or negative.
int bytes_equal(const uint8_t *a, const uint8_t *b, int32_t n)
{
    return n > 0 ? std::memcmp(a, b, (size_t)n) : 0;
}

// Stable insertion sort that moves each companion with its key. Keys compare as signed bytes, so
// 0x01, 0xFF, 0x00 end up as 0xFF, 0x00, 0x01. Returns n - 1, or n itself when there is nothing to
// sort.
int32_t sort_bytes_with(uint8_t *keys, uint8_t *companions, int32_t n)
{
    if (n < 2)
        return n;
    for (int32_t i = 1; i < n; ++i) {
        uint8_t k = keys[i], c = companions[i];
        int32_t j = i - 1;
        while (j >= 0 && (int8_t)keys[j] > (int8_t)k) {
            keys[j + 1] = keys[j];
            companions[j + 1] = companions[j];
            --j;
        }
        keys[j + 1] = k;
        companions[j + 1] = c;
    }
    return n - 1;
}

int16_t round_to_i16(double v)
{
    // Clamping precedes the cast because converting an out-of-range double to an integer is
    // undefined.
    return (int16_t)clamp(narrow_round(v), -32768.0, 32767.0);
}

int32_t round_to_i32(double v)
{
    return (int32_t)clamp(narrow_round(v), -2147483648.0, 2147483647.0);
}

int16_t round_f_to_i16(const float *v)
{
    return round_to_i16(*v);
}

int32_t round_f_to_int(const float *v)
{
    return round_to_i32(*v);
}

void *alloc_bytes(int32_t n)
{
    return stem_obtain(n);
}

void *alloc_array(int32_t count, int32_t size)
{
    return stem_zeroed_array(count, size);
}

void free_and_clear(void **p)
{
    free_and_null(p);
}

// With no values both results are 0; otherwise the first value replaces that 0, so an all-positive
// array does not report 0 as its minimum.
void minmax_floats0(const float *values, int32_t n, float *min, float *max)
{
    *min = *max = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        if (i == 0 || values[i] < *min)
            *min = values[i];
        if (i == 0 || values[i] > *max)
            *max = values[i];
    }
}

char *format_long_radix(int32_t value, char *buffer, int32_t radix)
{
    if (radix != 10)
        std::printf(" not supported radix !");
    else
        std::snprintf(buffer, 12, "%ld", (long)value);
    return buffer;
}

char *format_short_radix(int32_t value, char *buffer, int32_t radix)
{
    // Only the low 16 bits count, read as signed: 65535 is written as -1.
    return format_long_radix((int16_t)(value & 0xffff), buffer, radix);
}
